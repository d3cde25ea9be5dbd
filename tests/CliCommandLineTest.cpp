// The command line itself: what each option takes, and the exit status of bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/TempFile.h"

namespace {

namespace fs = std::filesystem;
using lintwell::testing::Quoted;
using lintwell::testing::RunCli;
using lintwell::testing::TCliRun;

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

}  // namespace
