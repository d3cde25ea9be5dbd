#include "platform/FileMapping.h"

#include <windows.h>

#include <cstdint>
#include <limits>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

namespace {

TMapResult Failure(DWORD Code) {
  return {Code == ERROR_FILE_NOT_FOUND ? TMapOutcome::moNotFound : TMapOutcome::moError,
          static_cast<int>(Code)};
}

}  // namespace

TFileMapping::~TFileMapping() { Close(); }

void TFileMapping::Close() {
  if (FData != nullptr) {
    ::UnmapViewOfFile(FData);
  }
  FData = nullptr;
  FSize = 0;
}

TMapResult TFileMapping::Open(const std::u16string& FileName) {
  Close();
  // A folder cannot be opened this way (no backup semantics): it fails as access denied.
  HANDLE File = ::CreateFileW(WidePointer(FileName), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    return Failure(::GetLastError());
  }
  // Pipes, consoles and devices are no files to map.
  if (::GetFileType(File) != FILE_TYPE_DISK) {
    ::CloseHandle(File);
    return Failure(ERROR_NOT_SUPPORTED);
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

}  // namespace lintwell::platform
