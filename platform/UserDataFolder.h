#pragma once

#include <string>

namespace lintwell::platform {

// The folder where this user's data of the program lives, ending in a separator: on Linux
// $XDG_DATA_HOME/lintwell/ (an absolute $XDG_DATA_HOME only), else ~/.local/share/lintwell/; on
// Windows the user's local application data folder with Lintwell\ below it. Empty when the
// system names no such folder. The folder itself may not exist yet.
std::u16string UserDataFolder();

}  // namespace lintwell::platform
