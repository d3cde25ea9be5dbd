#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "reader/CodeUnitRanks.h"

namespace lintwell::reader {
namespace {

// The ranks a plain comparison sort gives: equal texts share one, no gaps.
std::vector<std::uint32_t> ReferenceRanks(const std::vector<std::u16string_view>& Texts) {
  std::vector<std::u16string_view> Sorted = Texts;
  std::sort(Sorted.begin(), Sorted.end());
  Sorted.erase(std::unique(Sorted.begin(), Sorted.end()), Sorted.end());
  std::vector<std::uint32_t> Ranks;
  for (const std::u16string_view Text : Texts) {
    Ranks.push_back(static_cast<std::uint32_t>(
        std::lower_bound(Sorted.begin(), Sorted.end(), Text) - Sorted.begin()));
  }
  return Ranks;
}

TEST(CodeUnitRanksTest, MatchesAComparisonSort) {
  const std::u16string Zero(1, u'\0');
  // Prefixes of one another, a zero unit, units above 0x7FFF, ends at each place in a digit.
  const std::vector<std::u16string> Edge = {
      u"",          u"A",        u"AB",      u"AB" + Zero, u"ABC", u"ABCD",    u"ABCDE", u"ABCDEF",
      u"ABC\uFFFF", u"AB\u8000", u"ABCDEFG", u"B",         u"ABC", u"ABCDEFG", u""};
  std::vector<std::u16string> Texts = Edge;
  // Many texts sharing long beginnings, so that ranges are sorted by digits, not comparisons.
  std::mt19937 Random(7);
  const std::u16string Alphabet = u"AB\u00E9\uFFFF";
  for (int I = 0; I < 3000; ++I) {
    std::u16string Text = I % 2 != 0 ? u"ImportedFunction" : u"Imp";
    const int Length = static_cast<int>(Random() % 9);
    for (int J = 0; J < Length; ++J) Text += Alphabet[Random() % Alphabet.size()];
    Texts.push_back(Text);
  }
  std::vector<std::u16string_view> Views(Texts.begin(), Texts.end());
  EXPECT_EQ(RankByCodeUnits(Views), ReferenceRanks(Views));
  const std::vector<std::u16string_view> EdgeViews(Edge.begin(), Edge.end());
  EXPECT_EQ(RankByCodeUnits(EdgeViews), ReferenceRanks(EdgeViews));
  EXPECT_TRUE(RankByCodeUnits({}).empty());
}

}  // namespace
}  // namespace lintwell::reader
