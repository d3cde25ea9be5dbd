#pragma once

#include <windows.h>

namespace lintwell::viewer::win32 {

// Registers a class of the program's windows: the arrow cursor, the dialog background, the
// given icon, Procedure handling its messages.
void RegisterWindowClass(HINSTANCE Instance, const wchar_t* Name, WNDPROC Procedure, HICON Icon);

}  // namespace lintwell::viewer::win32
