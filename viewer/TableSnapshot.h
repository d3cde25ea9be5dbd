#pragma once

#include <memory>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// A copy of Table's columns, cells, numbers, unlisted rows and empty slots that holds nothing of
// the file it was read from. A listing's own table reads its cells from the inspection and so keeps
// the file mapped for as long as the window shows it (on Windows a mapped file cannot be rewritten:
// the DLL being viewed could not be built again). A long text that many cells repeat is stored
// once, so the copy stays bounded by the number of cells and the texts of the table it copies.
// Throws std::length_error for a table whose text would not fit in 32-bit offsets.
std::shared_ptr<const inspect::TListingTable> SnapshotTable(const inspect::TListingTable& Table);

}  // namespace lintwell::viewer
