#include "viewer/RowActions.h"

#include <optional>

namespace lintwell::viewer {

namespace {

using inspect::TTableColumn;

// Some of a table's columns, in an order of their own: what the copy of the shown columns
// writes, with the writer the command line's tables use.
class TColumnSubset final : public inspect::TListingTable {
 public:
  TColumnSubset(const inspect::TListingTable& Table, std::vector<std::size_t> Places)
      : FTable(Table), FPlaces(std::move(Places)) {
    for (const std::size_t Place : FPlaces) FColumns.push_back(Table.Columns()[Place]);
  }
  const std::vector<inspect::TColumnInfo>& Columns() const override { return FColumns; }
  std::size_t RowCount() const override { return FTable.RowCount(); }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    return Column < FPlaces.size() ? FTable.Cell(Row, FPlaces[Column]) : std::u16string();
  }
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    return Column < FPlaces.size() ? FTable.Number(Row, FPlaces[Column]) : std::nullopt;
  }
  bool Unlisted(std::size_t Row) const override { return FTable.Unlisted(Row); }

 private:
  const inspect::TListingTable& FTable;
  std::vector<std::size_t> FPlaces;
  std::vector<inspect::TColumnInfo> FColumns;
};

std::optional<TTableColumn> ColumnOf(TRowAction Action) {
  switch (Action) {
    case TRowAction::raCopyName:
      return TTableColumn::tcName;
    case TRowAction::raCopyStoredName:
      return TTableColumn::tcStoredName;
    case TRowAction::raCopySignature:
      return TTableColumn::tcSignature;
    default:
      return std::nullopt;
  }
}

std::optional<std::size_t> PlaceOf(const inspect::TListingTable& Table, TTableColumn Column) {
  const std::vector<inspect::TColumnInfo>& Columns = Table.Columns();
  for (std::size_t Place = 0; Place < Columns.size(); ++Place) {
    if (Columns[Place].Column == Column) return Place;
  }
  return std::nullopt;
}

// The table rows at the shown places that are there.
std::vector<std::size_t> RowsAt(const inspect::TTableOrder& Order,
                                const std::vector<std::size_t>& Selected) {
  std::vector<std::size_t> Rows;
  if (!Order.Table()) return Rows;
  Rows.reserve(Selected.size());
  for (const std::size_t Shown : Selected) {
    if (Shown < Order.Count()) Rows.push_back(Order.RowAt(Shown));
  }
  return Rows;
}

// The non-empty cells of one column of Rows.
std::vector<std::u16string> CellsOf(const inspect::TListingTable& Table, TTableColumn Column,
                                    const std::vector<std::size_t>& Rows) {
  std::vector<std::u16string> Cells;
  const std::optional<std::size_t> Place = PlaceOf(Table, Column);
  if (!Place) return Cells;
  for (const std::size_t Row : Rows) {
    std::u16string Cell = Table.Cell(Row, *Place);
    if (!Cell.empty()) Cells.push_back(std::move(Cell));
  }
  return Cells;
}

}  // namespace

std::vector<TRowMenuItem> RowMenuItems(const inspect::TTableOrder& Order,
                                       const std::vector<std::size_t>& Selected) {
  const std::vector<std::size_t> Rows = RowsAt(Order, Selected);
  const auto Offers = [&](TRowAction Action) {
    if (Rows.empty()) return false;
    // A column that has something in one of the rows; the first such row is enough.
    const std::optional<std::size_t> Place = PlaceOf(*Order.Table(), *ColumnOf(Action));
    if (!Place) return false;
    for (const std::size_t Row : Rows) {
      if (!Order.Table()->Cell(Row, *Place).empty()) return true;
    }
    return false;
  };
  return {
      {TRowAction::raCopyName, u"Copy &Name", Offers(TRowAction::raCopyName)},
      {TRowAction::raCopyStoredName, u"Copy &Stored Name", Offers(TRowAction::raCopyStoredName)},
      {TRowAction::raCopySignature, u"Copy Si&gnature", Offers(TRowAction::raCopySignature)},
      {TRowAction::raCopyRow, u"&Copy Row\tCtrl+C", !Rows.empty()},
      {TRowAction::raSelectAll, u"Select &All\tCtrl+A", Order.Table() && Order.Count() > 0},
  };
}

std::u16string RowActionText(const inspect::TTableOrder& Order, TRowAction Action,
                             const std::vector<std::size_t>& Selected,
                             const std::vector<std::size_t>& Columns) {
  const std::vector<std::size_t> Rows = RowsAt(Order, Selected);
  if (Rows.empty()) return {};
  const inspect::TListingTable& Table = *Order.Table();
  if (Action == TRowAction::raCopyRow) {
    std::vector<std::size_t> Places;
    for (const std::size_t Place : Columns) {
      if (Place < Table.Columns().size()) Places.push_back(Place);
    }
    if (Places.empty()) {
      for (std::size_t Place = 0; Place < Table.Columns().size(); ++Place) Places.push_back(Place);
    }
    return inspect::TableText(TColumnSubset(Table, std::move(Places)), Rows,
                              inspect::TTableFormat::tfTsv);
  }
  const std::optional<TTableColumn> Column = ColumnOf(Action);
  if (!Column) return {};
  const std::vector<std::u16string> Cells = CellsOf(Table, *Column, Rows);
  if (Cells.size() == 1) return Cells.front();
  std::u16string Text;
  for (const std::u16string& Cell : Cells) {
    Text += Cell;
    Text += u'\n';
  }
  return Text;
}

}  // namespace lintwell::viewer
