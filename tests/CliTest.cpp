#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int ExitCode;
  std::string Out;
};

// Runs lintwell-cli with Arguments (already quoted for the shell); stderr goes to Out too
// unless SeparateErrors.
TRun RunCli(const std::string& Arguments, bool SeparateErrors = false) {
  const std::string Command = std::string("'") + LINTWELL_CLI + "' " + Arguments +
                              (SeparateErrors ? " 2>/dev/null" : " 2>&1");
  FILE* Pipe = ::popen(Command.c_str(), "r");
  TRun Run{-1, {}};
  if (Pipe == nullptr) return Run;
  std::array<char, 4096> Buffer{};
  std::size_t Got = 0;
  while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0) {
    Run.Out.append(Buffer.data(), Got);
  }
  const int Status = ::pclose(Pipe);
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

std::string Quoted(const fs::path& Path) { return "'" + Path.string() + "'"; }

const fs::path kExports32 = lintwell::testing::FixtureDirectory() / "exports32.dll";
const fs::path kExports64 = lintwell::testing::FixtureDirectory() / "exports64.dll";
const fs::path kImporter64 = lintwell::testing::FixtureDirectory() / "win64" / "importer.exe";

TEST(CliTest, ListsWhatTheViewerShowsWithOptionsAndCount) {
  const TRun Run = RunCli("exports --count " + Quoted(kExports32));
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out,
            "\n\n\nAlpha\nBeta\nMessageBoxA\nMessageBoxW\nSleepy (Forward --> KERNEL32.Sleep)\n"
            "[8] Exported Functions\n");
  EXPECT_EQ(RunCli("exports --no-forwarders " + Quoted(kExports32)).Out,
            "\n\n\nAlpha\nBeta\nMessageBoxA\nMessageBoxW\nSleepy\n");
  const TRun Imports = RunCli("imports " + Quoted(kImporter64));
  EXPECT_EQ(Imports.ExitCode, 0);
  // Sorted by function name in code-unit order: upper case before lower case.
  EXPECT_EQ(Imports.Out.rfind("ordlib.dll-->Alpha\nordlib.dll-->Beta\n", 0), 0u) << Imports.Out;
  EXPECT_NE(Imports.Out.find("\nordlib.dll-->MessageBoxA\n"), std::string::npos);
  EXPECT_NE(Imports.Out.find("\nkernel32.dll-->"), std::string::npos);
}

TEST(CliTest, BatchGoesOnPastBadFilesAndExitsWithOne) {
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  const TRun Run = RunCli("exports --no-unmangle " + Quoted(Text.Path()) + " /nonexistent/x.dll " +
                          Quoted(kExports32));
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_NE(Run.Out.find("lintwell-cli: " + Text.Path().string() + ": not a PE image\n"),
            std::string::npos);
  EXPECT_NE(Run.Out.find("lintwell-cli: /nonexistent/x.dll: not found\n"), std::string::npos);
  EXPECT_NE(Run.Out.find("==> " + kExports32.string() + " <==\n\n\n\nAlpha\n"), std::string::npos);
}

TEST(CliTest, JsonDescribesEveryFileAndEntry) {
  const TRun Run = RunCli("exports --json " + Quoted(kExports32) + " /nonexistent/x.dll", true);
  EXPECT_EQ(Run.ExitCode, 1);
  const nlohmann::json Doc = nlohmann::json::parse(Run.Out);
  EXPECT_EQ(Doc["mode"], "exports");
  ASSERT_EQ(Doc["files"].size(), 2u);
  const nlohmann::json& Dll = Doc["files"][0];
  EXPECT_EQ(Dll["status"], "ok");
  EXPECT_EQ(Dll["target"], "win32");
  EXPECT_EQ(Dll["listed"], true);
  EXPECT_EQ(Dll["count"], 8);
  const nlohmann::json& Sleepy = Dll["entries"][7];
  EXPECT_EQ(Sleepy["name"], "Sleepy");
  EXPECT_EQ(Sleepy["text"], "Sleepy (Forward --> KERNEL32.Sleep)");
  EXPECT_EQ(Sleepy["ordinal"], 9);
  EXPECT_EQ(Sleepy["forwarder"], "KERNEL32.Sleep");
  EXPECT_EQ(Doc["files"][1]["listed"], false);
  EXPECT_EQ(Doc["files"][1]["error"], "not found");

  // A 64-bit listing keeps its exported data and flags it; RVAs are the export table's.
  const auto Image = lintwell::reader::CreatePeImageForFile(
      lintwell::testing::PathText(lintwell::testing::FixtureDirectory() / "exports64.dll"));
  const lintwell::reader::TPeExportFuncList& List = Image->ExportList();
  const nlohmann::json Dll64 =
      nlohmann::json::parse(RunCli("exports --json " + Quoted(kExports64), true).Out)["files"][0];
  ASSERT_EQ(Dll64["count"], 9);
  for (const nlohmann::json& Entry : Dll64["entries"]) {
    const auto* Item = List.GetItemFromOrdinal(Entry["ordinal"].get<std::uint32_t>());
    ASSERT_NE(Item, nullptr);
    // A gap (a slot that holds 0) has no address.
    EXPECT_EQ(Entry["rva"],
              Item->Address() == 0 ? nlohmann::json() : nlohmann::json(Item->Address()));
    EXPECT_EQ(Entry["variable"], Entry["name"] == "Counter") << Entry;
  }

  const nlohmann::json Imports =
      nlohmann::json::parse(RunCli("imports --json " + Quoted(kImporter64), true).Out);
  const nlohmann::json& Alpha = Imports["files"][0]["entries"][0];
  EXPECT_EQ(Alpha["library"], "OrdLib.dll");  // as the file writes it
  EXPECT_EQ(Alpha["kind"], "import");
  EXPECT_EQ(Alpha["ordinal"], 1);
  EXPECT_EQ(Alpha["nameFromLibrary"], true);
}

TEST(CliTest, SaveWritesTheListBesideTheProgram) {
  const fs::path Saved =
      fs::path(LINTWELL_CLI).parent_path() / "Logs" / "EXPORTS32.DLL-EXPORTS.LOG";
  fs::remove(Saved);
  EXPECT_EQ(RunCli("exports --save " + Quoted(kExports32)).ExitCode, 0);
  std::ifstream In(Saved, std::ios::binary);
  const std::string Bytes{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  EXPECT_EQ(Bytes.rfind("\xEF\xBB\xBF\r\n\r\n\r\nAlpha\r\n", 0), 0u);
  fs::remove(Saved);
}

TEST(CliTest, UnmangleNamesTheSchemeAndTheText) {
  const TRun Run = RunCli("unmangle '@Unit@TFoo@Bar$qqrv' '?Foo@Bar@@QAEXXZ' plain '?'");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out, "nmBorland\tUnit.TFoo.Bar\nnmMicrosoft\tBar::Foo\nnmNone\tplain\nnmNone\t?\n");
}

TEST(CliTest, UsageErrorsExitWithTwo) {
  EXPECT_EQ(RunCli("").ExitCode, 2);
  EXPECT_EQ(RunCli("exports").ExitCode, 2);
  EXPECT_EQ(RunCli("exports --bogus x.dll").ExitCode, 2);
  EXPECT_EQ(RunCli("--help").ExitCode, 0);
  EXPECT_EQ(RunCli("--version").Out, "lintwell-cli 0.1.0\n");
}

}  // namespace
