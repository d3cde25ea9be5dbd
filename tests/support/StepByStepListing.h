#pragma once

#include <string>
#include <vector>

namespace lintwell::testing {

// The inspection run done step by step, the slow way and on its own: the file read whole and
// its tables walked by hand, imports by ordinal named from the library beside the file or on
// PATH, forwarders found by a linear search per entry, exports sorted through the string list
// and imports by a plain comparison. Only the decoding of name bytes, unmangling, lower-casing
// and the locale's comparison are the program's own. The fast run must give the same lines. A
// file that cannot be read or is no PE image throws, so that a missing fixture fails the test.
std::vector<std::u16string> StepByStepListing(const std::u16string& FileName, bool Imports,
                                              bool Unmangle, bool Forwarders);

}  // namespace lintwell::testing
