#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lintwell::reader {

enum class TSmartCompOption : std::uint8_t { scSimpleCompare, scIgnoreCase };

// A set of TSmartCompOption; the empty set asks for the exact name, then the name without a
// trailing "A" or "W".
class TSmartCompOptions {
 public:
  constexpr TSmartCompOptions() = default;
  constexpr TSmartCompOptions(std::initializer_list<TSmartCompOption> Options) {
    for (const TSmartCompOption Option : Options) {
      FBits = static_cast<std::uint8_t>(FBits | Bit(Option));
    }
  }
  constexpr bool Contains(TSmartCompOption Option) const { return (FBits & Bit(Option)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }

 private:
  static constexpr std::uint8_t Bit(TSmartCompOption Option) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Option));
  }
  std::uint8_t FBits = 0;
};

// Does the stored name FunctionName answer a search for CompareName? The suffix is only ever
// taken from the stored name.
bool SmartNamesMatch(std::u16string_view CompareName, std::u16string_view FunctionName,
                     TSmartCompOptions Options);

// FunctionName without a final upper-case "A" or "W" that follows an identifier character.
std::u16string_view StripAnsiWideSuffix(std::u16string_view FunctionName);

// Equality ignoring the case of the letters a to z only.
bool SameTextAscii(std::u16string_view A, std::u16string_view B);

}  // namespace lintwell::reader
