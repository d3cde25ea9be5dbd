#pragma once

#include <string>

#include "inspect/FileListing.h"

namespace lintwell::cli {

// The inspection of a file named on the command line (bytes), or of the image on standard
// input when the name is "-"; View as Inspect takes it.
inspect::TInspection InspectNamed(const std::string& Path, inspect::TInspectMode Mode,
                                  const inspect::TRunOptions& Options,
                                  inspect::TViewChoice View = inspect::TViewChoice::vcDefault);

}  // namespace lintwell::cli
