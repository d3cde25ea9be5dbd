#include "platform/SystemFolders.h"

#include "platform/FileSearch.h"

namespace lintwell::platform {

std::vector<std::u16string> SystemDllFolders(bool Is64) {
  // Debian's wine64 and wine32 packages put Wine's PE DLLs here.
  const std::u16string Folder = Is64 ? u"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows"
                                     : u"/usr/lib/i386-linux-gnu/wine/i386-windows";
  if (!IsFolder(Folder)) return {};
  return {Folder};
}

}  // namespace lintwell::platform
