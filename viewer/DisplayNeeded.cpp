/*
 * Looks through the command line first and the environment second; the first conclusive find
 * decides.
 */
#include "viewer/DisplayNeeded.h"

namespace lintwell::viewer {

bool HasDisplay(const std::vector<std::string>& Arguments,
                const std::function<const char*(const char*)>& Environment) {
  for (std::size_t I = 1; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    if (Argument == "--") break;
    // A last argument of "-platform" has no name after it, so the answer is false even when
    // DISPLAY is set.
    if (Argument == "-platform" || Argument == "--platform") return I + 1 < Arguments.size();
    if (Argument.starts_with("-platform=") || Argument.starts_with("--platform=")) return true;
  }
  for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* Value = Environment(Name);
    // A variable set to an empty string counts as not set.
    if (Value != nullptr && Value[0] != '\0') return true;
  }
  return false;
}

}  // namespace lintwell::viewer
