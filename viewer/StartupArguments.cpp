#include "viewer/StartupArguments.h"

#include <algorithm>
#include <string_view>

#include "platform/Utf8.h"

namespace lintwell::viewer {

namespace {

TStartup UsageError(const std::string& Program, const std::string& What) {
  return {.Action = TStartAction::saUsageError,
          .File = {},
          .Message =
              Program + ": " + What + "\nRun \"" + Program + " --help\" for more information.\n"};
}

// Takes what follows the last slash of either kind, so "C:\bin\viewer.exe" gives "viewer.exe"; a
// missing or empty first argument falls back to a fixed name.
std::string ProgramName(const std::vector<std::string>& Arguments) {
  if (Arguments.empty() || Arguments.front().empty()) return "lintwell";
  const std::string& Path = Arguments.front();
  const std::size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

bool Contains(const std::vector<std::string>& Names, std::string_view Name) {
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

}  // namespace

TStartup ReadStartupArguments(const std::vector<std::string>& Arguments,
                              const TToolkitOptions& Toolkit) {
  const std::string Program = ProgramName(Arguments);
  TStartup Startup;
  bool OptionsEnded = false;
  bool HaveFile = false;
  for (std::size_t I = 1; I < Arguments.size(); ++I) {
    const std::string& Argument = Arguments[I];
    const bool IsOption = !OptionsEnded && Argument.size() > 1 && Argument[0] == '-';
    if (IsOption) {
      if (Argument == "--") {
        OptionsEnded = true;
      } else if (Argument == "-h" || Argument == "--help") {
        return {.Action = TStartAction::saHelp, .File = {}, .Message = {}};
      } else if (Argument == "-v" || Argument == "--version") {
        return {.Action = TStartAction::saVersion, .File = {}, .Message = {}};
      } else if (const std::string_view Name =
                     std::string_view(Argument).substr(Argument.starts_with("--") ? 1 : 0);
                 Contains(Toolkit.Alone, Name) ||
                 Contains(Toolkit.WithValue, Name.substr(0, Name.find('=')))) {
        if (Contains(Toolkit.WithValue, Name)) ++I;  // its value follows
      } else {
        return UsageError(Program, "unknown option \"" + Argument + "\"");
      }
      continue;
    }
    if (HaveFile) return UsageError(Program, "only one FILE can be listed at a time");
    HaveFile = true;
    Startup.File = platform::FileNameFromBytes(Argument);
  }
  return Startup;
}

std::string HelpText(const std::string& Program) {
  return "Usage: " + Program +
         " [FILE]\n"
         "Shows what a Windows PE file (EXE, DLL, driver) exports or imports.\n"
         "FILE, when given, is listed at start.\n"
         "\n"
         "Options:\n"
         "  -h, --help     Show this help and exit\n"
         "  -v, --version  Show the version and exit\n";
}

}  // namespace lintwell::viewer
