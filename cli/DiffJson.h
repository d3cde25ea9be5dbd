#pragma once

#include <string_view>

#include "inspect/ListingDiff.h"

namespace lintwell::cli {

class TJsonWriter;

// Writes a diff as the JSON document that docs/json.md describes under "mode": "diff": what was
// compared, each file's status, the outcome and one object per change, each change straight to
// the writer (a diff of two huge tables is never held whole as JSON). OldPath and NewPath hold
// the bytes given.
void WriteDiffReport(TJsonWriter& Json, std::string_view OldPath, std::string_view NewPath,
                     const inspect::TListingDiff& Diff);

}  // namespace lintwell::cli
