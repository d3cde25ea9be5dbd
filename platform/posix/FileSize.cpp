#include "platform/FileSize.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf8.h"

namespace lintwell::platform {

std::uint32_t FileSizeLow32(std::u16string_view FileName) {
  const int Fd = ::open(Utf16ToUtf8(FileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) return 0;
  struct stat Info {};
  const bool Ok = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode);
  ::close(Fd);
  return Ok ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(Info.st_size)) : 0;
}

}  // namespace lintwell::platform
