/*
 * Sets column widths for a listing table in three steps. A column's kind picks a rule, either a
 * fixed width or a range to fit; the longest cell texts are gathered for measuring; the measured
 * width is then held within the rule. No text is measured here.
 */
#include "viewer/ColumnWidths.h"

#include <algorithm>

namespace lintwell::viewer {

using inspect::TTableColumn;

TColumnWidth FirstColumnWidth(TTableColumn Column) {
  switch (Column) {
    case TTableColumn::tcOrdinal:
      return {60};
    case TTableColumn::tcOldOrdinal:
    case TTableColumn::tcNewOrdinal:
    case TTableColumn::tcBreaking:
      return {80};
    case TTableColumn::tcHint:
      return {50};
    case TTableColumn::tcRva:
    case TTableColumn::tcOldRva:
    case TTableColumn::tcNewRva:
      return {90};
    case TTableColumn::tcKind:
    case TTableColumn::tcScheme:
    case TTableColumn::tcUsed:
      return {75};
    case TTableColumn::tcNamedFromLibrary:
    case TTableColumn::tcChange:
      return {120};
    case TTableColumn::tcLibrary:
    case TTableColumn::tcVia:
    case TTableColumn::tcMissing:
    case TTableColumn::tcOldTarget:
    case TTableColumn::tcNewTarget:
      return {140};
    case TTableColumn::tcName:
      return {80, true, 360};
    case TTableColumn::tcSignature:
      return {80, true, 480};
    case TTableColumn::tcModule:
      return {240};
    case TTableColumn::tcStoredName:
    case TTableColumn::tcForwarder:
    case TTableColumn::tcFoundIn:
      return {260};
  }
  return {};
}

std::vector<std::u16string> WidestCells(const inspect::TListingTable& Table, std::size_t Column,
                                        std::size_t Count) {
  std::vector<std::u16string> Widest;
  // A zero Count must stop here, or back() below would be called on an empty vector.
  if (Column >= Table.Columns().size() || Count == 0) return Widest;
  const auto Longer = [](const std::u16string& A, const std::u16string& B) {
    return A.size() > B.size();
  };
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    std::u16string Cell = Table.Cell(Row, Column);
    // Once full, a cell must beat the shortest one kept, so on a tie the earlier row stays. With
    // Count 2, lengths 5, 9, 7 leave 9, 7.
    if (Widest.size() == Count && Cell.size() <= Widest.back().size()) continue;
    if (Widest.size() == Count) Widest.pop_back();
    Widest.insert(std::upper_bound(Widest.begin(), Widest.end(), Cell, Longer), std::move(Cell));
  }
  return Widest;
}

int ContentWidth(const TColumnWidth& Rule, int Measured) {
  if (!Rule.FitsContent) return Rule.Width;
  // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
  // For tcName, 500 becomes 360 and 30 becomes 80.
  return std::clamp(Measured, Rule.Width, std::max(Rule.Width, Rule.Cap));
}

}  // namespace lintwell::viewer
