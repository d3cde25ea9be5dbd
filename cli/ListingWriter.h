#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
  void WriteJsonLine(std::string_view Path, const inspect::TInspection& Inspection);
  void WriteText(std::string_view Path, const inspect::TInspection& Inspection, bool Listed);
  void WriteTable(std::string_view Path, const inspect::TInspection& Inspection);

  inspect::TInspectMode FMode;
  TListingForm FForm;
  TOutput& FOut;
  std::optional<TTableWriter> FTable;
  std::size_t FFiles = 0;
  int FExit = 0;
};

// Tells on standard error why File could not be listed (or saved).
void ReportFailure(std::string_view File, const std::string& Why);

}  // namespace lintwell::cli
