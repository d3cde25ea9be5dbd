#pragma once

#include <string>
#include <vector>

namespace lintwell::platform {

// The program's arguments, its own name first, in UTF-8 whatever encoding the system hands
// main (on Windows they are read again as the wide command line).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input, output and error pass bytes through unchanged (no line-end translation), so
// that the same listing gives the same bytes on every system and an image read from standard
// input is the file's bytes.
void UseBinaryStandardStreams();

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the process by a
// signal, so that the program decides what a closed pipe means.
void ReportClosedPipesAsErrors();

}  // namespace lintwell::platform
