#pragma once

#include <string>
#include <vector>

namespace lintwell::platform {

// The program's arguments, its own name first, in UTF-8 whatever encoding the system hands
// main (on Windows they are read again as the wide command line).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error pass bytes through unchanged (no line-end translation), so that
// the same listing gives the same bytes on every system.
void UseBinaryStandardStreams();

}  // namespace lintwell::platform
