#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintwell::platform {

// Locale-aware comparison of whole texts under the user's default locale, ignoring case:
// negative, zero or positive. Safe to call from any thread.
int CompareTextIgnoreCase(std::u16string_view A, std::u16string_view B);

// The positions 0 .. Texts.size() - 1 ordered as CompareTextIgnoreCase orders their texts,
// equal texts kept in their given order. Keys are made once per text, so sorting many texts
// costs little more than reading them.
std::vector<std::size_t> CollationOrder(const std::vector<std::u16string_view>& Texts);

// Each text's rank in that order: 0 for the first, texts that compare equal share a rank, and
// each new rank is one more than the one before.
std::vector<std::uint32_t> CollationRanks(const std::vector<std::u16string_view>& Texts);

// Per-code-point simple case mappings; the result always has the length of the input.
std::u16string LowerCaseText(std::u16string_view Text);
std::u16string UpperCaseText(std::u16string_view Text);

// The lower case of one UTF-16 code unit on its own (surrogates stay as they are).
char16_t LowerCaseChar(char16_t C);

}  // namespace lintwell::platform
