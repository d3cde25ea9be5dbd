#include "platform/CommandLine.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "platform/Utf8.h"
#include "platform/win32/WideText.h"

namespace lintwell::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int Count = 0;
  wchar_t** Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
  if (Wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> Arguments;
  for (int I = 0; I < Count; ++I) {
    Arguments.push_back(Utf16ToUtf8(FromWide(Wide[I], std::wcslen(Wide[I]))));
  }
  ::LocalFree(Wide);
  return Arguments;
}

void UseBinaryStandardStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

// Windows raises no signal for a closed pipe: the C library turns the failed write into EPIPE.
void ReportClosedPipesAsErrors() {}

}  // namespace lintwell::platform
