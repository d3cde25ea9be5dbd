#include "inspect/TableLines.h"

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

// Writes one line: the leading cells, then Count cells that CellAt gives.
template <typename TCellAt>
void AppendLine(std::u16string& Out, TTableFormat Format,
                const std::vector<std::u16string_view>& Leading, std::size_t Count,
                TCellAt&& CellAt) {
  const bool Csv = Format == TTableFormat::tfCsv;
  bool First = true;
  const auto Append = [&](std::u16string_view Cell) {
    if (!First) Out += Csv ? u',' : u'\t';
    First = false;
    if (Csv) {
      AppendCsvCell(Out, Cell);
    } else {
      AppendTsvCell(Out, Cell);
    }
  };
  for (const std::u16string_view Cell : Leading) Append(Cell);
  for (std::size_t C = 0; C < Count; ++C) Append(CellAt(C));
  Out += Csv ? u"\r\n" : u"\n";
}

}  // namespace

void AppendHeaderLine(std::u16string& Out, const TListingTable& Table, TTableFormat Format,
                      const std::vector<std::u16string_view>& Leading) {
  const std::vector<TColumnInfo>& Columns = Table.Columns();
  AppendLine(Out, Format, Leading, Columns.size(), [&](std::size_t C) { return Columns[C].Title; });
}

void AppendRowLine(std::u16string& Out, const TListingTable& Table, std::size_t Row,
                   TTableFormat Format, const std::vector<std::u16string_view>& Leading) {
  AppendLine(Out, Format, Leading, Table.Columns().size(),
             [&](std::size_t C) { return Table.Cell(Row, C); });
}

std::u16string TableText(const TListingTable& Table, const std::vector<std::size_t>& Rows,
                         TTableFormat Format) {
  std::u16string Out;
  AppendHeaderLine(Out, Table, Format);
  for (const std::size_t Row : Rows) AppendRowLine(Out, Table, Row, Format);
  return Out;
}

}  // namespace lintwell::inspect
