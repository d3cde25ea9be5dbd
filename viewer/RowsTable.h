#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// A small table built row by row in the window core: the dependency view's tables of one
// module (the functions imported from it, its exports). A numeric column's cells are decimal
// numbers or 0x and hex digits; an empty cell has no number.
class TRowsTable final : public inspect::TListingTable {
 public:
  explicit TRowsTable(std::vector<inspect::TColumnInfo> Columns) : FColumns(std::move(Columns)) {}

  // Cells: one per column, in the columns' order.
  void AddRow(std::vector<std::u16string> Cells, bool Marked = false);

  const std::vector<inspect::TColumnInfo>& Columns() const override { return FColumns; }
  std::size_t RowCount() const override { return FRows.size(); }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override;
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override;
  bool Unlisted(std::size_t) const override { return false; }
  bool Marked(std::size_t Row) const override { return FRows[Row].Marked; }

 private:
  struct TRow {
    std::vector<std::u16string> Cells;
    bool Marked = false;
  };
  std::vector<inspect::TColumnInfo> FColumns;
  std::vector<TRow> FRows;
};

}  // namespace lintwell::viewer
