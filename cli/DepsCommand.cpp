/*
 * Checks whether PE files would load and reports the result as text, a table or JSON. DefineDeps
 * binds the options and returns a callable around CheckFiles, which sets up one load-tree checker
 * and walks the files given. Each file's check goes straight to a TDepsWriter, which picks the
 * output form once, writes the check and keeps the exit status for the run. After the walk the
 * writer must be finished before the output is closed, and the output closed before the status is
 * worked out.
 */
#include "cli/DepsCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/DepsReport.h"
#include "cli/ExitStatus.h"
#include "cli/FileWalk.h"
#include "cli/FormatOption.h"
#include "cli/JsonDocument.h"
#include "cli/ListingWriter.h"
#include "cli/OptionRules.h"
#include "cli/StandardOutput.h"
#include "cli/TableWriter.h"
#include "cli/TextLine.h"
#include "cli/ViewOption.h"
#include "inspect/ListingTable.h"
#include "inspect/LoadTree.h"
#include "inspect/LoadTreeText.h"
#include "inspect/SystemChoice.h"
#include "platform/FileMapping.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

namespace {

// Filled by the parser, then read-only. Format starts as "text", so a run without any format
// option gets the tree report.
struct TDepsSettings {
  std::vector<std::string> Files;
  std::vector<std::string> DllPaths;
  std::vector<std::string> Systems;
  bool Missing = false;
  bool Json = false;
  bool JsonLines = false;
  bool Recursive = false;
  std::string Format = "text";
  std::string View;
};

// With --missing a table keeps only the rows that say what is missing.
bool SaysWhatIsMissing(const inspect::TListingTable& Table, std::size_t Row) {
  const std::vector<inspect::TColumnInfo>& Columns = Table.Columns();
  for (std::size_t C = 0; C < Columns.size(); ++C) {
    // The first column of this kind decides; a table without one has no row to keep.
    if (Columns[C].Column == inspect::TTableColumn::tcMissing) return !Table.Cell(Row, C).empty();
  }
  return false;
}

// Writes each file's check as it is done and keeps the exit status.
class TDepsWriter {
 public:
  // Several says whether more than one file may be reported, which changes the layout of both the
  // text and the table. The output form is settled here, so Add only tests which writer exists.
  TDepsWriter(const TDepsSettings& Settings, bool Several, TOutput& Out,
              const inspect::TSystemDescription& System)
      : FSettings(Settings),
        FSeveral(Several),
        FView(ViewChoice(Settings.View)),
        FOut(Out),
        FSystem(System) {
    const TFormat Format = FormatOf(Settings.Json, Settings.JsonLines, Settings.Format);
    if (const std::optional<inspect::TTableFormat> Table = TableFormatOf(Format)) {
      FTable.emplace(*Table, Several, Out);
    } else if (Format == TFormat::fmJson || Format == TFormat::fmJsonLines) {
      FJson.emplace("deps", Format == TFormat::fmJsonLines, Out);
    }
  }

