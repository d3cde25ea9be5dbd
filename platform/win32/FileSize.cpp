#include "platform/FileSize.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

std::uint32_t FileSizeLow32(std::u16string_view FileName) {
  const std::u16string Name(FileName);
  HANDLE File = ::CreateFileW(WidePointer(Name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return 0;
  LARGE_INTEGER Size{};
  const bool Ok = ::GetFileType(File) == FILE_TYPE_DISK && ::GetFileSizeEx(File, &Size);
  ::CloseHandle(File);
  return Ok ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(Size.QuadPart)) : 0;
}

}  // namespace lintwell::platform
