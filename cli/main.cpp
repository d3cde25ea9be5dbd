// lintwell-cli: lists what PE files export or import, as the viewer shows it, and unmangles
// names. Scriptable: one listing per file, JSON or JSON lines on request, exit status 0 when
// every file was listed, 1 when any could not be (or the listing could not be written), 64 for
// bad usage. A listing saved with --save goes beside the program or, when that folder cannot be
// written (an installed program), to the user's data folder; standard error says where.
//
// This file builds the parser from the table of commands (Commands.cpp) and runs the one given.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/OptionRules.h"
#include "cli/StandardOutput.h"
#include "cli/UnknownCommand.h"
#include "lintwell/Version.h"
#include "platform/CommandLine.h"
#include "platform/HeapTuning.h"

int main(int argc, char** argv) try {
  namespace cli = lintwell::cli;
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
    cli::TRun Run;
  };
  const std::vector<std::string> Arguments = lintwell::platform::ProgramArguments(argc, argv);
  // Only the command a run names first is defined whole. The others get their name and their
  // line of the program's help, which is all a run of another command reads of them (a second
  // command's name is a file of the first), not their options, whose parsers took most of a
  // small file's run to build. A run that names no command first gets every command whole.
  const std::string_view Named = Arguments.size() > 1 ? Arguments[1] : std::string_view();
  const bool CommandNamed =
      std::ranges::any_of(cli::Commands(), [&](const cli::TCommand& C) { return Named == C.Name; });
  std::vector<TDefined> Defined;
  for (const cli::TCommand& Command : cli::Commands()) {
    CLI::App* Parser = App.add_subcommand(Command.Name, Command.Description);
    if (CommandNamed && Named != Command.Name) continue;
    Parser->set_version_flag("--version,-v", Version);
    Defined.push_back({Parser, Command.Define(*Parser)});
    cli::TakeOneValuePerUse(*Parser);
  }
  lintwell::platform::PrepareHeapForLargeLists();
  lintwell::platform::UseBinaryStandardStreams();
  lintwell::platform::ReportClosedPipesAsErrors();
  if (const std::optional<int> Rejected = cli::RejectUnknownCommand(Arguments)) return *Rejected;
  std::vector<const char*> ArgumentPointers;
  for (const std::string& Argument : Arguments) ArgumentPointers.push_back(Argument.c_str());
  try {
    App.parse(static_cast<int>(ArgumentPointers.size()), ArgumentPointers.data());
  } catch (const CLI::ParseError& Error) {
    const int Code = App.exit(Error);
    if (Error.get_exit_code() != 0) return cli::kExitUsage;
    // The help or version text was asked for: a standard output that cannot take it (a full
    // disk) fails the run as a listing would.
    std::cout.flush();
    cli::TOutput Out;
    Out.Close();
    const bool Version = dynamic_cast<const CLI::CallForVersion*>(&Error) != nullptr;
    return cli::StatusAfterOutput(Out, Code, Version ? "the version" : "the help text");
  }
  int Exit = cli::kExitUsage;
  for (const TDefined& Command : Defined) {
    if (Command.Parser->parsed()) Exit = Command.Run();
  }
  // A large listing takes longer to free than to print (the command keeps its last one): the
  // system reclaims it at once.
  std::fflush(stderr);
  std::_Exit(Exit);
} catch (const std::bad_alloc&) {
  // Wherever memory ran out: what was written stays written, and the message needs no memory.
  std::fflush(stdout);
  std::fputs("lintwell-cli: out of memory: the system gave no more memory for this run\n", stderr);
  std::_Exit(lintwell::cli::kExitFileFailed);
}
