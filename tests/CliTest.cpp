#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "tests/support/TempFile.h"

namespace {

struct TRun {
  int ExitCode;
  std::string Out;
};

// Runs lintwell-cli with Arguments (already quoted for the shell), stderr folded into Out.
TRun RunCli(const std::string& Arguments) {
  const std::string Command = std::string("'") + LINTWELL_CLI + "' " + Arguments + " 2>&1";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  TRun Run{-1, {}};
  if (Pipe == nullptr) return Run;
  std::array<char, 4096> Buffer{};
  std::size_t Got = 0;
  while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0)
    Run.Out.append(Buffer.data(), Got);
  const int Status = ::pclose(Pipe);
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

TEST(CliTest, ExportsPrintsOneNamePerLine) {
  const auto Dll = lintwell::testing::FixtureDirectory() / "exports32.dll";
  const TRun Run = RunCli("exports '" + Dll.string() + "'");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out, "Alpha\nBeta\n\n\n\nMessageBoxA\nMessageBoxW\nSleepy\n");
}

TEST(CliTest, ImportsPrintsLibraryAndFunctionPerLine) {
  const auto Exe = lintwell::testing::FixtureDirectory() / "win64" / "importer.exe";
  const TRun Run = RunCli("imports '" + Exe.string() + "'");
  EXPECT_EQ(Run.ExitCode, 0);
  // Sorted by function name in code-unit order: upper case before lower case.
  EXPECT_EQ(Run.Out.rfind("ordlib.dll=Alpha\nordlib.dll=Beta\n", 0), 0u) << Run.Out;
  EXPECT_NE(Run.Out.find("\nordlib.dll=MessageBoxA\n"), std::string::npos);
  EXPECT_NE(Run.Out.find("kernel32.dll="), std::string::npos);
}

TEST(CliTest, UnmangleNamesTheSchemeAndTheText) {
  const TRun Run = RunCli("unmangle '@Unit@TFoo@Bar$qqrv' '?Foo@Bar@@QAEXXZ' plain '?'");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out, "nmBorland\tUnit.TFoo.Bar\nnmMicrosoft\tBar::Foo\nnmNone\tplain\nnmNone\t?\n");
}

TEST(CliTest, FailuresSayWhyAndUsageErrorsExitWithTwo) {
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  const TRun NotPe = RunCli("exports '" + Text.Path().string() + "'");
  EXPECT_EQ(NotPe.ExitCode, 1);
  EXPECT_EQ(NotPe.Out, "lintwell-cli: " + Text.Path().string() + ": not a PE image\n");
  const TRun Missing = RunCli("exports /nonexistent/x.dll");
  EXPECT_EQ(Missing.ExitCode, 1);
  EXPECT_EQ(Missing.Out, "lintwell-cli: /nonexistent/x.dll: not found\n");
  EXPECT_EQ(RunCli("").ExitCode, 2);
  EXPECT_EQ(RunCli("exports").ExitCode, 2);
  EXPECT_EQ(RunCli("--help").ExitCode, 0);
}

}  // namespace
