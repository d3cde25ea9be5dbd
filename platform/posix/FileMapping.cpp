#include "platform/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/Utf8.h"

namespace lintwell::platform {

namespace {

TMapResult Failure(int Code) {
  return {Code == ENOENT ? TMapOutcome::moNotFound : TMapOutcome::moError, Code};
}

}  // namespace

TFileMapping::~TFileMapping() { Close(); }

void TFileMapping::Close() {
  if (FData != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(FData), FSize);
  }
  FData = nullptr;
  FSize = 0;
}

TMapResult TFileMapping::Open(const std::u16string& FileName) {
  Close();
  const std::string Path = Utf16ToUtf8(FileName);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as not a regular file.
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (Fd < 0) {
    return Failure(errno);
  }
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0) {
    const int Code = errno;
    ::close(Fd);
    return Failure(Code);
  }
  if (!S_ISREG(Info.st_mode)) {
    ::close(Fd);
    return Failure(S_ISDIR(Info.st_mode) ? EISDIR : ENODEV);
  }
  if (static_cast<std::uint64_t>(Info.st_size) > std::numeric_limits<std::size_t>::max()) {
    ::close(Fd);
    return Failure(EFBIG);
  }
  const auto Size = static_cast<std::size_t>(Info.st_size);
  if (Size == 0) {
    ::close(Fd);
    return {};
  }
  void* Data = ::mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, Fd, 0);
  const int Code = errno;
  ::close(Fd);
  if (Data == MAP_FAILED) {
    return Failure(Code);
  }
  FData = static_cast<const std::uint8_t*>(Data);
  FSize = Size;
  return {};
}

std::u16string SystemErrorText(int Code) { return Utf8ToUtf16(std::strerror(Code)); }

}  // namespace lintwell::platform
