#pragma once

#include <memory>

#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// The Kind of an export slot that holds no address, as the viewer's table shows it.
inline constexpr char16_t kEmptySlotKind[] = u"empty";

// An export table as the viewer shows it: an empty slot's Kind says "empty", and an export
// without a name is named by its ordinal ("Ordinal 5"). The command line's table forms keep the
// cells as they are.
std::shared_ptr<const inspect::TListingTable> WithSlotWords(
    std::shared_ptr<const inspect::TListingTable> Exports);

}  // namespace lintwell::viewer
