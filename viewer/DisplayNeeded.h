#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lintwell::viewer {

// What the Linux viewer says, and ends with, when it has no display to open its window on.
inline constexpr char kNoDisplayMessage[] =
    "lintwell: the viewer needs a display; lintwell-cli lists files on a terminal\n";
inline constexpr int kNoDisplayExit = 1;

// Whether the Linux viewer has somewhere to show its window: a platform chosen on the command
// line (-platform NAME, before "--") or in QT_QPA_PLATFORM, or a desktop session's display
// (DISPLAY, WAYLAND_DISPLAY). Environment gives a variable's value, or null when it is not set.
bool HasDisplay(const std::vector<std::string>& Arguments,
                const std::function<const char*(const char*)>& Environment);

}  // namespace lintwell::viewer
