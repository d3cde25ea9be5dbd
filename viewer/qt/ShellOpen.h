#pragma once

#include <string>

namespace lintwell::viewer::qt {

// Hands a file or a web address to the desktop's default application.
void OpenWithShell(const std::u16string& Target);

}  // namespace lintwell::viewer::qt
