#pragma once

#include "cli/Commands.h"

namespace lintwell::cli {

// "exports" and "imports": each file's listing in the chosen form (ListingWriter.h), the files
// named or found under the folders named (FileWalk.h).
TRun DefineExports(CLI::App& Command);
TRun DefineImports(CLI::App& Command);

}  // namespace lintwell::cli
