#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// The main window's table: the rows of the last run in the order and under the filter the user
// chose, and whether the list area shows it. The sort column (by what it holds, not its place)
// and the filter outlive the run's table: the next run's table is sorted and filtered alike.
class TTableState {
 public:
  const inspect::TTableOrder& Order() const { return FOrder; }
  bool Shown() const { return FShown; }
  void Toggle() { FShown = !FShown; }

  // A run's table (none: the list area has no table), sorted and filtered as the last one was.
  // A sort column the new table lacks leaves its rows in table order, and the next table that
  // has it is sorted by it again.
  void Take(std::shared_ptr<const inspect::TListingTable> Table);
  // Sorts by the column at Column, ascending; the column already sorted by, the other way.
  // False when there is no such column.
  bool HeaderClicked(std::size_t Column);
  void SetFilter(std::u16string Text);
  // Shows the export table's empty slots, or leaves them out (as at start); kept over the runs.
  void SetShowEmptySlots(bool Show);
  bool EmptySlotsShown() const { return FShowEmptySlots; }

  // "n of m" (and the empty slots left out); empty without a table.
  std::u16string CountLine() const;
  // The tool tip of the row at a shown place: the name as the file stores it and the signature,
  // each on a line of its own where the row has one.
  std::u16string RowTip(std::size_t Shown) const;
  // The tool tip of the cell at a shown place and a column: where the view cuts it (Cut), its
  // whole text, and then the row's tip where that adds something.
  std::u16string CellTip(std::size_t Shown, std::size_t Column, bool Cut) const;
  // The same for a line of the text list of LineCount lines, when it lists the table's rows
  // (exports and imports: the rows the list does not leave out, in table order); empty for a
  // list of other lines.
  std::u16string ListLineTip(std::size_t Line, std::size_t LineCount) const;

 private:
  std::u16string TipOfTableRow(std::size_t Row) const;
  std::optional<std::size_t> PlaceOf(inspect::TTableColumn Column) const;

  inspect::TTableOrder FOrder;
  std::optional<inspect::TTableColumn> FSortKey;
  bool FAscending = true;
  std::u16string FFilter;
  bool FShowEmptySlots = false;
  bool FShown = false;
  // The table row of each line of the text list, made when a tip for one is first asked for.
  mutable std::vector<std::size_t> FListedRows;
  mutable bool FListedRowsMade = false;
};

}  // namespace lintwell::viewer
