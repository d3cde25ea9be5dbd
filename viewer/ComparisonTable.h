#pragma once

#include <memory>

#include "inspect/ListingDiff.h"
#include "inspect/ListingTable.h"

namespace lintwell::viewer {

// A comparison as a table, a row per change in the diff's order. Exports: the change, the name
// as shown, the old and new ordinal, RVA and forwarder target, whether it breaks programs, and
// the stored name; imports: the change, the library, the name, the ordinal, the kind of table,
// whether it breaks, and the stored name. Names are readable when Readable (unmangling is on),
// else as stored; an entry without a name goes by its ordinal ("Ordinal 7"). The table holds
// only text: nothing of the files compared.
std::shared_ptr<const inspect::TListingTable> MakeComparisonTable(const inspect::TListingDiff& Diff,
                                                                  bool Readable);

}  // namespace lintwell::viewer
