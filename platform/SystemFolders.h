#pragma once

#include <string>
#include <vector>

namespace lintwell::platform {

// The folders that hold the system's own DLLs of one width, where the loader looks last: on
// Windows the system directory (SysWOW64 for 32-bit DLLs on 64-bit Windows); on Linux Wine's PE
// DLL folder of that width. Only folders that exist; none where the system has no such DLLs.
std::vector<std::u16string> SystemDllFolders(bool Is64);

// The folders of the mingw-w64 import libraries of one width (Debian's mingw-w64 packages put
// them in /usr/x86_64-w64-mingw32/lib and /usr/i686-w64-mingw32/lib): a system to check
// against where no system DLL folder exists. Only folders that exist; none on Windows.
std::vector<std::u16string> ImportLibraryFolders(bool Is64);

// Whether those folders are Wine's (Linux) rather than the running Windows' own.
bool SystemDllFoldersAreWine();

// The version of the system those folders belong to where it can be read ("8.0": Wine says so
// in the second line of its wine.inf); empty when it cannot.
std::u16string SystemDllVersion();

}  // namespace lintwell::platform
