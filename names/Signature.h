#pragma once

#include <string>
#include <string_view>

#include "names/Unmangle.h"

namespace lintwell::names {

// The whole declaration of Name read in Scheme: parameters, return type and qualifiers, as the
// undecorator writes a Microsoft-scheme name without the name-only flag and as a GCC/Clang name
// demangles in full. Empty for a plain name (nmNone), for a Borland-scheme name (its parser
// reads no argument types) and for a name that does not parse.
std::u16string SignatureOf(std::u16string_view Name, TNameMangling Scheme);

}  // namespace lintwell::names
