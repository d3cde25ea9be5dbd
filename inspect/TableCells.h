#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/ListingTable.h"
#include "names/Unmangle.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

// The size of the listed file (0 without one).
std::uint64_t FileSize(const TInspection* Listing);

// The columns' titles and how each sorts and filters, in the order given.
std::vector<TColumnInfo> ColumnInfos(std::span<const TTableColumn> Columns);

// A number in decimal; an RVA as 0x and eight upper-case hex digits.
std::u16string DecimalText(std::uint64_t Value);
std::u16string RvaText(std::uint32_t Rva);

}  // namespace lintwell::inspect
