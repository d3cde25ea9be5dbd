/*
 * Finds files and folders through the Win32 calls, for names held as UTF-16. File lookups end in a
 * test of the attributes, so a folder never passes for a file. The folder walk goes depth first
 * through WalkFolder, handing files and folders it cannot list to the caller's two functions. The
 * session object carries no state here: the lookups accept it and leave it unused.
 */
#include "platform/FileSearch.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/win32/WideText.h"

namespace lintwell::platform {

const char16_t kPathSeparator = u'\\';

// A colon counts too, because in "C:name" the name follows the drive directly. A forward slash
// does not count.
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

// Windows matches names without regard to case itself, beyond ASCII too.
std::optional<std::u16string> FindExistingFile(std::u16string_view FileName, TFileSearchSession*,
                                               TNameCase) {
  // The copy gives the system call a terminated string, which a view need not be. The name comes
  // back as it was given, not as the folder spells it.
  std::u16string Name(FileName);
  if (Name.empty() || !IsExistingFile(Name)) return std::nullopt;
  return Name;
}

bool FileExists(std::u16string_view FileName) { return IsExistingFile(std::u16string(FileName)); }

bool IsFolder(std::u16string_view FileName) {
  const DWORD Attributes = ::GetFileAttributesW(WidePointer(std::u16string(FileName)));
  return Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

// One folder of ForEachFileUnder's walk; false once Visit ended it.
bool WalkFolder(const std::u16string& Folder,
                const std::function<bool(const std::u16string&)>& Visit,
                const std::function<void(const std::u16string&, int)>& Unreadable) {
  // Folder must not be empty, since its last character is read; ForEachFileUnder turns an empty
  // one into ".".
  const std::u16string Prefix = IsPathDelimiter(Folder.back()) ? Folder : Folder + kPathSeparator;
  WIN32_FIND_DATAW Found{};
  const HANDLE Search = ::FindFirstFileW(WidePointer(Prefix + u"*"), &Found);
  if (Search == INVALID_HANDLE_VALUE) {
    const DWORD Code = ::GetLastError();
    // An empty drive root has not even "." to find.
    if (Code != ERROR_FILE_NOT_FOUND) Unreadable(Folder, static_cast<int>(Code));
    // A folder that cannot be listed does not stop the walk: its siblings still follow.
    return true;
  }
  // Each entry's name and attributes.
  std::vector<std::pair<std::u16string, DWORD>> Entries;
  // The listing is read to its end and closed before any Visit or descent, so no search handle
  // stays open across the recursion.
  do {
    const std::u16string Name = FromWide(Found.cFileName, std::wcslen(Found.cFileName));
    if (Name == u"." || Name == u"..") continue;
    Entries.emplace_back(Name, Found.dwFileAttributes);
  } while (::FindNextFileW(Search, &Found));
  ::FindClose(Search);
  // Sorting by UTF-16 code unit makes the order independent of the file system's: "B.cpp" comes
  // before "a.cpp".
  std::sort(Entries.begin(), Entries.end());
  for (const auto& [Name, Attributes] : Entries) {
    const std::u16string Path = Prefix + Name;
    if ((Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      // A folder that is a link or junction leads into a tree that is walked elsewhere, or in
      // a circle.
      if ((Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
      if (!WalkFolder(Path, Visit, Unreadable)) return false;
    } else if (IsExistingFile(Path)) {
      if (!Visit(Path)) return false;
    }
  }
  return true;
}

}  // namespace

void ForEachFileUnder(const std::u16string& Folder,
                      const std::function<bool(const std::u16string&)>& Visit,
                      const std::function<void(const std::u16string&, int)>& Unreadable) {
  WalkFolder(Folder.empty() ? u"." : Folder, Visit, Unreadable);
}

std::optional<std::u16string> SearchDefaultPath(std::u16string_view FileName, TFileSearchSession*) {
  const std::u16string Name(FileName);
  if (Name.empty()) return std::nullopt;
  std::wstring Found(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = ::SearchPathW(nullptr, WidePointer(Name), nullptr,
                                       static_cast<DWORD>(Found.size()), Found.data(), nullptr);
    if (Length == 0) return std::nullopt;
    // A result that fits is returned as its length without the final zero, one that does not as
    // the size needed with it. A path of 300 characters first gives 301, and the second call, with
    // that room, gives 300.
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

std::filesystem::path NativePath(const std::u16string& FileName) {
  return std::filesystem::path(std::wstring(WidePointer(FileName), FileName.size()));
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
    // Unlike SearchPathW, this call cuts a long path and returns the buffer's size, not the size
    // needed, so the buffer doubles until the path fits.
    Buffer.resize(Buffer.size() * 2);
  }
  // The delimiter stays in the result, so a file name can be appended directly: "C:\Tools\app.exe"
  // gives "C:\Tools\".
  const std::size_t Slash = Buffer.find_last_of(L"\\:");
  return FromWide(Buffer.c_str(), Slash == std::wstring::npos ? 0 : Slash + 1);
}

}  // namespace lintwell::platform
