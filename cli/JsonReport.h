#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "inspect/Inspection.h"

namespace lintwell::cli {

// One file's inspection as JSON: path, status, target, and per entry the raw name, the shown
// text and what the reader knows of it.
nlohmann::ordered_json FileReport(const std::string& Path, const inspect::TInspection& Inspection);

}  // namespace lintwell::cli
