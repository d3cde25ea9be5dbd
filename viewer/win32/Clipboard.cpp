#include "viewer/win32/Clipboard.h"

#include <cstring>

namespace lintwell::viewer::win32 {

bool PutOnClipboard(HWND Owner, const std::u16string& Text) {
  const std::size_t Bytes = (Text.size() + 1) * sizeof(char16_t);
  HGLOBAL Memory = ::GlobalAlloc(GMEM_MOVEABLE, Bytes);
  if (Memory == nullptr) return false;
  void* Target = ::GlobalLock(Memory);
  if (Target == nullptr) {
    ::GlobalFree(Memory);
    return false;
  }
  std::memcpy(Target, Text.c_str(), Bytes);
  ::GlobalUnlock(Memory);
  if (!::OpenClipboard(Owner)) {
    ::GlobalFree(Memory);
    return false;
  }
  ::EmptyClipboard();
  // Once set, the memory is the clipboard's.
  const bool Put = ::SetClipboardData(CF_UNICODETEXT, Memory) != nullptr;
  ::CloseClipboard();
  if (!Put) ::GlobalFree(Memory);
  return Put;
}

}  // namespace lintwell::viewer::win32
