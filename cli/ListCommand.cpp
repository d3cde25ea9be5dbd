/*
 * Sets up the two listing commands and runs them. Defining a command binds its options to a shared
 * settings object and returns a callable; parsing fills the settings, and only then may the
 * callable run. The run walks the named files through two callbacks, each of which puts one
 * inspection in Settings.Last and hands it to a single TListingWriter, which writes to a single
 * TOutput. At the end the writer finishes, the output is closed and the exit status is worked out,
 * in that order.
 */
#include "cli/ListCommand.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/FileWalk.h"
#include "cli/FormatOption.h"
#include "cli/ListingWriter.h"
#include "cli/StandardOutput.h"
#include "cli/ViewOption.h"
#include "inspect/FileListing.h"
#include "platform/FileMapping.h"

namespace lintwell::cli {

namespace {

// The parser writes into these fields through references taken when the options are defined, so
// the object must stay at one address until the run is over.
struct TListSettings {
  std::vector<std::string> Files;
  bool NoUnmangle = false;
  bool NoForwarders = false;
  bool Count = false;
  bool Save = false;
  bool Json = false;
  bool JsonLines = false;
  bool Recursive = false;
  std::string Format = "text";
  std::string View;
  // The last file's listing: the process ends without taking it apart.
  std::optional<inspect::TInspection> Last;
};

int ListFiles(inspect::TInspectMode Mode, TListSettings& Settings) {
  inspect::TRunOptions Options;
  Options.SetResolveMangledNames(!Settings.NoUnmangle);
  Options.SetIdentifyForwarders(!Settings.NoForwarders);
  const inspect::TViewChoice View = ViewChoice(Settings.View);
  TListingForm Form;
  Form.Format = FormatOf(Settings.Json, Settings.JsonLines, Settings.Format);
  // Settled before any file is read, because the first text header or the table's File column is
  // written before it is known whether a second file follows.
  Form.Headers = MayGiveSeveral(Settings.Files, Settings.Recursive);
  Form.Count = Settings.Count;
  Form.Save = Settings.Save;
  TOutput Out;
  TListingWriter Writer(Mode, Form, Out);
  std::optional<inspect::TInspection>& Last = Settings.Last;
  // One search for the libraries that name imports by ordinal, for the whole run: each folder
  // is read once, whatever number of files look there.
  platform::TFileSearchSession LibrarySearch;
  // Files under a folder that are not PE images, passed over without a word.
  std::size_t PassedOver = 0;
  // The callbacks capture this function's locals by reference, so the visitor must not be used
  // after ListFiles returns.
  TWalkVisitor Visitor;
  Visitor.Visit = [&](const TWalkedFile& File) {
    // The previous listing is let go before the next is made.
    Last.reset();
    if (File.Kind == TWalkedFile::TKind::wkStandardInput) {
      Writer.Add(File.Path, File.Name,
                 Last.emplace(inspect::InspectStandardInput(Mode, Options,
                                                            platform::kStandardInputLimit, View)));
      // Turns false once a write has failed, since nothing listed after that would be written.
      return !Out.Failed();
    }
    const inspect::TInspection& Inspection =
        Last.emplace(inspect::Inspect(File.Name, Mode, Options, &LibrarySearch, View));
    // Only a file found under a folder may be passed over. One the user named goes to the writer
    // whatever its status, so it never drops out silently.
    if (File.Kind == TWalkedFile::TKind::wkUnderFolder &&
        Inspection.Status == reader::TPeImageStatus::stNotPE) {
      ++PassedOver;
    } else {
      Writer.Add(File.Path, File.Name, Inspection);
    }
    return !Out.Failed();
  };
  Visitor.Unreadable = [&](const std::string& Path, const std::u16string& Name, int Code) {
    Last.reset();
    // An inspection with no entries, only a status and a reason, lets the writer treat a file that
    // could not be opened like any other failure; in the JSON forms it still gets its own record.
    inspect::TInspection& Unreadable = Last.emplace();
    Unreadable.Status = reader::TPeImageStatus::stError;
    Unreadable.Failure = platform::DescribeOpenError(Code);
    Writer.Add(Path, Name, Unreadable);
    return !Out.Failed();
  };
  WalkFiles(Settings.Files, Settings.Recursive, Visitor);
  // Finish may still write the end of the JSON or a lone table header, so it has to come before
  // Close.
  Writer.Finish();
  Out.Close();
  // Goes to standard error to keep the listing on standard output parseable, and leaves the exit
  // status alone.
  if (PassedOver > 0) {
    std::cerr << "lintwell-cli: passed over " << PassedOver
              << (PassedOver == 1 ? " file that is not a PE image\n"
                                  : " files that are not PE images\n");
  }
  return StatusAfterOutput(Out, Writer.Exit());
}

TRun DefineListing(CLI::App& Command, inspect::TInspectMode Mode) {
  // Shared because the settings must outlive this function: the options keep references to the
  // fields, and the returned callable holds the copy of the pointer that keeps them alive.
  auto Settings = std::make_shared<TListSettings>();
  Command.add_flag("--no-unmangle", Settings->NoUnmangle, "Show mangled names as stored");
  Command.add_flag("--no-forwarders", Settings->NoForwarders, "Leave out forwarder notes");
  Command.add_flag("--count", Settings->Count, "Add the count line after each listing");
  Command.add_flag("--save", Settings->Save,
                   "Also write each listing to the Logs folder beside the program (in the "
                   "user's data folder when that cannot be written) and tell where");
  CLI::Option* Json = Command.add_flag(
      "--json", Settings->Json, "Print one JSON document with every entry and what is known of it");
  CLI::Option* JsonLines =
      Command
          .add_flag("--json-lines", Settings->JsonLines,
                    "Print one JSON object per file, a line each, as each file is done")
          ->excludes(Json);
  AddFormatOption(Command, Settings->Format, {Json, JsonLines},
                  "text: the listing's lines; tsv, csv: a table of every entry, the left-out "
                  "ones too, with its ordinal, signature, RVA, hint and more, a header first");
  AddViewOption(Command, Settings->View);
  Command.add_flag("--recursive,-r", Settings->Recursive,
                   "List every PE file under a folder given (other files are passed over)");
  Command.add_option("FILE", Settings->Files, "PE files to read (\"-\": standard input)")
      ->required();
  return [Settings, Mode] { return ListFiles(Mode, *Settings); };
}

}  // namespace

TRun DefineExports(CLI::App& Command) {
  return DefineListing(Command, inspect::TInspectMode::imExports);
}

TRun DefineImports(CLI::App& Command) {
  return DefineListing(Command, inspect::TInspectMode::imImports);
}

}  // namespace lintwell::cli
