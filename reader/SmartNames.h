#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SmallSet.h"

namespace lintwell::reader {

enum class TSmartCompOption : std::uint8_t { scSimpleCompare, scIgnoreCase };

// The empty set asks for the exact name, then the name without a trailing "A" or "W".
using TSmartCompOptions = platform::TSmallSet<TSmartCompOption>;

// Does the stored name FunctionName answer a search for CompareName? The suffix is only ever
// taken from the stored name.
bool SmartNamesMatch(std::u16string_view CompareName, std::u16string_view FunctionName,
                     TSmartCompOptions Options);

// FunctionName without a final upper-case "A" or "W" that follows an identifier character.
std::u16string_view StripAnsiWideSuffix(std::u16string_view FunctionName);

// Equality ignoring the case of the letters a to z only.
bool SameTextAscii(std::u16string_view A, std::u16string_view B);

}  // namespace lintwell::reader
