# The 32-bit Windows programs.
set(LINTWELL_MINGW_ARCH i686)
set(LINTWELL_WINDOWS_BITS 32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
