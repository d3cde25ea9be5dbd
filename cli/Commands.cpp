/*
 * Holds the fixed table that ties each command's name and help line to the function that defines
 * it.
 */
#include "cli/Commands.h"

#include "cli/BundleCommand.h"
#include "cli/DefCommand.h"
#include "cli/DepsCommand.h"
#include "cli/DiffCommand.h"
#include "cli/ListCommand.h"
#include "cli/UnmangleCommand.h"

namespace lintwell::cli {

namespace {

// Names must differ, since the parser refuses a second subcommand of the same name. With "deps" as
// first argument RunCommandLine calls DefineDeps alone; with no known name there it calls every
// Define.
constexpr TCommand kCommands[] = {
    {"exports", "Exported function names, sorted ignoring case, one per line", DefineExports},
    {"imports", "Imported functions as library-->function, sorted by name", DefineImports},
    {"deps",
     "Whether each file would load: its DLLs, found as the loader finds them, and every "
     "import that does not resolve",
     DefineDeps},
    {"bundle", "Copy programs and the DLLs they need that Windows does not provide into one folder",
     DefineBundle},
    {"unmangle", "Readable form of each mangled name: scheme, a tab, the text", DefineUnmangle},
    {"diff", "What changed in the exports (or imports) from OLD to NEW, a line per change",
     DefineDiff},
    {"def", "A module-definition (.def) file of FILE's exports, for an import library", DefineDef},
};

}  // namespace

// The span points into a constant with static storage, so callers may keep it.
std::span<const TCommand> Commands() { return kCommands; }

}  // namespace lintwell::cli
