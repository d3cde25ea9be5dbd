#pragma once

#include "names/Unmangle.h"

namespace lintwell::cli {

// The word for a name's mangling scheme that the command line prints and the JSON holds:
// "borland", "microsoft", "itanium", or "none" for a name that is not read as mangled.
const char* SchemeWord(names::TNameMangling Mangling);

}  // namespace lintwell::cli
