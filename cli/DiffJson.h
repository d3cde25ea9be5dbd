#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "inspect/ListingDiff.h"

namespace lintwell::cli {

// A diff as the JSON document that docs/json.md describes under "mode": "diff": what was
// compared, each file's status, the outcome and one object per change. OldPath and NewPath
// hold the bytes given.
nlohmann::ordered_json DiffReport(std::string_view OldPath, std::string_view NewPath,
                                  const inspect::TListingDiff& Diff);

}  // namespace lintwell::cli
