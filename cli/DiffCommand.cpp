/*
 * Compares the exports or imports of two files and prints the changes as text or as one JSON
 * document. DefineDiff binds the options and returns a callable around RunDiff, which inspects
 * both files, has them compared and maps the outcome to an exit status. Failures and notes go to
 * standard error before any of the report is written. The report is written even when a file could
 * not be read, but the status then says so.
 */
#include "cli/DiffCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "cli/DiffJson.h"
#include "cli/ExitStatus.h"
#include "cli/JsonWriter.h"
#include "cli/ListingWriter.h"
#include "cli/NamedFile.h"
#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "cli/ViewOption.h"
#include "inspect/ChangeLines.h"
#include "inspect/ListingDiff.h"
#include "inspect/ReadableNames.h"
#include "platform/CommandLine.h"
#include "platform/Utf8.h"
#include "reader/PeImageWords.h"

namespace lintwell::cli {

namespace {

// Exit status of a comparison made: nothing changed, only changes programs linked against OLD
// survive (for imports: NEW needs nothing OLD did not), a change that breaks them.
constexpr int kExitIdentical = 0;
constexpr int kExitCompatible = 2;
// Differs from the usage and file-failure statuses, so a script can tell a breaking change from a
// comparison that was never made.
constexpr int kExitBreaking = 4;

struct TDiffSettings {
  std::string Old;
  std::string New;
  std::string View;
  bool Imports = false;
  bool Json = false;
  bool ByName = false;
};

std::string WidthText(reader::TPeTarget Target) {
  return platform::Utf16ToUtf8(reader::WordsOf(Target).Text);
}

int RunDiff(const TDiffSettings& Settings) {
  const inspect::TInspectMode Mode =
      Settings.Imports ? inspect::TInspectMode::imImports : inspect::TInspectMode::imExports;
  // Kept to the end: the process ends without taking it apart.
  static inspect::TListingDiff Diff;
  // Standard input can be read to its end only once, so a second "-" would find nothing left. One
  // "-" on either side is fine.
  if (Settings.Old == "-" && Settings.New == "-") {
    std::cerr << "lintwell-cli: OLD and NEW cannot both be standard input\n";
    return kExitUsage;
  }
  const inspect::TViewChoice View = ViewChoice(Settings.View);
  // The two inspections are arguments of one call, and C++ does not fix which is evaluated first;
  // neither may rely on the other having run.
  Diff = inspect::DiffInspections(
      InspectNamed(Settings.Old, Mode, inspect::ReadableNameOptions(), View),
      InspectNamed(Settings.New, Mode, inspect::ReadableNameOptions(), View), Mode,
      Settings.ByName);
  int Exit = kExitIdentical;
  // Goes over both files without stopping at the first failure, so two unreadable files give two
  // messages. Pointers in the pairs avoid copying the inspections.
  for (const auto& [Path, Inspection] :
       {std::pair{&Settings.Old, &Diff.Old}, std::pair{&Settings.New, &Diff.New}}) {
    if (Inspection->Outcome != inspect::TInspectionOutcome::ioListed) {
      ReportFailure(*Path, platform::Utf16ToUtf8(Inspection->Failure));
      Exit = kExitFileFailed;
    }
  }
  if (!Diff.Failure.empty()) {
    std::cerr << "lintwell-cli: " << Settings.Old << " and " << Settings.New << ": "
              << platform::Utf16ToUtf8(Diff.Failure) << '\n';
    Exit = kExitFileFailed;
  }
  // The first two outcomes leave Exit as it is: still identical, or the failure set above.
  switch (Diff.Outcome()) {
    case inspect::TDiffOutcome::doIdentical:
    case inspect::TDiffOutcome::doUnreadable:
      break;
    case inspect::TDiffOutcome::doCompatible:
      Exit = kExitCompatible;
      break;
    case inspect::TDiffOutcome::doBreaking:
      Exit = kExitBreaking;
      break;
  }
  // At most one note is printed. A difference in width is named first; the machines are compared
  // only when the widths agree, as for two 64-bit files built for different processors.
  if (Exit != kExitFileFailed && Diff.Old.Target != Diff.New.Target) {
    // Compared all the same: a port to the other width keeps the names it exports.
    std::cerr << "lintwell-cli: note: " << Settings.Old << " is " << WidthText(Diff.Old.Target)
              << ", " << Settings.New << " " << WidthText(Diff.New.Target) << '\n';
  } else if (Exit != kExitFileFailed && Diff.Old.Machine != Diff.New.Machine) {
    std::cerr << "lintwell-cli: note: " << Settings.Old << " is "
              << reader::MachineName(Diff.Old.Machine) << ", " << Settings.New << " "
              << reader::MachineName(Diff.New.Machine) << '\n';
  }
  TOutput Out;
  if (Settings.Json) {
    TJsonWriter Json(2, &Out);
    WriteDiffReport(Json, Settings.Old, Settings.New, Diff);
    // Flushed before the line end is written directly to Out, or the line end could overtake text
    // still held by the JSON writer.
    Json.Flush();
    Out.Write("\n");
  } else {
    std::string Text;
    for (const inspect::TChange& Change : Diff.Changes) {
      AppendTextLine(Text, inspect::ChangeLine(Change));
      Text += '\n';
      // Text is passed on once it reaches 1 MiB (1 << 20 is 1,048,576 bytes), so a long comparison
      // is not held whole. The test follows a complete line, so a piece may run slightly over.
      if (Text.size() >= (1u << 20)) {
        if (!Out.Write(Text)) break;
        Text.clear();
      }
    }
    // The summary covers all the changes, not just those still in Text. Without changes nothing is
    // printed, and the exit status alone gives the answer.
    if (!Diff.Changes.empty()) {
      AppendTextLine(Text, inspect::DiffSummary(Diff.Changes));
      Text += '\n';
    }
    Out.Write(Text);
  }
  Out.Close();
  return StatusAfterOutput(Out, Exit);
}

}  // namespace

TRun DefineDiff(CLI::App& Command) {
  // Kept alive by the returned lambda, since parsing fills it and RunDiff reads it after this
  // function has returned.
  auto Settings = std::make_shared<TDiffSettings>();
  Command.add_flag("--imports", Settings->Imports,
                   "Compare the imports instead: what NEW needs that OLD did not, and the reverse");
  Command.add_flag("--json", Settings->Json, "Print one JSON document with every change");
  Command.add_flag("--by-name", Settings->ByName,
                   "Programs link by name: an export that keeps its name at another ordinal is "
                   "a compatible change (without it, a move breaks)");
  AddViewOption(Command, Settings->View);
  Command
      .add_option("OLD", Settings->Old, "The earlier version of the file (\"-\": standard input)")
      ->required();
  Command.add_option("NEW", Settings->New, "The later version (\"-\": standard input)")->required();
  return [Settings] { return RunDiff(*Settings); };
}

}  // namespace lintwell::cli
