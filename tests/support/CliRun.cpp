/*
 * Runs a program through the shell and collects both output streams. popen gives only one pipe, so
 * standard error goes to a temporary file that is read and removed afterwards.
 */
#include "tests/support/CliRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "tests/support/TempFile.h"

namespace lintwell::testing {

namespace fs = std::filesystem;

TCliRun RunProgram(const std::string& Program, const std::string& Arguments,
                   const std::string& Prefix) {
  const fs::path ErrFile =
      fs::temp_directory_path() / ("lintwell-cli-test-stderr-" + std::to_string(::getpid()));
  // The redirection follows Arguments, so it wins over an earlier one for standard error there.
  const std::string Command =
      Prefix + "'" + Program + "' " + Arguments + " 2>'" + ErrFile.string() + "'";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  TCliRun Run{-1, {}, {}};
  if (Pipe == nullptr) return Run;
  std::array<char, 4096> Buffer{};
  std::size_t Got = 0;
  while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0) {
    Run.Out.append(Buffer.data(), Got);
  }
  const int Status = ::pclose(Pipe);
  // A shell ended by a signal gives -1, as a failed popen does.
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  Run.Err = ReadAll(ErrFile);
  fs::remove(ErrFile);
  return Run;
}

std::string Quoted(const fs::path& Path) { return "'" + Path.string() + "'"; }

}  // namespace lintwell::testing
