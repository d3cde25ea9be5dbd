#include "cli/Commands.h"

#include "cli/ListCommand.h"
#include "cli/UnmangleCommand.h"

namespace lintwell::cli {

namespace {

constexpr TCommand kCommands[] = {
    {"exports", "Exported function names, sorted ignoring case, one per line", DefineExports},
    {"imports", "Imported functions as library-->function, sorted by name", DefineImports},
    {"unmangle", "Readable form of each mangled name: scheme, a tab, the text", DefineUnmangle},
};

}  // namespace

std::span<const TCommand> Commands() { return kCommands; }

}  // namespace lintwell::cli
