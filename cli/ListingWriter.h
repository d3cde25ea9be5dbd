#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cli/JsonDocument.h"
#include "cli/TableWriter.h"
#include "inspect/FileListing.h"

namespace lintwell::cli {

class TOutput;

// The forms a listing is written in: lines of text, one JSON document, one JSON object a line,
// one table of tab- or comma-separated values.
enum class TFormat { fmText, fmJson, fmJsonLines, fmTsv, fmCsv };

// How the listings of a run are written.
struct TListingForm {
  TFormat Format = TFormat::fmText;
  // Text: each listing goes under a "==> name <==" line (more than one file may be listed);
  // a table: its rows get a first "File" column.
  bool Headers = false;
  // Text: the count line after each listing.
  bool Count = false;
  // Also saves each listing as a list file (see SaveListing).
  bool Save = false;
};

// Writes each file's listing as it is done, in the chosen form, and keeps the exit status.
class TListingWriter {
 public:
  TListingWriter(inspect::TInspectMode Mode, const TListingForm& Form, TOutput& Out);

  // Reports one file; Path is the name as given (bytes), Name the one it was opened by.
  void Add(std::string_view Path, const std::u16string& Name,
           const inspect::TInspection& Inspection);

  // Ends the JSON document; writes a table's header if no file came.
  void Finish();

  int Exit() const { return FExit; }

 private:
  void WriteJson(std::string_view Path, const inspect::TInspection& Inspection);
  void WriteText(std::string_view Path, const inspect::TInspection& Inspection, bool Listed);
  void WriteTable(std::string_view Path, const inspect::TInspection& Inspection);

  inspect::TInspectMode FMode;
  TListingForm FForm;
  TOutput& FOut;
  std::optional<TTableWriter> FTable;
  std::optional<TJsonDocument> FJson;
  int FExit = 0;
};

// Tells on standard error why File could not be listed (or saved, or checked).
void ReportFailure(std::string_view File, const std::string& Why);

// The line a file's text output goes under when a run may give several: "==> File <==".
void AppendFileHeader(std::string& Out, std::string_view Path);

// The form the options ask for: --json-lines, --json, else --format's word (text, tsv, csv).
TFormat FormatOf(bool Json, bool JsonLines, std::string_view Word);
// The table a form is, if it is one.
std::optional<inspect::TTableFormat> TableFormatOf(TFormat Format);

}  // namespace lintwell::cli
