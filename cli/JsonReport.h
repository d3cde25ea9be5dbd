#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "viewer/ListingRun.h"

namespace lintwell::cli {

// One file's inspection as JSON: path, status, target, and per entry the raw name, the shown
// text and what the reader knows of it.
nlohmann::ordered_json FileReport(const std::string& Path, const viewer::TInspection& Inspection);

}  // namespace lintwell::cli
