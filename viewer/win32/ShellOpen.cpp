/*
 * Passes the target to the shell's open verb with no parent window and returns no result.
 */
#include "viewer/win32/ShellOpen.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/WideText.h"

namespace lintwell::viewer::win32 {

void OpenWithShell(const std::u16string& Target) {
  ::ShellExecuteW(nullptr, L"open", platform::WidePointer(Target), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace lintwell::viewer::win32
