#pragma once

#include <string>

namespace lintwell::viewer::qt {

// Hands a file or a web address to the desktop's default application; false when no
// application could be started for it (no xdg-open or browser, or it could not be run).
bool OpenWithShell(const std::u16string& Target);

}  // namespace lintwell::viewer::qt
