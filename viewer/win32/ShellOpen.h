#pragma once

#include <string>

namespace lintwell::viewer::win32 {

// Opens a file or web address in its default application, as the shell's "open" does; false
// when the shell could not.
bool OpenWithShell(const std::u16string& Target);

}  // namespace lintwell::viewer::win32
