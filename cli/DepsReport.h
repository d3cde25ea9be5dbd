#pragma once

#include <string_view>

#include "inspect/LoadTree.h"

namespace lintwell::cli {

class TJsonWriter;

// Writes one file's load-tree check as the fields of "deps"'s JSON object (docs/json.md) into
// the object the writer has open: the fields every file has (path, status, target, listed,
// error, count: the unresolved imports), then "modules", each module of the tree once, and
// "missing", each unresolved import; "system" (before "modules") names the system that
// answered: its kind, its folders per width, its version. Each module goes straight to the
// writer: a dense tree's JSON is never held whole.
void WriteDepsReport(TJsonWriter& Json, std::string_view Path, const inspect::TLoadCheck& Check,
                     const inspect::TSystemDescription& System);

}  // namespace lintwell::cli
