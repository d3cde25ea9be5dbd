/*
 * Keeps the user's sort, filter and empty-slot choices apart from the table they act on, so that
 * they can be applied again to the next one. Take replaces the order and replays the choices; the
 * setters store a choice even without a table. Tips start from a shown place, translated by the
 * order, or from a text line, translated by a cached row list, and both end in TipOfTableRow.
 */
#include "viewer/TableState.h"

namespace lintwell::viewer {

void TTableState::Take(std::shared_ptr<const inspect::TListingTable> Table) {
  // The cached rows belong to the old table and must go with it, or line tips would name the wrong
  // rows.
  FListedRows.clear();
  FListedRowsMade = false;
  FOrder = Table ? inspect::TTableOrder(std::move(Table)) : inspect::TTableOrder();
  if (!FOrder.Table()) return;
  // Filtered first: the sort then orders only the rows shown.
  FOrder.SetHideEmptySlots(!FShowEmptySlots);
  if (!FFilter.empty()) FOrder.SetFilter(FFilter);
  if (FSortKey) {
    if (const std::optional<std::size_t> Place = PlaceOf(*FSortKey)) {
      FOrder.SortBy(*Place, FAscending);
    }
  }
}

bool TTableState::HeaderClicked(std::size_t Column) {
  if (!FOrder.Table() || Column >= FOrder.Table()->Columns().size()) return false;
  // A first click on column 2 sorts ascending, a second one descending; a click on column 0 then
  // starts ascending again.
  const bool Ascending = FOrder.SortColumn() == Column ? !FOrder.Ascending() : true;
  FOrder.SortBy(Column, Ascending);
  FSortKey = FOrder.Table()->Columns()[Column].Column;
  FAscending = Ascending;
  return true;
}

void TTableState::SetFilter(std::u16string Text) {
  FFilter = std::move(Text);
  if (FOrder.Table()) FOrder.SetFilter(FFilter);
}

void TTableState::SetShowEmptySlots(bool Show) {
  FShowEmptySlots = Show;
  if (FOrder.Table()) FOrder.SetHideEmptySlots(!Show);
}

std::u16string TTableState::CountLine() const {
  if (!FOrder.Table()) return {};
  return FOrder.CountText();
}

std::u16string TTableState::RowTip(std::size_t Shown) const {
  if (!FOrder.Table() || Shown >= FOrder.Count()) return {};
  return TipOfTableRow(FOrder.RowAt(Shown));
}

std::u16string TTableState::CellTip(std::size_t Shown, std::size_t Column, bool Cut) const {
  if (!FOrder.Table() || Shown >= FOrder.Count()) return {};
  const std::u16string Row = RowTip(Shown);
  if (!Cut || Column >= FOrder.Table()->Columns().size()) return Row;
  const std::u16string Whole = FOrder.Table()->Cell(FOrder.RowAt(Shown), Column);
  // The row's tip shows a stored name and a signature whole already.
  const inspect::TTableColumn Kind = FOrder.Table()->Columns()[Column].Column;
  // With no row tip the cell's text stands alone, and with no cell text the row's tip does; both
  // are joined only when each adds something.
  if (Row.empty() || Whole.empty() || Kind == inspect::TTableColumn::tcStoredName ||
      Kind == inspect::TTableColumn::tcSignature) {
    return Row.empty() ? Whole : Row;
  }
  return Whole + u'\n' + Row;
}

std::u16string TTableState::ListLineTip(std::size_t Line, std::size_t LineCount) const {
  const inspect::TListingTable* Table = FOrder.Table().get();
  if (Table == nullptr) return {};
  if (!FListedRowsMade) {
    FListedRowsMade = true;
    for (std::size_t Row = 0; Row < Table->RowCount(); ++Row) {
      if (!Table->Unlisted(Row)) FListedRows.push_back(Row);
    }
  }
  // A list that is not made of the rows (a load tree's, with its headings) has lines of its own.
  if (FListedRows.size() != LineCount || Line >= LineCount) return {};
  return TipOfTableRow(FListedRows[Line]);
}

std::u16string TTableState::TipOfTableRow(std::size_t Row) const {
  std::u16string Tip;
  for (const auto& [Column, Label] :
       {std::pair{inspect::TTableColumn::tcStoredName, u"Stored name: "},
        {inspect::TTableColumn::tcSignature, u"Signature: "}}) {
    const std::optional<std::size_t> Place = PlaceOf(Column);
    if (!Place) continue;
    const std::u16string Cell = FOrder.Table()->Cell(Row, *Place);
    if (Cell.empty()) continue;
    if (!Tip.empty()) Tip += u'\n';
    Tip += Label;
    Tip += Cell;
  }
  return Tip;
}

// Needs a table, which the callers check for before they get here. The first column of the wanted
// kind wins.
std::optional<std::size_t> TTableState::PlaceOf(inspect::TTableColumn Column) const {
  const std::vector<inspect::TColumnInfo>& Columns = FOrder.Table()->Columns();
  for (std::size_t Place = 0; Place < Columns.size(); ++Place) {
    if (Columns[Place].Column == Column) return Place;
  }
  return std::nullopt;
}

}  // namespace lintwell::viewer