  // Check is only borrowed for the length of the call. The table comes first, then JSON, then the
  // lines of --missing, then the full text, so --missing picks a form of its own only when the
  // output is text.
  void Add(std::string_view Path, const inspect::TLoadCheck& Check) {
    if (!Check.Checked) {
      ReportFailure(Path, platform::Utf16ToUtf8(Check.Failure));
      // Set without looking at the earlier value, while kExitMissing below replaces only kExitOk.
      // A file with misses, an unreadable one and another with misses therefore give 2, then 1,
      // then still 1.
      FExit = kExitFileFailed;
    } else if (!Check.Loads() && FExit == kExitOk) {
      FExit = kExitMissing;
    }
    if (FTable) {
      // The aliasing constructor makes a shared pointer that owns nothing and merely points at
      // Check, which avoids a copy of the whole tree. It must not be kept beyond this call, since
      // the caller's object goes away.
      const std::shared_ptr<const inspect::TLoadCheck> Kept(std::shared_ptr<const void>(), &Check);
      FTable->Add(Path, *inspect::MakeDependencyTable(Kept),
                  FSettings.Missing ? SaysWhatIsMissing : nullptr);
    } else if (FJson) {
      WriteDepsReport(FJson->BeginFile(), Path, Check, FSystem);
      FJson->EndFile();
    } else if (FSettings.Missing) {
      WriteLines(inspect::MissingLines(Check));
    } else if (Check.Checked) {
      // A file that could not be checked does not get here: ReportFailure has already told of it,
      // and the text report leaves it out.
      std::string Text;
      // The report's first line names the system that answered.
      if (!FSystemNamed) {
        AppendTextLine(Text, inspect::CheckedAgainstLine(FSystem));
        Text += '\n';
        // Set once for the writer, so the system line stands above the first file checked and is
        // not repeated for the others.
        FSystemNamed = true;
      }
      if (FSeveral) AppendFileHeader(Text, Path);
      FOut.Write(Text);
      // One file: the tree, indented; several: each tree's modules in the order met.
      WriteLines(inspect::ModuleLines(Check, !FSeveral));
      // An ARM64X file checked by default: its native view; the EC view is a check of its own.
      if (FView == inspect::TViewChoice::vcDefault && Check.Machine == reader::TMachine::maArm64X) {
        WriteLines({u"EC view (x64 and ARM64EC processes): --view ec checks it"});
      }
      WriteLines(inspect::UnresolvedLines(Check));
      WriteLines(inspect::OutsideWindowsLines(Check));
    }
  }

  // To be called once, after the last Add and before the output is closed, as both writers may
  // still have text to put out.
  void Finish() {
    if (FTable) FTable->Finish(*inspect::MakeDependencyTable(nullptr));
    if (FJson) FJson->Finish();
  }

  int Exit() const { return FExit; }

 private:
  // Joins the lines into one string first, so a whole section costs a single write.
  void WriteLines(const std::vector<std::u16string>& Lines) {
    std::string Text;
    for (const std::u16string& Line : Lines) {
      AppendTextLine(Text, Line);
      Text += '\n';
    }
    FOut.Write(Text);
  }

  // The settings, the output and the system description are held by reference: whatever the
  // constructor was given must outlive the writer.
  const TDepsSettings& FSettings;
  bool FSeveral;
  inspect::TViewChoice FView;
  TOutput& FOut;
  // At most one of these two is set, by the constructor; with both empty the report is plain text.
  std::optional<TTableWriter> FTable;
  std::optional<TJsonDocument> FJson;
  const inspect::TSystemDescription& FSystem;
  bool FSystemNamed = false;
  int FExit = kExitOk;
};

// Returns the exit status of the whole run. An unreadable file does not end the walk; it is
// reported and the next one is checked.
int CheckFiles(const TDepsSettings& Settings) {
  inspect::TLoadTreeOptions Options = inspect::TLoadTreeOptions::Default();
  // The report names modules and misses; the functions on each edge are the viewer's.
  Options.EdgeFunctions = false;
  for (const std::string& Folder : Settings.DllPaths) {
    Options.DllPaths.push_back(platform::FileNameFromBytes(Folder));
  }
  if (!Settings.Systems.empty()) {
    std::vector<std::u16string> Choices;
    for (const std::string& Choice : Settings.Systems) {
      Choices.push_back(platform::FileNameFromBytes(Choice));
    }
    // Choices keep the order of the command line, because the system given first is searched
    // first.
    inspect::ChooseSystem(Choices, Options);
  } else {
    inspect::ChooseDefaultSystem(Options);
  }
  // One checker for the run: every DLL is read once, whichever files pull it in. Its caches are
  // left to the process's exit, which takes them back at once (taking them apart cost a tenth
  // of a whole folder's check).
  static std::optional<inspect::TLoadTreeChecker> Kept;
  // Options is moved away here, so every change to it has to come before this line.
  inspect::TLoadTreeChecker& Checker = Kept.emplace(std::move(Options));
  const inspect::TViewChoice View = ViewChoice(Settings.View);
  TOutput Out;
  // Whether several files may come is asked before the walk, since the layout of the very first
  // one already depends on it.
  TDepsWriter Writer(Settings, MayGiveSeveral(Settings.Files, Settings.Recursive), Out,
                     Checker.System());
  // Files under a folder that are not PE images.
  std::size_t PassedOver = 0;
  TWalkVisitor Visitor;
  Visitor.Visit = [&](const TWalkedFile& File) {
    if (File.Kind == TWalkedFile::TKind::wkStandardInput) {
      inspect::TLoadCheck Piped;
      // A check filled in by hand carries the message to Add, so piped input is reported in the
      // chosen output form like any other failure.
      Piped.Status = reader::TPeImageStatus::stError;
      Piped.Failure = u"standard input has no folder to look for its DLLs in: name the file";
      Writer.Add(File.Path, Piped);
      // Turns false once the output has failed: with nowhere to write, further checks would be
      // wasted work.
      return !Out.Failed();
    }
    const inspect::TLoadCheck Check = Checker.Check(File.Name, View);
    // Under a folder, files that are not PE images are passed over, and counted.
    if (File.Kind != TWalkedFile::TKind::wkUnderFolder ||
        Check.Status != reader::TPeImageStatus::stNotPE) {
      // A file named on the command line reaches this even when it is not a PE image, so it is not
      // dropped in silence; only files met under a folder are.
      Writer.Add(File.Path, Check);
    } else {
      ++PassedOver;
    }
    return !Out.Failed();
  };
  // For paths the walk could not open. The system's error code is turned into words and then takes
  // the same way through Add.
  Visitor.Unreadable = [&](const std::string& Path, const std::u16string&, int Code) {
    inspect::TLoadCheck Unreadable;
    Unreadable.Status = reader::TPeImageStatus::stError;
    Unreadable.Failure = platform::DescribeOpenError(Code);
    Writer.Add(Path, Unreadable);
    return !Out.Failed();
  };
  WalkFiles(Settings.Files, Settings.Recursive, Visitor);
  Writer.Finish();
  Out.Close();
  // Written to standard error after the output is closed, so the count never lands inside a table
  // or JSON. It does not affect the exit status.
  if (PassedOver > 0) {
    std::cerr << "lintwell-cli: passed over " << PassedOver
              << (PassedOver == 1 ? " file that is not a PE image\n"
                                  : " files that are not PE images\n");
  }
  return StatusAfterOutput(Out, Writer.Exit());
}

}  // namespace

