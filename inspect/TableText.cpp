#include "inspect/TableLines.h"

#include "inspect/ControlCharacterEscapes.h"

namespace lintwell::inspect {

namespace {

// A tab-separated cell: tabs and line breaks become spaces, other control characters "\xHH"
// as in the text listing (a table piped to a terminal is not rewritten by a hostile name).
void AppendTsvCell(std::u16string& Out, std::u16string_view Cell) {
  std::size_t Done = 0;
  for (std::size_t I = 0; I < Cell.size(); ++I) {
    const char16_t C = Cell[I];
    if (!IsControlCharacter(C)) continue;
    Out += Cell.substr(Done, I - Done);
    if (C == u'\t' || C == u'\r' || C == u'\n') {
      Out += u' ';
    } else {
      AppendEscapingControls(Out, Cell.substr(I, 1));
    }
    Done = I + 1;
  }
  Out += Cell.substr(Done);
}

bool NeedsQuotes(std::u16string_view Cell) {
  for (const char16_t C : Cell) {
    if (C == u',' || C == u'"' || C == u'\r' || C == u'\n') return true;
  }
  return false;
}

// Whether a spreadsheet would take the cell for a formula: it begins with one of the characters
// that start one (or a tab or carriage return before one).
bool StartsFormula(std::u16string_view Cell) {
  return !Cell.empty() &&
         std::u16string_view(u"=+-@\t\r").find(Cell.front()) != std::u16string_view::npos;
}

// A comma-separated cell, quoted when it holds a comma, a quote or a line break; quotes doubled.
// A cell a spreadsheet would evaluate gets a leading apostrophe, which makes it text there.
void AppendCsvCell(std::u16string& Out, std::u16string_view Cell) {
  const bool Formula = StartsFormula(Cell);
  if (!NeedsQuotes(Cell)) {
    if (Formula) Out += u'\'';
    Out += Cell;
    return;
  }
  Out += u'"';
  if (Formula) Out += u'\'';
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
