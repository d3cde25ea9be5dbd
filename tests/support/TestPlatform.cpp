#include "tests/support/TestPlatform.h"

#include <cstdlib>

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

void SetEnvironmentValue(const char* Name, const std::optional<std::string>& Value) {
  // Both the C runtime's copy and the process environment that the system's search reads.
  _putenv_s(Name, Value ? Value->c_str() : "");
  ::SetEnvironmentVariableA(Name, Value ? Value->c_str() : nullptr);
}

#else

const char kSearchListSeparator = ':';

std::filesystem::path HostPath(const std::string& PosixPath) { return PosixPath; }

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
