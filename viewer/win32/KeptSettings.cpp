#include "viewer/win32/KeptSettings.h"

#include <windows.h>

#include <cwchar>

#include "platform/PathParts.h"
#include "platform/win32/WideText.h"

namespace lintwell::viewer::win32 {

namespace {

constexpr wchar_t kSection[] = L"Viewer";
constexpr wchar_t kMissing[] = L"\x1";  // no value of ours starts with U+0001

std::wstring Numbered(const wchar_t* Key, std::size_t Index) {
  return std::wstring(Key) + std::to_wstring(Index + 1);
}

}  // namespace

std::u16string TKeptSettings::Text(const wchar_t* Key) const {
  if (FFileName.empty()) return {};
  std::wstring Value(32768, L'\0');
  const DWORD Length = ::GetPrivateProfileStringW(kSection, Key, kMissing, Value.data(),
                                                  static_cast<DWORD>(Value.size()),
                                                  platform::WidePointer(FFileName));
  if (Length == 1 && Value[0] == kMissing[0]) return {};
  return platform::FromWide(Value.c_str(), Length);
}

int TKeptSettings::Number(const wchar_t* Key, int Default) const {
  if (FFileName.empty()) return Default;
  return static_cast<int>(
      ::GetPrivateProfileIntW(kSection, Key, Default, platform::WidePointer(FFileName)));
}

void TKeptSettings::SetText(const wchar_t* Key, const std::u16string& Value) const {
  if (FFileName.empty()) return;
  // The folder of the file (the program's own in the user's data folder) is made on first use.
  ::CreateDirectoryW(platform::WidePointer(platform::DirectoryPart(FFileName)), nullptr);
  // A file that starts with a UTF-16 byte-order mark keeps any name, not just the code page's.
  HANDLE File = ::CreateFileW(platform::WidePointer(FFileName), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File != INVALID_HANDLE_VALUE) {
    const unsigned char Mark[] = {0xFF, 0xFE};
    DWORD Written = 0;
    ::WriteFile(File, Mark, sizeof Mark, &Written, nullptr);
    ::CloseHandle(File);
  }
  ::WritePrivateProfileStringW(kSection, Key, platform::WidePointer(Value),
                               platform::WidePointer(FFileName));
}

void TKeptSettings::SetNumber(const wchar_t* Key, int Value) const {
  const std::wstring Text = std::to_wstring(Value);
  SetText(Key, platform::FromWide(Text.c_str(), Text.size()));
}

std::vector<std::u16string> TKeptSettings::List(const wchar_t* Key) const {
  std::vector<std::u16string> Values;
  for (std::size_t I = 0; I < 100; ++I) {
    std::u16string Value = Text(Numbered(Key, I).c_str());
    if (Value.empty()) break;
    Values.push_back(std::move(Value));
  }
  return Values;
}

void TKeptSettings::SetList(const wchar_t* Key, const std::vector<std::u16string>& Values) const {
  if (FFileName.empty()) return;
  for (std::size_t I = 0; I < Values.size(); ++I) SetText(Numbered(Key, I).c_str(), Values[I]);
  // One past the end is removed, so that the list ends there.
  ::WritePrivateProfileStringW(kSection, Numbered(Key, Values.size()).c_str(), nullptr,
                               platform::WidePointer(FFileName));
}

}  // namespace lintwell::viewer::win32
