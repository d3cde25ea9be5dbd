#pragma once

#include <windows.h>

#include <string>

namespace lintwell::viewer::win32 {

// Puts Text on the clipboard as Unicode text, Owner owning it; false when the clipboard could
// not be had.
bool PutOnClipboard(HWND Owner, const std::u16string& Text);

}  // namespace lintwell::viewer::win32
