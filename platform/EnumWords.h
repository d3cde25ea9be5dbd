#pragma once

#include <cstddef>

namespace lintwell::platform {

// The words a user reads for one value of an enum: the JSON word, the text that listings and
// messages write, and the short text of a table cell or a box (the text where it has none of
// its own). Every front-end takes them from the one table that sits beside the enum, so a word
// means the same thing wherever it appears.
template <typename TEnum>
struct TEnumWords {
  TEnum Value;
  const char* Json;
  const char16_t* Text;
  const char16_t* Short = nullptr;

  const char16_t* ShortText() const { return Short != nullptr ? Short : Text; }
};

// The row of Table for Value; the first row when no row has it (an enum's tables list every
// value, which their tests check).
template <typename TEnum, std::size_t N>
constexpr const TEnumWords<TEnum>& WordsIn(const TEnumWords<TEnum> (&Table)[N], TEnum Value) {
  for (const TEnumWords<TEnum>& Row : Table) {
    if (Row.Value == Value) return Row;
  }
  return Table[0];
}

}  // namespace lintwell::platform
