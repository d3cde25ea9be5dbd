#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"
#include "reader/PeImports.h"
#include "reader/Unmangle.h"

namespace lintwell::inspect {

// The columns' titles and how each sorts and filters, in the order given.
std::vector<TColumnInfo> ColumnInfos(std::initializer_list<TTableColumn> Columns);

// A number in decimal; an RVA as 0x and eight upper-case hex digits.
std::u16string DecimalText(std::uint64_t Value);
std::u16string RvaText(std::uint32_t Rva);

// "microsoft", "itanium", "borland"; empty for a plain name.
const char16_t* SchemeText(reader::TNameMangling Mangling);
// "import", "delay", "bound".
const char16_t* ImportKindText(reader::TPeImportKind Kind);

}  // namespace lintwell::inspect
