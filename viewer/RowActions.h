#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// The tables whose rows the window's row actions work on: the list area's table and the
// dependency view's two (the functions imported from the selected module, its exports).
enum class TTableId : std::uint8_t { tiMain, tiImports, tiExports };

// What the context menu of a table's rows offers, and the keys of the last two.
enum class TRowAction : std::uint8_t {
  raCopyName,
  raCopyStoredName,
  raCopySignature,
  raCopyRow,    // Ctrl+C
  raSelectAll,  // Ctrl+A
};

struct TRowMenuItem {
  TRowAction Action;
  // The item's text with its mnemonic, and after a tab its key where it has one.
  std::u16string_view Text;
  bool Enabled = false;
};

// What the context menu of a module of the dependency tree offers.
enum class TNodeAction : std::uint8_t { naOpenModule, naGoToFirst, naCopyPath };

struct TNodeMenuItem {
  TNodeAction Action;
  std::u16string_view Text;  // with its mnemonic
  bool Enabled = false;
};

// The row menu for the rows at the shown places Selected of Order: the copy items are offered
// where the table has their column and a selected row has something in it (Copy Row: any row
// selected), Select All where there are rows.
std::vector<TRowMenuItem> RowMenuItems(const inspect::TTableOrder& Order,
                                       const std::vector<std::size_t>& Selected);

// What a copy action puts on the clipboard for the rows at the shown places Selected (places
// past the shown rows are passed over). Copy Row: a header line and the rows, tab-separated,
// with the columns at the table's places Columns in that order (the columns shown, as they are
// shown; empty: every column in table order). Copy Name, Stored Name, Signature: that cell of
// each row that has one, a line each, a single cell without a line end. Empty: nothing to copy.
std::u16string RowActionText(const inspect::TTableOrder& Order, TRowAction Action,
                             const std::vector<std::size_t>& Selected,
                             const std::vector<std::size_t>& Columns);

}  // namespace lintwell::viewer
