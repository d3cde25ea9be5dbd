#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <optional>
#include <string_view>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/OptionRules.h"
#include "cli/StandardOutput.h"
#include "cli/UnknownCommand.h"
#include "lintwell/Version.h"

namespace lintwell::cli {

int RunCommandLine(const std::vector<std::string>& Arguments) {
  CLI::App App{"Lists what Windows PE files (EXE, DLL, driver) export or import.", "lintwell-cli"};
  const std::string Version = std::string("lintwell-cli ") + LINTWELL_VERSION_TEXT;
  App.set_version_flag("--version,-v", Version);
  App.require_subcommand(1);
  // The parser's own messages ("A subcommand is required", "FILE is required") start with the
  // program's name, as every other message does.
  App.failure_message([](const CLI::App* Failed, const CLI::Error& Error) {
    return "lintwell-cli: " + CLI::FailureMessage::simple(Failed, Error);
  });
  // "/name" is a file (on Windows, at the root of the current drive), never an option.
  App.allow_windows_style_options(false);
  struct TDefined {
    CLI::App* Parser;
    TRun Run;
  };
  // Only the command a run names first is defined whole. The others get their name and their
  // line of the program's help, which is all a run of another command reads of them (a second
  // command's name is a file of the first), not their options, whose parsers took most of a
  // small file's run to build. A run that names no command first gets every command whole.
  const std::string_view Named = Arguments.size() > 1 ? Arguments[1] : std::string_view();
  const bool CommandNamed =
      std::ranges::any_of(Commands(), [&](const TCommand& C) { return Named == C.Name; });
  std::vector<TDefined> Defined;
  for (const TCommand& Command : Commands()) {
    CLI::App* Parser = App.add_subcommand(Command.Name, Command.Description);
    if (CommandNamed && Named != Command.Name) continue;
    Parser->set_version_flag("--version,-v", Version);
    Defined.push_back({Parser, Command.Define(*Parser)});
    TakeOneValuePerUse(*Parser);
  }
  if (const std::optional<int> Rejected = RejectUnknownCommand(Arguments)) return *Rejected;
  std::vector<const char*> ArgumentPointers;
  for (const std::string& Argument : Arguments) ArgumentPointers.push_back(Argument.c_str());
  try {
    App.parse(static_cast<int>(ArgumentPointers.size()), ArgumentPointers.data());
  } catch (const CLI::ParseError& Error) {
    const int Code = App.exit(Error);
    if (Error.get_exit_code() != 0) return kExitUsage;
    // The help or version text was asked for: a standard output that cannot take it (a full
    // disk) fails the run as a listing would.
    std::cout.flush();
    TOutput Out;
    Out.Close();
    const bool IsVersion = dynamic_cast<const CLI::CallForVersion*>(&Error) != nullptr;
    return StatusAfterOutput(Out, Code, IsVersion ? "the version" : "the help text");
  }
  int Exit = kExitUsage;
  for (const TDefined& Command : Defined) {
    if (Command.Parser->parsed()) Exit = Command.Run();
  }
  return Exit;
}

}  // namespace lintwell::cli
