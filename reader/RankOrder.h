#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace lintwell::reader {

// Puts Items in the order of their ranks (Ranks[I] is Items[I]'s, each below RankCount), items of
// one rank keeping their order: counted into place, then moved there by following the
// permutation's cycles, so no second copy of the items is made. Ranks is used up.
template <typename TItem>
void OrderByRank(std::vector<TItem>& Items, std::vector<std::uint32_t>& Ranks,
                 std::size_t RankCount) {
  std::vector<std::uint32_t> Start(RankCount + 1, 0);
  for (const std::uint32_t Rank : Ranks) ++Start[Rank + 1];
  for (std::size_t R = 1; R < Start.size(); ++R) Start[R] += Start[R - 1];
  // Each item's place, kept where its rank was.
  for (std::uint32_t& Place : Ranks) Place = Start[Place]++;
  for (std::size_t I = 0; I < Items.size(); ++I) {
    while (Ranks[I] != I) {
      const std::uint32_t To = Ranks[I];
      std::swap(Items[I], Items[To]);
      std::swap(Ranks[I], Ranks[To]);
    }
  }
}

}  // namespace lintwell::reader
