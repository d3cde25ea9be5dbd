// The command line itself: what each option takes, and the exit status of bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace {

namespace fs = std::filesystem;
using lintwell::testing::Quoted;
using lintwell::testing::RunCli;
using lintwell::testing::TCliRun;
using lintwell::testing::TImportFunction;
using lintwell::testing::TPeBuilder;
using lintwell::testing::TPeKind;

const fs::path kDeps = lintwell::testing::FixtureDirectory() / "deps";
const fs::path kExports32 = lintwell::testing::FixtureDirectory() / "exports32.dll";

// A usage error exits with 64, a status no command gives for a result (deps' "does not load"
// and diff's "compatible" are 2); the parser's own messages start with the program's name, as
// the others do.
TEST(CliCommandLineTest, UsageErrorsExitWith64) {
  struct TCase {
    std::string Arguments;
    std::string FirstLine;
  };
  const std::string Dll = Quoted(kExports32);
  const TCase Cases[] = {
      {"", "lintwell-cli: A subcommand is required"},
      {"exports", "lintwell-cli: FILE is required"},
      {"unmangle", "lintwell-cli: NAME is required"},
      {"exports --bogus x.dll", "lintwell-cli: The following argument was not expected: --bogus"},
      {"exprots x.dll", "lintwell-cli: unknown command \"exprots\"; did you mean \"exports\"?"},
      {"diff " + Dll, "lintwell-cli: NEW is required"},
      {"def", "lintwell-cli: FILE is required"},
      {"deps --format xml " + Dll, "lintwell-cli: --format: xml not in {text,tsv,csv}"},
      {"imports --format tsv --format csv " + Dll,
       "lintwell-cli: --format: At Most 1 required but received 2"},
      {"deps --dll-path /nonexistent " + Dll,
       "lintwell-cli: --dll-path: /nonexistent is not a folder"},
      {"deps --dll-path=" + Dll + " " + Dll,
       "lintwell-cli: --dll-path: " + kExports32.string() + " is not a folder"},
  };
  for (const TCase& Case : Cases) {
    const TCliRun Run = RunCli(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 64) << Case.Arguments;
    EXPECT_EQ(Run.Out, "") << Case.Arguments;
    EXPECT_EQ(Run.Err.substr(0, Run.Err.find('\n')), Case.FirstLine) << Case.Arguments;
  }
  EXPECT_EQ(RunCli("--help").ExitCode, 0);
}

// An option's value is the one word after it (or after "="): the words that follow are the
// command's files, each checked, and the option may come again for one more value.
TEST(CliCommandLineTest, AnOptionTakesOneValuePerUse) {
  const std::string Cycle = (kDeps / "cycle.exe").string();
  const std::string Mutual = (kDeps / "mutual.exe").string();
  const fs::path Empty = lintwell::testing::MakeTempDirectory();
  const std::string Both = " " + Quoted(Cycle) + " " + Quoted(Mutual);
  for (const std::string& Options :
       {"--dll-path " + Quoted(Empty), "--dll-path=" + Quoted(Empty),
        "--dll-path " + Quoted(Empty) + " --dll-path " + Quoted(kDeps)}) {
    const TCliRun Run = RunCli("deps --missing " + Options + Both);
    // cycle.exe does not load, whatever comes after it: the status is not the last file's.
    EXPECT_EQ(Run.ExitCode, 2) << Options;
    EXPECT_NE(Run.Out.find(Cycle + ": cyc_a.dll!CycleF: forwarder broken"), std::string::npos)
        << Options << '\n'
        << Run.Out;
    EXPECT_EQ(Run.Err, "") << Options;
    const TCliRun Tree = RunCli("deps " + Options + Both);
    EXPECT_NE(Tree.Out.find("==> " + Cycle + " <==\n"), std::string::npos) << Options;
    EXPECT_NE(Tree.Out.find("==> " + Mutual + " <==\n"), std::string::npos) << Options;
  }
  const TCliRun Table =
      RunCli("exports --format tsv " + Quoted(kExports32) + " " + Quoted(kExports32));
  EXPECT_EQ(Table.ExitCode, 0);
  EXPECT_EQ(Table.Out.substr(0, 5), "File\t");
  fs::remove_all(Empty);
}

// A 64-bit DLL whose ordinal 1 is named Name (its code RVA outside the export directory).
std::vector<std::uint8_t> NamingDll(const std::string& Name) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"),
                                {1, {{0x7000000}}, {{Name, 0}}});
  return Builder.Build();
}

