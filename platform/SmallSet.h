#pragma once

#include <cstdint>
#include <initializer_list>

namespace lintwell::platform {

// A set of values of a small enumeration (at most 8 values), held in one byte.
template <typename TEnum>
class TSmallSet {
 public:
  constexpr TSmallSet() = default;
  constexpr TSmallSet(std::initializer_list<TEnum> Values) {
    for (const TEnum Value : Values) Include(Value);
  }
  constexpr void Include(TEnum Value) { FBits = static_cast<std::uint8_t>(FBits | Bit(Value)); }
  constexpr bool Contains(TEnum Value) const { return (FBits & Bit(Value)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool operator==(const TSmallSet&) const = default;

 private:
  static constexpr std::uint8_t Bit(TEnum Value) {
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Value));
  }
  std::uint8_t FBits = 0;
};

}  // namespace lintwell::platform
