// The radix sort of keys against the plain path it stands in for: std::stable_sort comparing
// the keys as std::string_view.
#include "platform/KeySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> RadixOrder(const std::vector<std::string_view>& Keys) {
  std::vector<std::uint32_t> Order(Keys.size());
  std::iota(Order.begin(), Order.end(), 0u);
  lintwell::platform::SortByKeyBytes(Order, Keys);
  return Order;
}

std::vector<std::uint32_t> PlainOrder(const std::vector<std::string_view>& Keys) {
  std::vector<std::uint32_t> Order(Keys.size());
  std::iota(Order.begin(), Order.end(), 0u);
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::uint32_t A, std::uint32_t B) { return Keys[A] < Keys[B]; });
  return Order;
}

// Sets of keys of each shape that takes another way through the sort: few and many (below and
// above the size sorted by comparison), equal keys (which must keep their order), keys that are
// prefixes of others, empty keys, long shared prefixes, bytes above 0x7F, a tiny alphabet.
TEST(KeySortTest, OrdersAsAStableSortOfTheKeys) {
  std::mt19937 Random(3);
  for (const std::size_t Count : {0u, 1u, 2u, 31u, 32u, 33u, 200u, 5000u}) {
    for (const int Alphabet : {1, 2, 4, 95, 256}) {
      for (const std::size_t Prefix : {0u, 3u, 300u}) {
        std::vector<std::string> Stored(Count);
        for (std::string& Key : Stored) {
          Key.assign(Prefix, 'p');
          const std::size_t Length = Random() % 9;
          for (std::size_t I = 0; I < Length; ++I) {
            Key += static_cast<char>(Alphabet == 256 ? Random() % 256 : 1 + Random() % Alphabet);
          }
        }
        const std::vector<std::string_view> Keys(Stored.begin(), Stored.end());
        ASSERT_EQ(RadixOrder(Keys), PlainOrder(Keys))
            << Count << " keys, alphabet " << Alphabet << ", prefix " << Prefix;
      }
    }
  }
}

// One long key given by many entries: the sort reads it a byte a level, every entry at once.
TEST(KeySortTest, ManyEqualLongKeysKeepTheirOrder) {
  const std::string Long(10000, 'x');
  std::vector<std::string_view> Keys(200, Long);
  Keys[100] = std::string_view(Long).substr(0, 9999);
  EXPECT_EQ(RadixOrder(Keys), PlainOrder(Keys));
}

}  // namespace
