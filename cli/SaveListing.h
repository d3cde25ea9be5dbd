#pragma once

#include <string>
#include <string_view>

#include "inspect/FileListing.h"

namespace lintwell::cli {

// Saves a listing as a list file beside the program or, when that folder cannot be written (an
// installed program), in the user's data folder, and says on standard error where (standard
// output carries the listing). Path is the file's name as given, Name the one it was opened by.
// An empty listing is not saved (said too). False when the file could not be written.
bool SaveListing(std::string_view Path, const std::u16string& Name, inspect::TInspectMode Mode,
                 const inspect::TInspection& Inspection);

}  // namespace lintwell::cli
