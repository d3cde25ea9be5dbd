#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// How wide a table's column is shown before the user gives it a width, in pixels at 96 dpi.
// Name and Signature take the width of their widest cell, from Width up to Cap; every other
// column has Width, which shows its usual values whole. The last column shown takes what room
// is left (each front-end stretches it to the list's edge).
struct TColumnWidth {
  int Width = 100;
  bool FitsContent = false;
  int Cap = 0;
};

TColumnWidth FirstColumnWidth(inspect::TTableColumn Column);

// The cells of a column to measure for its width: the longest few, so that a table of any size
// is measured in a handful of cells.
std::vector<std::u16string> WidestCells(const inspect::TListingTable& Table, std::size_t Column,
                                        std::size_t Count = 8);

// The width of a column that fits its content, given what its widest cell measures with the
// list's margins (in pixels at 96 dpi).
int ContentWidth(const TColumnWidth& Rule, int Measured);

}  // namespace lintwell::viewer
