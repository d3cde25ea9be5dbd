#include "platform/UserDataFolder.h"

#include <cstdlib>
#include <string>

#include "platform/Utf8.h"

namespace lintwell::platform {

std::u16string UserDataFolder() {
  std::string Base;
  // A relative XDG_DATA_HOME is not valid and is passed over, as the base directory rules say.
  if (const char* Data = std::getenv("XDG_DATA_HOME"); Data != nullptr && Data[0] == '/') {
    Base = Data;
  } else {
    // The user database is not asked: the command-line tool links the C library statically.
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/') return {};
    Base = Home;
    if (Base.back() != '/') Base += '/';
    Base += ".local/share";
  }
  if (Base.back() != '/') Base += '/';
  return FileNameFromBytes(Base + "lintwell/");
}

}  // namespace lintwell::platform
