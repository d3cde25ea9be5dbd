#include "platform/SystemFolders.h"

#include <windows.h>

#include <string>

#include "platform/FileSearch.h"
#include "platform/win32/WideText.h"

namespace lintwell::platform {

namespace {

// A folder that a call writes into a buffer of the size given, returning its length (0 when it
// fails).
template <typename TCall>
std::u16string FolderFrom(TCall Call) {
  std::wstring Buffer(MAX_PATH, L'\0');
  for (;;) {
    const UINT Length = Call(Buffer.data(), static_cast<UINT>(Buffer.size()));
    if (Length == 0) return {};
    if (Length < Buffer.size()) return FromWide(Buffer.c_str(), Length);
    Buffer.resize(Length);
  }
}

}  // namespace

std::vector<std::u16string> SystemDllFolders(bool Is64) {
  // Only 64-bit Windows has a SysWOW64 folder, for its 32-bit DLLs.
  const std::u16string Wow64 = FolderFrom(::GetSystemWow64DirectoryW);
  std::u16string Folder;
  if (!Is64) {
    Folder = Wow64.empty() ? FolderFrom(::GetSystemDirectoryW) : Wow64;
  } else if (!Wow64.empty()) {
    // A 32-bit process sees SysWOW64 under the name System32; "Sysnative" is the real one.
    Folder = sizeof(void*) == 8 ? FolderFrom(::GetSystemDirectoryW)
                                : FolderFrom(::GetWindowsDirectoryW) + u"\\Sysnative";
  }
  if (Folder.empty() || !IsFolder(Folder)) return {};
  return {Folder};
}

std::vector<std::u16string> ImportLibraryFolders(bool) { return {}; }

bool SystemDllFoldersAreWine() { return false; }

std::u16string SystemDllVersion() { return {}; }

}  // namespace lintwell::platform
