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

// As lintwell-cli's bad usage (sysexits.h's EX_USAGE): no outcome of a run shares it.
inline constexpr int kUsageErrorExit = 64;

struct TStartup {
  TStartAction Action = TStartAction::saShowWindow;
  std::u16string File;  // the file to list at start; empty for none
  std::string Message;  // for saUsageError: what was wrong, and where to read more
};

// Options that the toolkit under a front-end reads for itself (a desktop session restarts a
// program with "-session ID"; "-platform NAME" picks the display): they are passed over, with the
// value after those that take one ("-style NAME" or "-style=NAME"), written with one dash or two.
struct TToolkitOptions {
  std::vector<std::string> WithValue;
  std::vector<std::string> Alone;
};

// Reads the viewer's arguments (the program's name first, then UTF-8 or, on Linux, the name's
// bytes): [FILE], -h/--help, -v/--version, and the toolkit's options; "--" ends the options.
// Decided before any window or display is touched.
TStartup ReadStartupArguments(const std::vector<std::string>& Arguments,
                              const TToolkitOptions& Toolkit = {});

// The answer to --help; Program is the name the program was started by.
std::string HelpText(const std::string& Program);

}  // namespace lintwell::viewer
