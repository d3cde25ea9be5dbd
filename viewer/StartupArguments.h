#pragma once

#include <string>
#include <vector>

namespace lintwell::viewer {

enum class TStartAction : unsigned char {
  saShowWindow,  // open the window, listing File when one is given
  saHelp,        // print HelpText and end with 0
  saVersion,     // print the version and end with 0
  saUsageError,  // print Message and end with kUsageErrorExit
};

inline constexpr int kUsageErrorExit = 2;

struct TStartup {
  TStartAction Action = TStartAction::saShowWindow;
  std::u16string File;  // the file to list at start; empty for none
  std::string Message;  // for saUsageError: what was wrong, and where to read more
};

// Reads the viewer's arguments (the program's name first, then UTF-8 or, on Linux, the name's
// bytes): [FILE], -h/--help, -v/--version; "--" ends the options. Decided before any window or
// display is touched.
TStartup ReadStartupArguments(const std::vector<std::string>& Arguments);

// The answer to --help; Program is the name the program was started by.
std::string HelpText(const std::string& Program);

}  // namespace lintwell::viewer
