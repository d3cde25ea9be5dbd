/*
 * Works out which files a set of programs needs beside them and copies those into one folder.
 * DefineBundle ties the options to a shared settings object and returns a callable that runs
 * MakeBundle once parsing is done. MakeBundle checks each program's load tree with one checker,
 * turns the checks into a plan, and goes on only if the plan has no failures and no misses. It
 * then compares every planned file with its target before it creates the folder or copies
 * anything. Messages go to standard error, the list of copied files to standard output.
 */
#include "cli/BundleCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/OptionRules.h"
#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "inspect/LoadTree.h"
#include "inspect/ProgramBundle.h"
#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

struct TBundleSettings {
  std::vector<std::string> Programs;
  std::vector<std::string> DllPaths;
  std::string To;
  bool List = false;
  bool Force = false;
};

std::string Text(const std::u16string& Line) {
  std::string Out;
  AppendTextLine(Out, Line);
  return Out;
}

void Say(const std::string& Line) { std::cerr << "lintwell-cli: " << Line << '\n'; }

// Returns the exit status. The early returns come in a fixed order: failures, then misses, then
// blocked targets, so a program that cannot be read hides the misses of the others.
int MakeBundle(const TBundleSettings& Settings) {
  inspect::TLoadTreeOptions Options = inspect::TLoadTreeOptions::Default();
  // The report names modules and misses; the functions on each edge are the viewer's.
  Options.EdgeFunctions = false;
  for (const std::string& Folder : Settings.DllPaths) {
    Options.DllPaths.push_back(platform::FileNameFromBytes(Folder));
  }
  inspect::TLoadTreeChecker Checker(std::move(Options));
  std::vector<std::u16string> Programs;
  std::vector<inspect::TLoadCheck> Checks;
  for (const std::string& Program : Settings.Programs) {
    Programs.push_back(platform::FileNameFromBytes(Program));
    // Pushed in step with Programs, so the same index in both lists stands for the same program
    // when PlanBundle gets them.
    Checks.push_back(Checker.Check(Programs.back()));
  }
  const inspect::TBundlePlan Plan = inspect::PlanBundle(Programs, Checks);
  for (const std::u16string& Note : Plan.Notes) Say(Text(Note));
  if (!Plan.Failures.empty()) {
    for (const std::u16string& Failure : Plan.Failures) Say(Text(Failure));
    Say("nothing copied");
    return kExitFileFailed;
  }
  if (!Plan.Misses.empty()) {
    Say("some imports do not resolve; nothing copied:");
    for (const std::u16string& Miss : Plan.Misses) std::cerr << Text(Miss) << '\n';
    return kExitMissing;
  }
  const std::u16string Folder = platform::FileNameFromBytes(Settings.To);
  // Joins the folder and the file's name, adding a separator only where one is needed: "out" and
  // "a.dll" get one between them, "out/" keeps its own, and an empty folder leaves the bare name.
  const auto TargetOf = [&](const inspect::TBundleFile& File) {
    std::u16string Target = Folder;
    if (!Target.empty() && !platform::IsPathDelimiter(Target.back())) {
      Target += platform::kPathSeparator;
    }
    return Target + File.Name;
  };
  // Every target is checked before anything is copied: a different file in the way stops it.
  std::vector<inspect::TCopyOutcome> Outcomes;
  bool Blocked = false;
  for (const inspect::TBundleFile& File : Plan.Files) {
    // One outcome per planned file, in plan order. The copy loop below reads Outcomes[I] for
    // Plan.Files[I], so this loop must not skip a file.
    Outcomes.push_back(inspect::CheckTarget(File.Source, TargetOf(File)));
    if (Outcomes.back() == inspect::TCopyOutcome::coDifferentThere && !Settings.Force) {
      Say(Text(TargetOf(File)) + " holds a different file (--force replaces it)");
      // The loop goes on after a blocked file, so one run names every file in the way.
      Blocked = true;
    }
  }
  if (Blocked) {
    Say("nothing copied");
    return kExitFileFailed;
  }
  TOutput Out;
  std::string Lines;
  // Placed after the target checks and before the folder is made: --list fails on a blocked target
  // just as a copy would, yet leaves the disk untouched.
  if (Settings.List) {
    for (const inspect::TBundleFile& File : Plan.Files) {
      Lines +=
          Text(File.Name + u" (" + inspect::WordsOf(File.Kind).Text + u") from " + File.Source) +
          '\n';
    }
    Out.Write(Lines);
    Out.Close();
    return StatusAfterOutput(Out, kExitOk);
  }
  std::error_code Error;
  // With the error_code overload a failure comes back in Error instead of as an exception; a
  // folder that already exists is no error.
  std::filesystem::create_directories(platform::NativePath(Folder), Error);
  if (Error) {
    Say(Settings.To + ": cannot be made: " + Error.message());
    return kExitFileFailed;
  }
  int Exit = kExitOk;
  for (std::size_t I = 0; I < Plan.Files.size(); ++I) {
    const inspect::TBundleFile& File = Plan.Files[I];
    const std::u16string What = File.Name + u" (" + inspect::WordsOf(File.Kind).Text + u")";
    if (Outcomes[I] == inspect::TCopyOutcome::coAlreadyThere) {
      Lines += Text(u"already there: " + What) + '\n';
      continue;
    }
    std::u16string Why;
    if (inspect::CopyInto(File.Source, TargetOf(File), Why) == inspect::TCopyOutcome::coFailed) {
      Say(Text(TargetOf(File) + u": cannot be written: " + Why));
      // One failed copy does not stop the rest or undo the earlier ones. The status stays failed
      // to the end, and the files that did get copied are still listed.
      Exit = kExitFileFailed;
      continue;
    }
    Lines += Text(u"copied " + What + u" from " + File.Source) + '\n';
  }
  Out.Write(Lines);
  Out.Close();
  return StatusAfterOutput(Out, Exit);
}

}  // namespace

TRun DefineBundle(CLI::App& Command) {
  // The parser writes into these fields during parsing, after this function has returned. The
  // returned lambda shares ownership, which keeps them alive until the command has run.
  auto Settings = std::make_shared<TBundleSettings>();
  Command
      .add_option("--dll-path", Settings->DllPaths,
                  "A folder to look for DLLs in after the program's own folder (one per use; "
                  "may be given more than once, searched in order)")
      ->check(ExistingFolder());
  Command.add_option("--to", Settings->To, "The folder to copy into (made when absent)")
      ->required();
  Command.add_flag("--list", Settings->List, "Print what would be copied, and copy nothing");
  Command.add_flag("--force", Settings->Force,
                   "Replace a different file of the same name in the folder");
  Command.add_option("PROGRAM", Settings->Programs, "The programs (and DLLs) to bundle")
      ->required();
  return [Settings] { return MakeBundle(*Settings); };
}

}  // namespace lintwell::cli
