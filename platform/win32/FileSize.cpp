#include "platform/FileSize.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

std::optional<std::uint64_t> FileSizeOf(std::u16string_view FileName) {
  // The folder entry tells the size: a file the user may not read still shows it.
  const std::u16string Name(FileName);
  WIN32_FILE_ATTRIBUTE_DATA Info{};
  if (!::GetFileAttributesExW(WidePointer(Name), GetFileExInfoStandard, &Info) ||
      (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return (static_cast<std::uint64_t>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
}

}  // namespace lintwell::platform
