#pragma once

#include <string>

#include "inspect/FileListing.h"

namespace CLI {
class App;
}  // namespace CLI

namespace lintwell::cli {

// "--view native|ec" into View: which view of an ARM64X file a command reads (both, native
// first, by default; a view named for any other file is an error that names its machine).
void AddViewOption(CLI::App& Command, std::string& View);
inspect::TViewChoice ViewChoice(const std::string& View);

}  // namespace lintwell::cli
