#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// "deps": whether each file would load: its load tree (the file and every DLL its load-time
// imports pull in, each once) and every import that does not resolve; exit status 0 when all
// resolve, 2 when some do not, 1 when a file cannot be read (which wins).
TRun DefineDeps(CLI::App& Command);

}  // namespace lintwell::cli
