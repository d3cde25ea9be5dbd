#include "viewer/win32/WindowClass.h"

namespace lintwell::viewer::win32 {

void RegisterWindowClass(HINSTANCE Instance, const wchar_t* Name, WNDPROC Procedure, HICON Icon) {
  WNDCLASSEXW Class{};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = Procedure;
  Class.hInstance = Instance;
  Class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  Class.lpszClassName = Name;
  Class.hIcon = Icon;
  ::RegisterClassExW(&Class);
}

}  // namespace lintwell::viewer::win32
