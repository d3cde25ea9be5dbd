#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// "unmangle": one line per name given, the scheme that applied, a tab, the readable text.
TRun DefineUnmangle(CLI::App& Command);

}  // namespace lintwell::cli
