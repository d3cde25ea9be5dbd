# The 64-bit Windows programs.
set(LINTWELL_MINGW_ARCH x86_64)
set(LINTWELL_WINDOWS_BITS 64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
