#include "platform/FileSearch.h"

#include <windows.h>

#include <string>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

const char16_t kPathSeparator = u'\\';

bool IsPathDelimiter(char16_t C) { return C == u'\\' || C == u':'; }

// File names are matched by the file system itself, without regard to case; nothing is kept.
struct TFileSearchSession::TState {};

TFileSearchSession::TFileSearchSession() : FState(std::make_unique<TState>()) {}
TFileSearchSession::~TFileSearchSession() = default;

namespace {

bool IsExistingFile(const std::u16string& Name) {
  const DWORD Attributes = ::GetFileAttributesW(WidePointer(Name));
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::optional<std::u16string> FindExistingFile(std::u16string_view FileName, TFileSearchSession*) {
  std::u16string Name(FileName);
  if (Name.empty() || !IsExistingFile(Name)) return std::nullopt;
  return Name;
}

bool FileExists(std::u16string_view FileName) { return IsExistingFile(std::u16string(FileName)); }

std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName, TFileSearchSession*) {
  const std::u16string Name(FileName);
  if (Name.empty()) return std::nullopt;
  std::wstring Found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = ::SearchPathW(nullptr, WidePointer(Name), nullptr,
                                       static_cast<DWORD>(Found.size()), Found.data(), nullptr);
    if (Length == 0) return std::nullopt;
    if (Length < Found.size()) {
      Found.resize(Length);
      break;
    }
    Found.resize(Length);
  }
  std::u16string Result = FromWide(Found.c_str(), Found.size());
  if (!IsExistingFile(Result)) return std::nullopt;
  return Result;
}

std::u16string ProgramFolder() {
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length =
        ::GetModuleFileNameW(nullptr, Buffer.data(), static_cast<DWORD>(Buffer.size()));
    if (Length == 0) return u".\\";
    if (Length < Buffer.size()) {
      Buffer.resize(Length);
      break;
    }
    Buffer.resize(Buffer.size() * 2);
  }
  const std::size_t Slash = Buffer.find_last_of(L"\\:");
  return FromWide(Buffer.c_str(), Slash == std::wstring::npos ? 0 : Slash + 1);
}

}  // namespace lintwell::platform
