#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// def FILE [--comments]: a module-definition file from the file's export table.
TRun DefineDef(CLI::App& Command);

}  // namespace lintwell::cli
