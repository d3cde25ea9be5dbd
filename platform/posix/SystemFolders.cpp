#include "platform/SystemFolders.h"

#include <fstream>
#include <string>

#include "platform/FileSearch.h"
#include "platform/Utf8.h"

namespace lintwell::platform {

std::vector<std::u16string> SystemDllFolders(bool Is64) {
  // Debian's wine64 and wine32 packages put Wine's PE DLLs here.
  const std::u16string Folder = Is64 ? u"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
                                     : u"/usr/lib/i386-linux-gnu/wine/i386-windows";
  if (!IsFolder(Folder)) return {};
  return {Folder};
}

std::vector<std::u16string> ImportLibraryFolders(bool Is64) {
  const std::u16string Folder =
      Is64 ? u"/usr/x86_64-w64-mingw32/lib" : u"/usr/i686-w64-mingw32/lib";
  if (!IsFolder(Folder)) return {};
  return {Folder};
}

bool SystemDllFoldersAreWine() { return true; }

std::u16string SystemDllVersion() {
  // Debian's Wine names its version near the top of the setup script it installs:
  // ";; Version: Wine 8.0".
  std::ifstream In("/usr/share/wine/wine.inf");
  const std::string_view Mark = ";; Version: Wine ";
  std::string Line;
  for (int I = 0; I < 5 && std::getline(In, Line); ++I) {
    if (!Line.starts_with(Mark)) continue;
    std::string Version = Line.substr(Mark.size(), 32);
    while (!Version.empty() && (Version.back() == '\r' || Version.back() == ' ')) {
      Version.pop_back();
    }
    return Utf8ToUtf16(Version);
  }
  return {};
}

}  // namespace lintwell::platform
