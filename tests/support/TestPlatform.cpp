#include "tests/support/TestPlatform.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace lintwell::testing {

std::u16string PathText(const std::filesystem::path& Path) { return Path.u16string(); }

#ifdef _WIN32

const char kSearchListSeparator = ';';

std::filesystem::path HostPath(const std::string& PosixPath) {
  return std::filesystem::path("Z:" + PosixPath).make_preferred();
}

// With the system's own calls: the C runtime's truncate behind std::filesystem::resize_file
// first looks the file's volume up among all of the machine's volumes, and faults where they
// cannot be listed (32-bit Wine under emulation runs no volume manager).
void ResizeFile(const std::filesystem::path& Path, std::uint64_t Size) {
  HANDLE File = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(),
                            "cannot open " + Path.string());
  }
  LARGE_INTEGER End{};
  End.QuadPart = static_cast<LONGLONG>(Size);
  const bool Done = ::SetFilePointerEx(File, End, nullptr, FILE_BEGIN) && ::SetEndOfFile(File);
  const DWORD Code = ::GetLastError();
  ::CloseHandle(File);
  if (!Done) {
    throw std::system_error(static_cast<int>(Code), std::system_category(),
                            "cannot resize " + Path.string());
  }
}

void SetEnvironmentValue(const char* Name, const std::optional<std::string>& Value) {
  // Both the C runtime's copy and the process environment that the system's search reads.
  _putenv_s(Name, Value ? Value->c_str() : "");
  ::SetEnvironmentVariableA(Name, Value ? Value->c_str() : nullptr);
}

#else

const char kSearchListSeparator = ':';

std::filesystem::path HostPath(const std::string& PosixPath) { return PosixPath; }

void ResizeFile(const std::filesystem::path& Path, std::uint64_t Size) {
  std::filesystem::resize_file(Path, Size);
}

void SetEnvironmentValue(const char* Name, const std::optional<std::string>& Value) {
  if (Value) {
    ::setenv(Name, Value->c_str(), 1);
  } else {
    ::unsetenv(Name);
  }
}

#endif

TPathOverride::TPathOverride(const std::string& Value) {
  if (const char* Old = std::getenv("PATH")) FOld = Old;
  SetEnvironmentValue("PATH", Value);
}

TPathOverride::~TPathOverride() { SetEnvironmentValue("PATH", FOld); }

}  // namespace lintwell::testing
