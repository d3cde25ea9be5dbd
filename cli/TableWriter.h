#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::cli {

class TOutput;

// Writes the tables of a run as one tab- or comma-separated table in UTF-8: one header line,
// then each file's rows as they come, with the file as given in a first "File" column when the
// run may give more than one file.
class TTableWriter {
 public:
  TTableWriter(inspect::TTableFormat Format, bool FileColumn, TOutput& Out)
      : FFormat(Format), FFileColumn(FileColumn), FOut(Out) {}

  // Writes the header before the first table, then the rows of Table that Keep lets through
  // (every row without it).
  void Add(std::string_view Path, const inspect::TListingTable& Table,
           bool (*Keep)(const inspect::TListingTable&, std::size_t) = nullptr);
  // Writes the header when no table came (the columns of Empty).
  void Finish(const inspect::TListingTable& Empty);

 private:
  void WriteHeader(const inspect::TListingTable& Table);
  // Writes the lines gathered in UTF-8 and empties them; false once output failed.
  bool WriteLines();

  inspect::TTableFormat FFormat;
  bool FFileColumn;
  TOutput& FOut;
  bool FHeaderWritten = false;
  std::u16string FLines;
  std::string FBytes;
};

}  // namespace lintwell::cli
