#include "viewer/win32/ShellOpen.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace lintwell::viewer::win32 {

bool OpenWithShell(const std::u16string& Target) {
  // A value above 32 says the shell opened it; anything else is an error code.
  const HINSTANCE Result = ::ShellExecuteW(nullptr, L"open", platform::WidePointer(Target), nullptr,
                                           nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(Result) > 32;
}

}  // namespace lintwell::viewer::win32
