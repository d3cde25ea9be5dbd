#pragma once

#include <string>

#include "inspect/FileListing.h"

namespace lintwell::cli {

// The inspection of a file named on the command line (bytes), or of the image on standard
// input when the name is "-".
inspect::TInspection InspectNamed(const std::string& Path, inspect::TInspectMode Mode,
                                  const inspect::TRunOptions& Options);

}  // namespace lintwell::cli
