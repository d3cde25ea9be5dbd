#pragma once

#include <string>

#include "inspect/ListingDiff.h"

namespace lintwell::inspect {

// One change as a line of text: what changed, then the export ("Name @4", "@7" for a slot
// without a name) or import ("library-->Name", "library-->@3") and the details, for instance
//   ordinal moved        Baz @4 -> @9
//   forwarder retargeted Sleepy @9: KERNEL32.Sleep -> NTDLL.Sleep
//   signature changed    Foo::Bar: gone ?Bar@Foo@@QAEXH@Z @3; new ?Bar@Foo@@QAEXN@Z @4
// Names are written as stored (mangled), except a signature change's shared readable name.
std::u16string ChangeLine(const TChange& Change);

// Every change's line, each ended by a line break: what the viewer's memo shows and saves.
std::u16string DiffText(const TListingDiff& Diff);

}  // namespace lintwell::inspect
