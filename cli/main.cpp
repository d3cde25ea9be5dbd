// lintwell-cli: lists what PE files export or import, as the viewer shows it, and unmangles
// names. Scriptable: one listing per file, JSON or JSON lines on request, exit status 0 when
// every file was listed, 1 when any could not be (or the listing could not be written), 64 for
// bad usage. A listing saved with --save goes beside the program or, when that folder cannot be
// written (an installed program), to the user's data folder; standard error says where.
//
// This file prepares the process and runs the command line (CommandLine.cpp).
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "platform/CommandLine.h"
#include "platform/HeapTuning.h"

int main(int argc, char** argv) try {
  lintwell::platform::PrepareHeapForLargeLists();
  lintwell::platform::UseBinaryStandardStreams();
  lintwell::platform::ReportClosedPipesAsErrors();
  const int Exit = lintwell::cli::RunCommandLine(lintwell::platform::ProgramArguments(argc, argv));
  // A large listing takes longer to free than to print (the command keeps its last one): the
  // system reclaims it at once.
  std::fflush(stderr);
  std::_Exit(Exit);
} catch (const std::bad_alloc&) {
  // Wherever memory ran out: what was written stays written, and the message needs no memory.
  std::fflush(stdout);
  std::fputs("lintwell-cli: out of memory: the system gave no more memory for this run\n", stderr);
  std::_Exit(lintwell::cli::kExitFileFailed);
}
