#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "inspect/LoadTree.h"

namespace lintwell::cli {

// One file's load-tree check as the JSON object of "deps" (docs/json.md): the fields every file
// has (path, status, target, listed, error, count: the unresolved imports), then "modules", each
// module of the tree once, and "missing", each unresolved import; "system" names the system
// that answered (its kind, its folders per width, its version).
nlohmann::ordered_json DepsReport(std::string_view Path, const inspect::TLoadCheck& Check,
                                  const inspect::TSystemDescription& System);

}  // namespace lintwell::cli
