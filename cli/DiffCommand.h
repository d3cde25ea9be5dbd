#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// diff OLD NEW [--imports] [--json]: what changed in the exports (or imports) between two files.
TRun DefineDiff(CLI::App& Command);

}  // namespace lintwell::cli
