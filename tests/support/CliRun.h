#pragma once

#include <filesystem>
#include <string>

namespace lintwell::testing {

// What a run of a program gave: its exit status (-1 when it did not exit), standard output and
// standard error apart.
struct TCliRun {
  int ExitCode;
  std::string Out;
  std::string Err;
};

// Runs Program with Arguments (already quoted for the shell, redirections allowed). Prefix goes
// before the program (another user's identity, "cd DIR &&", ...).
TCliRun RunProgram(const std::string& Program, const std::string& Arguments,
                   const std::string& Prefix = "");

// A path quoted for the shell.
std::string Quoted(const std::filesystem::path& Path);

}  // namespace lintwell::testing

#ifdef LINTWELL_CLI
namespace lintwell::testing {
// Runs the lintwell-cli under test.
inline TCliRun RunCli(const std::string& Arguments, const std::string& Prefix = "") {
  return RunProgram(LINTWELL_CLI, Arguments, Prefix);
}
}  // namespace lintwell::testing
#endif
