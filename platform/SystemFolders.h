#pragma once

#include <string>
#include <vector>

namespace lintwell::platform {

// The folders that hold the system's own DLLs of one width, where the loader looks last: on
// Windows the system directory (SysWOW64 for 32-bit DLLs on 64-bit Windows); on Linux Wine's PE
// DLL folder of that width. Only folders that exist; none where the system has no such DLLs.
std::vector<std::u16string> SystemDllFolders(bool Is64);

}  // namespace lintwell::platform
