#include "platform/CommandLine.h"

#include <csignal>

namespace lintwell::platform {

// POSIX arguments are bytes, taken as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() {}

void ReportClosedPipesAsErrors() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace lintwell::platform
