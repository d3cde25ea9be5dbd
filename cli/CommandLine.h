#pragma once

#include <string>
#include <vector>

namespace lintwell::cli {

// Runs one command line (Arguments: the program's name, then its arguments) as lintwell-cli
// does: builds the parser from the table of commands (Commands.cpp), parses, and runs the
// command given; gives the exit status. Writes to standard output and standard error. A failed
// allocation is left to the caller, which ends the run with a message.
int RunCommandLine(const std::vector<std::string>& Arguments);

}  // namespace lintwell::cli
