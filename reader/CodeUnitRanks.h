#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lintwell::reader {

// Ranks texts by their code units, as compared one by one (a text before every longer one that
// begins with it): equal texts share a rank, ranks run from 0 up without gaps. Texts are sorted
// most significant units first, three units at a time, so that a beginning many texts share is
// read once per text rather than once per comparison.
std::vector<std::uint32_t> RankByCodeUnits(const std::vector<std::u16string_view>& Texts);

// The sign of the first difference between the code units of A and B, or of their lengths (a
// text before every longer one that begins with it). Four units are compared at a time, as
// names often share long beginnings.
int CompareCodeUnits(std::u16string_view A, std::u16string_view B);

}  // namespace lintwell::reader
