#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// "bundle": copies programs and every DLL of their load trees that Windows does not provide
// into one folder, the way they ship; exit status 0 when done, 2 when some load-time import
// does not resolve (nothing is copied), 1 when a program cannot be read or a file cannot be
// copied.
TRun DefineBundle(CLI::App& Command);

}  // namespace lintwell::cli
