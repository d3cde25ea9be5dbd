#include "platform/FileSize.h"

#include <sys/stat.h>

#include "platform/Utf8.h"

namespace lintwell::platform {

std::optional<std::uint64_t> FileSizeOf(std::u16string_view FileName) {
  // The folder entry tells the size: a file the user may not read still shows it.
  struct stat Info {};
  if (::stat(FileNameToBytes(FileName).c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
    return std::nullopt;
  return static_cast<std::uint64_t>(Info.st_size);
}

}  // namespace lintwell::platform
