#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lintwell::cli {

// For a first argument that is no command of the table (nor an option): says so, naming the
// nearest command when one is close, and gives the usage exit status; none for a known command.
std::optional<int> RejectUnknownCommand(const std::vector<std::string>& Arguments);

}  // namespace lintwell::cli
