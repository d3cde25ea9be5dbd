#include "viewer/RowsTable.h"

namespace lintwell::viewer {

void TRowsTable::AddRow(std::vector<std::u16string> Cells, bool Marked) {
  Cells.resize(FColumns.size());
  FRows.push_back({std::move(Cells), Marked});
}

std::u16string TRowsTable::Cell(std::size_t Row, std::size_t Column) const {
  if (Row >= FRows.size() || Column >= FColumns.size()) return {};
  return FRows[Row].Cells[Column];
}

std::optional<std::uint64_t> TRowsTable::Number(std::size_t Row, std::size_t Column) const {
  if (Row >= FRows.size() || Column >= FColumns.size()) return std::nullopt;
  const std::u16string& Text = FRows[Row].Cells[Column];
  if (Text.empty()) return std::nullopt;
  std::size_t At = 0;
  unsigned Base = 10;
  if (Text.size() > 2 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
    At = 2;
    Base = 16;
  }
  std::uint64_t Value = 0;
  for (; At < Text.size(); ++At) {
    const char16_t C = Text[At];
    unsigned Digit = 0;
    if (C >= u'0' && C <= u'9') {
      Digit = static_cast<unsigned>(C - u'0');
    } else if (Base == 16 && C >= u'A' && C <= u'F') {
      Digit = static_cast<unsigned>(C - u'A' + 10);
    } else if (Base == 16 && C >= u'a' && C <= u'f') {
      Digit = static_cast<unsigned>(C - u'a' + 10);
    } else {
      return std::nullopt;
    }
    Value = Value * Base + Digit;
  }
  return Value;
}

}  // namespace lintwell::viewer
