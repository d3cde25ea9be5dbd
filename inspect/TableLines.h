#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/ListingTable.h"

namespace lintwell::inspect {

// The lines TableText is made of, for writers that put cells of their own before a table's
// (Leading: a file's name before each row, its title before the header) or write a long table
// a piece at a time. Each line ends as TableText ends it.
void AppendHeaderLine(std::u16string& Out, const TListingTable& Table, TTableFormat Format,
                      const std::vector<std::u16string_view>& Leading = {});
void AppendRowLine(std::u16string& Out, const TListingTable& Table, std::size_t Row,
                   TTableFormat Format, const std::vector<std::u16string_view>& Leading = {});

}  // namespace lintwell::inspect
