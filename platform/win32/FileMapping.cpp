#include "platform/FileMapping.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/BoundedStreamRead.h"
#include "platform/OpenErrorCodes.h"
#include "platform/win32/WideText.h"

namespace lintwell::platform {

namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which not every SDK's headers name: a folder given as a file.
constexpr DWORD kErrorIsFolder = 336;

TMapResult Failure(DWORD Code) {
  // A missing folder on the way is as missing as the file (POSIX says ENOENT for both).
  const bool Missing = Code == ERROR_FILE_NOT_FOUND || Code == ERROR_PATH_NOT_FOUND;
  return {Missing ? TMapOutcome::moNotFound : TMapOutcome::moError, static_cast<int>(Code)};
}

bool IsFolder(const std::u16string& FileName) {
  const DWORD Attributes = ::GetFileAttributesW(WidePointer(FileName));
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

TFileMapping::~TFileMapping() { Close(); }

// The file was opened sharing reading only: no other program can cut it while it is mapped.
const std::atomic<bool>& TFileMapping::ChangeFlag() const {
  static constexpr std::atomic<bool> kNeverChanged{false};
  return kNeverChanged;
}

void TFileMapping::Close() {
  if (FData != nullptr) {
    ::UnmapViewOfFile(FData);
  }
  FData = nullptr;
  FSize = 0;
}

TMapResult TFileMapping::Open(const std::u16string& FileName) {
  Close();
  // A folder cannot be opened this way (no backup semantics): it fails as access denied, and
  // is told apart by its attributes.
  HANDLE File = ::CreateFileW(WidePointer(FileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    const DWORD Code = ::GetLastError();
    return Failure(Code == ERROR_ACCESS_DENIED && IsFolder(FileName) ? kErrorIsFolder : Code);
  }
  // Pipes, consoles and devices are no files to map.
  if (::GetFileType(File) != FILE_TYPE_DISK) {
    ::CloseHandle(File);
    return Failure(ERROR_BAD_FILE_TYPE);
  }
  LARGE_INTEGER Size{};
  if (!::GetFileSizeEx(File, &Size)) {
    const DWORD Code = ::GetLastError();
    ::CloseHandle(File);
    return Failure(Code);
  }
  if (static_cast<std::uint64_t>(Size.QuadPart) > std::numeric_limits<std::size_t>::max()) {
    ::CloseHandle(File);
    return Failure(ERROR_FILE_TOO_LARGE);
  }
  if (Size.QuadPart == 0) {
    ::CloseHandle(File);
    return {};
  }
  HANDLE Mapping = ::CreateFileMappingW(File, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (Mapping == nullptr) {
    const DWORD Code = ::GetLastError();
    ::CloseHandle(File);
    return Failure(Code);
  }
  // The view keeps the mapping and the file alive on its own.
  void* View = ::MapViewOfFile(Mapping, FILE_MAP_READ, 0, 0, 0);
  const DWORD Code = ::GetLastError();
  ::CloseHandle(Mapping);
  ::CloseHandle(File);
  if (View == nullptr) {
    return Failure(Code);
  }
  FData = static_cast<const std::uint8_t*>(View);
  FSize = static_cast<std::size_t>(Size.QuadPart);
  return {};
}

std::u16string SystemErrorText(int Code) {
  wchar_t* Buffer = nullptr;
  const DWORD Length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(Code), 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
  std::u16string Text = Buffer != nullptr ? FromWide(Buffer, Length) : std::u16string();
  if (Buffer != nullptr) ::LocalFree(Buffer);
  // The system's texts end in a line break.
  while (!Text.empty() && (Text.back() == u'\r' || Text.back() == u'\n' || Text.back() == u' ')) {
    Text.pop_back();
  }
  if (Text.empty()) {
    const std::wstring Number = std::to_wstring(Code);
    Text = u"System error " + FromWide(Number.c_str(), Number.size());
  }
  return Text;
}

std::span<const TOpenErrorCode> OpenErrorCodes() {
  static constexpr TOpenErrorCode kCodes[] = {
      {kErrorIsFolder, TOpenFailureKind::ofFolder},
      {ERROR_ACCESS_DENIED, TOpenFailureKind::ofDenied},
      {ERROR_BAD_FILE_TYPE, TOpenFailureKind::ofNotRegular}};
  return kCodes;
}

TMapResult ReadStandardInput(std::vector<std::uint8_t>& Bytes, std::uint64_t Limit) {
  Bytes.clear();
  const HANDLE Input = ::GetStdHandle(STD_INPUT_HANDLE);
  if (Input == INVALID_HANDLE_VALUE || Input == nullptr) return Failure(ERROR_INVALID_HANDLE);
  DWORD Code = 0;
  const auto ReadSome = [&](std::uint8_t* Buffer, std::size_t Room) -> long long {
    DWORD Got = 0;
    if (!::ReadFile(Input, Buffer, static_cast<DWORD>(std::min<std::size_t>(Room, 1u << 30)), &Got,
                    nullptr)) {
      Code = ::GetLastError();
      // The writer closing its end of a pipe is the end of the data.
      return Code == ERROR_BROKEN_PIPE ? 0 : -1;
    }
    return Got;
  };
  switch (ReadBoundedStream(Bytes, Limit, ReadSome)) {
    case TStreamEnd::seEnd:
      return {};
    case TStreamEnd::seTooLarge:
      return {TMapOutcome::moTooLarge, ERROR_FILE_TOO_LARGE};
    case TStreamEnd::seFailed:
      break;
  }
  return Failure(Code);
}

}  // namespace lintwell::platform