// A file gives one answer whatever path names it: absolute, relative, bare, with "./" or
// "../". Here a program beside ord.dll imports its ordinal 1 and a library by an absolute name;
// another ord.dll lies beside the lintwell-cli run, where the search for a library looks after
// the program's folder.
TEST(CliCommandLineTest, OneAnswerWhateverPathNamesTheFile) {
  const fs::path Root = lintwell::testing::MakeTempDirectory();
  const fs::path Bin = Root / "bin";
  const fs::path Work = Root / "work";
  const fs::path Elsewhere = Root / "elsewhere";
  for (const fs::path& Folder : {Bin, Work, Elsewhere}) fs::create_directory(Folder);
  const fs::path Program = Bin / "lintwell-cli";
  fs::copy_file(LINTWELL_CLI, Program);
  lintwell::testing::WriteFile(Bin / "ord.dll", NamingDll("FromTheProgramsFolder"));
  lintwell::testing::WriteFile(Work / "ord.dll", NamingDll("FromBesideTheFile"));
  lintwell::testing::WriteFile(Elsewhere / "abs.dll", NamingDll("Elsewhere"));
  TPeBuilder Builder(TPeKind::Pe32Plus);
  lintwell::testing::AddImports(
      Builder, Builder.AddSection(".idata"),
      {{"ord.dll", {TImportFunction::ByOrdinal(1, true)}},
       {(Elsewhere / "abs.dll").string(), {TImportFunction::ByName("Elsewhere")}}});
  lintwell::testing::WriteFile(Work / "app.exe", Builder.Build());

  struct TNaming {
    fs::path Folder;  // the run's current folder
    std::string File;
  };
  const TNaming Namings[] = {{Root, (Work / "app.exe").string()},
                             {Work, "app.exe"},
                             {Work, "./app.exe"},
                             {Root, "work/app.exe"},
                             {Bin, "../work/app.exe"}};
  for (const char* Command : {"imports", "deps --missing", "exports --json"}) {
    std::optional<TCliRun> First;
    for (const TNaming& Naming : Namings) {
      TCliRun Run = lintwell::testing::RunProgram(Program.string(),
                                                  std::string(Command) + " '" + Naming.File + "'",
                                                  "cd " + Quoted(Naming.Folder) + " && ");
      // The file's own name, as given, is the one part that may differ.
      for (std::size_t At = 0; (At = Run.Out.find(Naming.File, At)) != std::string::npos;) {
        Run.Out.replace(At, Naming.File.size(), "FILE");
      }
      if (!First) {
        First = Run;
        continue;
      }
      EXPECT_EQ(Run.ExitCode, First->ExitCode) << Command << ' ' << Naming.File;
      EXPECT_EQ(Run.Out, First->Out) << Command << ' ' << Naming.File;
      EXPECT_EQ(Run.Err, First->Err) << Command << ' ' << Naming.File;
    }
    if (std::string(Command) == "imports") {
      EXPECT_NE(First->Out.find("ord.dll-->FromBesideTheFile"), std::string::npos) << First->Out;
    }
  }
  fs::remove_all(Root);
}

// "-" is standard input in every command that takes a file: diff reads it for either side as
// exports does; def and deps say why they cannot use it.
TEST(CliCommandLineTest, StandardInputIsReadOrRefusedWithWhy) {
  const std::string Dll = Quoted(kExports32);
  const TCliRun Itself = RunCli("diff " + Dll + " " + Dll);
  struct TCase {
    std::string Arguments;
    int Exit;
    std::string Out;
    std::string Err;
  };
  const TCase Cases[] = {
      {"diff - " + Dll + " < " + Dll, 0, Itself.Out, ""},
      {"diff " + Dll + " - < " + Dll, 0, Itself.Out, ""},
      {"diff --imports - " + Dll + " < " + Dll, 0, "", ""},
      {"diff - " + Dll + " < /dev/null", 1, "", "lintwell-cli: -: not a PE image\n"},
      {"diff - - < " + Dll, 64, "", "lintwell-cli: OLD and NEW cannot both be standard input\n"},
      {"def - < " + Dll, 1, "",
       "lintwell-cli: -: standard input has no file name for the LIBRARY line: name the file\n"},
      {"deps - < " + Dll, 1, "",
       "lintwell-cli: -: standard input has no folder to look for its DLLs in: name the file\n"},
  };
  for (const TCase& Case : Cases) {
    const TCliRun Run = RunCli(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.Exit) << Case.Arguments;
    EXPECT_EQ(Run.Out, Case.Out) << Case.Arguments;
    EXPECT_EQ(Run.Err, Case.Err) << Case.Arguments;
  }
  const TCliRun Json = RunCli("diff --json - " + Dll + " < " + Dll);
  EXPECT_EQ(Json.ExitCode, 0);
  EXPECT_NE(Json.Out.find("\"outcome\": \"identical\""), std::string::npos) << Json.Out;
}

// def of a file whose name no LIBRARY line can hold writes the exports for a reader, says why on
// standard error and fails: no import library is made for a DLL of a name chosen by the tool.
TEST(CliCommandLineTest, DefOfAFileNoLibraryLineCanNameFails) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"),
                                {1, {{0x7000000}}, {{"Alpha", 0}}});
  const lintwell::testing::TTempFile File(Builder.Build(), "both\"'.dll");
  std::string Shell = "'";
  for (const char C : File.Path().string())
    Shell += C == '\'' ? std::string("'\\''") : std::string(1, C);
  Shell += "'";
  const TCliRun Run = RunCli("def " + Shell);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(
      Run.Out.substr(0, Run.Out.find('\n')),
      "; cannot be written: LIBRARY (a name holding both quote characters or a control character)");
  EXPECT_EQ(Run.Err, "lintwell-cli: " + File.Path().string() +
                         ": the LIBRARY line cannot be written: no .def file can hold a name with "
                         "both quote characters or a control character\n");
}

}  // namespace
