#pragma once

#include <string>

#include "inspect/ListingDiff.h"

namespace lintwell::inspect {

// One change as a line of text: what changed, then the export ("Name @4", "@7" for a slot
// without a name) or import ("library-->Name", "library-->@3") and the details, for instance
//   ordinal moved        Baz @4 -> @9
//   forwarder retargeted Sleepy @9: KERNEL32.Sleep -> NTDLL.Sleep
//   signature changed    Foo::Bar: gone ?Bar@Foo@@QAEXH@Z @3; new ?Bar@Foo@@QAEXN@Z @4
// A mangled name is written readable with the stored name beside it in brackets
// ("added                Bar::Foo [?Foo@Bar@@QAEXXZ] @4"); a signature change's decorations
// follow the readable name they share, as stored.
std::u16string ChangeLine(const TChange& Change);

// The line that ends a list of changes: "N changes: X breaking, Y compatible; by kind: 3 added,
// 1 removed" (the kinds met, in the order of TChangeKind).
std::u16string DiffSummary(const std::vector<TChange>& Changes);

// Every change's line, then the summary when there are changes, each ended by a line break: what
// the viewer's memo shows and saves.
std::u16string DiffText(const TListingDiff& Diff);

}  // namespace lintwell::inspect
