#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lintwell::platform {

// Puts Order (positions in Keys) into the order of their keys' bytes, unsigned, a key that is a
// prefix of another first, keys that are equal in the order Order had them: what std::stable_sort
// with std::string_view's < gives, in work that grows with the bytes that tell the keys apart
// (a most-significant-byte radix sort) rather than with n log n comparisons of whole prefixes.
void SortByKeyBytes(std::span<std::uint32_t> Order, std::span<const std::string_view> Keys);

}  // namespace lintwell::platform