TRun DefineDeps(CLI::App& Command) {
  // Owned jointly with the returned lambda: the options write into it while parsing, and
  // CheckFiles reads it later.
  auto Settings = std::make_shared<TDepsSettings>();
  Command
      .add_option("--dll-path", Settings->DllPaths,
                  "A folder to look for DLLs in after the file's own folder and before the "
                  "system folder (one per use; may be given more than once, searched in order)")
      ->check(ExistingFolder());
  Command
      .add_option("--system", Settings->Systems,
                  "Check against the system DLLs in DIR (a copy of a Windows folder: its "
                  "System32 and SysWOW64; or one folder for both widths) instead of the "
                  "system's own; import-libraries: against what the mingw-w64 import libraries "
                  "declare (one per use; given twice, the first is searched first)")
      ->check(ExistingFolder() | CLI::IsMember({"import-libraries"}));
  Command.add_flag("--missing", Settings->Missing,
                   "Print only the imports that do not resolve, one a line (a table: only the "
                   "rows that say what is missing)");
  // The option pointers are kept so that --json-lines can exclude --json and AddFormatOption can
  // be told of both.
  CLI::Option* Json = Command.add_flag(
      "--json", Settings->Json, "Print one JSON document with each file's modules and misses");
  CLI::Option* JsonLines =
      Command
          .add_flag("--json-lines", Settings->JsonLines,
                    "Print one JSON object per file, a line each, as each file is done")
          ->excludes(Json);
  AddFormatOption(Command, Settings->Format, {Json, JsonLines},
                  "text: the tree and the unresolved imports; tsv, csv: a table of each module "
                  "(where it was found, how) and each unresolved import, a header first");
  Command.add_flag("--recursive,-r", Settings->Recursive,
                   "Check every PE file under a folder given (other files are passed over)");
  AddViewOption(Command, Settings->View);
  Command.add_option("FILE", Settings->Files, "PE files to check")->required();
  return [Settings] { return CheckFiles(*Settings); };
}

}  // namespace lintwell::cli
