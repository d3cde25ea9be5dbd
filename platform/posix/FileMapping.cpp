/*
 * Maps regular files read-only, reads standard input into a buffer, and supplies the error codes
 * and texts that go with failures. Open drops any earlier mapping, checks the file's kind and
 * size, maps it and registers the range with TMappingFaults; FData and FSize are set last, so a
 * failed Open leaves the object empty. ReadStandardInput first reads what a redirected file is
 * known to hold, then leaves the rest of the stream to ReadBoundedStream. Both report a TMapResult
 * with errno values as codes.
 */
#include "platform/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "platform/BoundedStreamRead.h"
#include "platform/OpenErrorCodes.h"
#include "platform/Utf8.h"
#include "platform/posix/MappingFaults.h"

namespace lintwell::platform {

namespace {

// Only ENOENT counts as not found; a path that leads through a plain file (ENOTDIR) is moError.
TMapResult Failure(int Code) {
  return {Code == ENOENT ? TMapOutcome::moNotFound : TMapOutcome::moError, Code};
}

}  // namespace

TFileMapping::~TFileMapping() { Close(); }

// Unregisters before unmapping, because the system may give the address range to another mapping
// once munmap returns. A repeated call passes a null slot and unmaps nothing.
void TFileMapping::Close() {
  TMappingFaults::Unregister(FFaultSlot);
  FFaultSlot = nullptr;
  if (FData != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(FData), FSize);
  }
  FData = nullptr;
  FSize = 0;
}

const std::atomic<bool>& TFileMapping::ChangeFlag() const {
  return TMappingFaults::ChangeFlag(FFaultSlot);
}

TMapResult TFileMapping::Open(const std::u16string& FileName) {
  Close();
  const std::string Path = FileNameToBytes(FileName);
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below as not a regular file.
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (Fd < 0) {
    return Failure(errno);
  }
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0) {
    // Saved first, as close may change errno.
    const int Code = errno;
    ::close(Fd);
    return Failure(Code);
  }
  if (!S_ISREG(Info.st_mode)) {
    ::close(Fd);
    // ENODEV stands for FIFOs, sockets and devices here, and OpenErrorCodes lists it as
    // ofNotRegular.
    return Failure(S_ISDIR(Info.st_mode) ? EISDIR : ENODEV);
  }
  // Matters where size_t is narrower than the file size, as in 32-bit builds with 64-bit offsets.
  if (static_cast<std::uint64_t>(Info.st_size) > std::numeric_limits<std::size_t>::max()) {
    ::close(Fd);
    return Failure(EFBIG);
  }
  const auto Size = static_cast<std::size_t>(Info.st_size);
  // mmap refuses a length of 0, so an empty file succeeds with no mapping, FData null and FSize 0.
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
  // If Register throws, FFaultSlot is not assigned and keeps the null that Close gave it.
  try {
    FFaultSlot = TMappingFaults::Register(Data, Size);
  } catch (const std::bad_alloc&) {
    // No mapping is read unguarded.
    ::munmap(Data, Size);
    return Failure(ENOMEM);
  }
  FData = static_cast<const std::uint8_t*>(Data);
  FSize = Size;
  return {};
}

std::u16string SystemErrorText(int Code) { return Utf8ToUtf16(std::strerror(Code)); }

std::span<const TOpenErrorCode> OpenErrorCodes() {
  static constexpr TOpenErrorCode kCodes[] = {{EISDIR, TOpenFailureKind::ofFolder},
                                              {EACCES, TOpenFailureKind::ofDenied},
                                              {EPERM, TOpenFailureKind::ofDenied},
                                              {ENODEV, TOpenFailureKind::ofNotRegular}};
  return kCodes;
}

TMapResult ReadStandardInput(std::vector<std::uint8_t>& Bytes, std::uint64_t Limit) {
  Bytes.clear();
  struct stat Info {};
  if (::fstat(STDIN_FILENO, &Info) != 0) return Failure(errno);
  if (S_ISDIR(Info.st_mode)) return Failure(EISDIR);
  int Code = 0;
  // Retries a read that a signal interrupted; any other failure leaves its errno in Code for the
  // Failure returns below.
  const auto ReadSome = [&Code](std::uint8_t* Buffer, std::size_t Room) -> ssize_t {
    for (;;) {
      const ssize_t Got = ::read(STDIN_FILENO, Buffer, Room);
      if (Got >= 0) return Got;
      if (errno != EINTR) {
        Code = errno;
        return Got;
      }
    }
  };
  // A file redirected to standard input tells its size: it is read into place, and only what
  // it has grown by since comes in blocks.
  if (S_ISREG(Info.st_mode) && Info.st_size > 0) {
    // Counted from where the file is read from, as a shell may hand it on part-read.
    const off_t At = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
    const auto Left = static_cast<std::uint64_t>(Info.st_size - std::max<off_t>(At, 0));
    if (At >= 0 && Left > Limit) return {TMapOutcome::moTooLarge, EFBIG};
    Bytes.resize(static_cast<std::size_t>(Left));
    std::size_t Used = 0;
    while (Used < Bytes.size()) {
      const ssize_t Got = ReadSome(Bytes.data() + Used, Bytes.size() - Used);
      if (Got < 0) {
        Bytes.clear();
        return Failure(Code);
      }
      if (Got == 0) break;
      Used += static_cast<std::size_t>(Got);
    }
    // Cuts off the unfilled tail when the file ended sooner than its size told.
    Bytes.resize(Used);
  }
  switch (ReadBoundedStream(Bytes, Limit, ReadSome)) {
    case TStreamEnd::seEnd:
      return {};
    case TStreamEnd::seTooLarge:
      return {TMapOutcome::moTooLarge, EFBIG};
    case TStreamEnd::seFailed:
      break;
  }
  return Failure(Code);
}

}  // namespace lintwell::platform
