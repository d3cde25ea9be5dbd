/*
 * Turns inspections into output in one chosen form and gathers the exit status of the run. The
 * constructor creates the table or JSON writer the form needs, or neither for text; Add then
 * reports any failure, writes the file in that form and optionally saves it. Finish must be called
 * once after the last Add, while the TOutput is still open. FExit only ever moves from zero to
 * failure, so one bad file marks the whole run however many succeed after it.
 */
#include "cli/ListingWriter.h"

#include <iostream>

#include "cli/ExitStatus.h"
#include "cli/JsonReport.h"
#include "cli/JsonWriter.h"
#include "cli/SaveListing.h"
#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "inspect/ListingTable.h"
#include "platform/FileMapping.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

using platform::Utf16ToUtf8;

void ReportFailure(std::string_view File, const std::string& Why) {
  std::cerr << "lintwell-cli: " << File << ": " << Why << '\n';
}

void AppendFileHeader(std::string& Out, std::string_view Path) {
  Out += "==> ";
  Out += Path;
  Out += " <==\n";
}

std::optional<inspect::TTableFormat> TableFormatOf(TFormat Format) {
  if (Format == TFormat::fmTsv) return inspect::TTableFormat::tfTsv;
  if (Format == TFormat::fmCsv) return inspect::TTableFormat::tfCsv;
  return std::nullopt;
}

// The tests run in order of precedence: with JsonLines set and Word "csv" the result is
// fmJsonLines. A word that is neither "tsv" nor "csv" falls through to text.
TFormat FormatOf(bool Json, bool JsonLines, std::string_view Word) {
  return JsonLines       ? TFormat::fmJsonLines
         : Json          ? TFormat::fmJson
         : Word == "tsv" ? TFormat::fmTsv
         : Word == "csv" ? TFormat::fmCsv
                         : TFormat::fmText;
}

// WriteTable and WriteJson use FTable and FJson without checking them, so the forms tested here
// must match the cases of the switch in Add. Out is kept by reference and must outlive the writer.
TListingWriter::TListingWriter(inspect::TInspectMode Mode, const TListingForm& Form, TOutput& Out)
    : FMode(Mode), FForm(Form), FOut(Out) {
  if (const std::optional<inspect::TTableFormat> Table = TableFormatOf(Form.Format)) {
    FTable.emplace(*Table, Form.Headers, Out);
  }
  if (Form.Format == TFormat::fmJson || Form.Format == TFormat::fmJsonLines) {
    FJson.emplace(ModeName(Mode), Form.Format == TFormat::fmJsonLines, Out);
  }
}

void TListingWriter::Add(std::string_view Path, const std::u16string& Name,
                         const inspect::TInspection& Inspection) {
  const bool Listed = Inspection.Outcome == inspect::TInspectionOutcome::ioListed;
  if (!Listed) {
    std::string Why = Utf16ToUtf8(Inspection.Failure);
    // A folder given on the command line is listed with -r.
    if (Inspection.Failure == platform::kIsAFolder) Why += " (-r lists the PE files under it)";
    ReportFailure(Path, Why);
    FExit = kExitFileFailed;
  }
  // Runs for failed files too: JSON gets a record and text gets its header, if headers are on,
  // even when there is nothing to list.
  switch (FForm.Format) {
    case TFormat::fmJson:
    case TFormat::fmJsonLines:
      WriteJson(Path, Inspection);
      break;
    case TFormat::fmText:
      WriteText(Path, Inspection, Listed);
      break;
    case TFormat::fmTsv:
    case TFormat::fmCsv:
      WriteTable(Path, Inspection);
      break;
  }
  // What was written may hold zeros of a file cut shorter meanwhile: it is not its listing.
  if (Listed && inspect::ChangedSinceListed(Inspection)) {
    ReportFailure(Path, "the file changed while it was read");
    FExit = kExitFileFailed;
    // Leaving here also skips the save, so a listing in doubt is not kept as a file.
    return;
  }
  // SaveListing prints its own reason, so only the status is set here. An empty listing returns
  // true and does not fail the run.
  if (FForm.Save && Listed && !SaveListing(Path, Name, FMode, Inspection)) {
    FExit = kExitFileFailed;
  }
}

void TListingWriter::Finish() {
  // The table made from no inspection serves only for its columns: the table writer prints the
  // header if none has gone out yet, and no rows.
  if (FTable) FTable->Finish(*inspect::MakeListingTable(nullptr, FMode));
  if (FJson) FJson->Finish();
}

void TListingWriter::WriteJson(std::string_view Path, const inspect::TInspection& Inspection) {
  // The document is written a file at a time: what was listed before a failure is out.
  WriteFileReport(FJson->BeginFile(), Path, Inspection);
  FJson->EndFile();
}

void TListingWriter::WriteTable(std::string_view Path, const inspect::TInspection& Inspection) {
  // The table reads the inspection, which the caller keeps until the next file.
  const std::shared_ptr<const inspect::TInspection> Kept(std::shared_ptr<const void>(),
                                                         &Inspection);
  // Kept owns nothing, so dropping it does not delete the caller's object, and it is good only
  // while that object lives.
  FTable->Add(Path, *inspect::MakeListingTable(Kept, FMode));
}

void TListingWriter::WriteText(std::string_view Path, const inspect::TInspection& Inspection,
                               bool Listed) {
  std::string Out;
  if (FForm.Headers) AppendFileHeader(Out, Path);
  // Written a block at a time: a huge listing never needs a second copy of itself.
  constexpr std::size_t kBlock = 1 << 20;
  std::u16string Line;
  for (const inspect::TListedEntry& Entry : Inspection.Entries) {
    Line.clear();
    Entry.AppendText(Line);
    AppendTextLine(Out, Line);
    Out += '\n';
    // Checked after a whole entry, so a block can exceed 1048576 bytes by up to the length of its
    // last line, and no line is split between blocks.
    if (Out.size() >= kBlock) {
      // The failure stays recorded in FOut, where ListFiles sees it and stops, so no result is
      // needed from here.
      if (!FOut.Write(Out)) return;
      Out.clear();
    }
  }
  if (const std::u16string Note = inspect::EcViewNote(Inspection, FMode); !Note.empty()) {
    Out += Utf16ToUtf8(Note);
    Out += Inspection.EcView != nullptr ? " (--view ec lists it)\n" : "\n";
  }
  // A failed file gets no count line, which could pass for a real listing of zero entries.
  if (FForm.Count && Listed) {
    Out += Utf16ToUtf8(inspect::FormatCount(Inspection.StatusFormat, Inspection.Entries.size()));
    Out += '\n';
  }
  FOut.Write(Out);
}

}  // namespace lintwell::cli
