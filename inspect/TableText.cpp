#include "inspect/ListingTable.h"

namespace lintwell::inspect {

namespace {

// A tab-separated cell: tabs and line breaks become spaces.
void AppendTsvCell(std::u16string& Out, std::u16string_view Cell) {
  for (const char16_t C : Cell) Out += (C == u'\t' || C == u'\r' || C == u'\n') ? u' ' : C;
}

// A comma-separated cell, quoted when it holds a comma, a quote or a line break; quotes doubled.
void AppendCsvCell(std::u16string& Out, std::u16string_view Cell) {
  if (Cell.find_first_of(u",\"\r\n") == std::u16string_view::npos) {
    Out += Cell;
    return;
  }
  Out += u'"';
  for (const char16_t C : Cell) {
    if (C == u'"') Out += u'"';
    Out += C;
  }
  Out += u'"';
}

}  // namespace

std::u16string TableText(const TListingTable& Table, const std::vector<std::size_t>& Rows,
                         TTableFormat Format) {
  const bool Csv = Format == TTableFormat::tfCsv;
  const char16_t Separator = Csv ? u',' : u'\t';
  const std::u16string_view LineEnd = Csv ? u"\r\n" : u"\n";
  const auto AppendCell = [Csv](std::u16string& Out, std::u16string_view Cell) {
    if (Csv) {
      AppendCsvCell(Out, Cell);
    } else {
      AppendTsvCell(Out, Cell);
    }
  };
  std::u16string Out;
  const std::vector<TColumnInfo>& Columns = Table.Columns();
  for (std::size_t C = 0; C < Columns.size(); ++C) {
    if (C > 0) Out += Separator;
    AppendCell(Out, Columns[C].Title);
  }
  Out += LineEnd;
  for (const std::size_t Row : Rows) {
    for (std::size_t C = 0; C < Columns.size(); ++C) {
      if (C > 0) Out += Separator;
      AppendCell(Out, Table.Cell(Row, C));
    }
    Out += LineEnd;
  }
  return Out;
}

}  // namespace lintwell::inspect
