#include "platform/KeySort.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace lintwell::platform {

namespace {

// Below this many keys, sorting by comparison costs less than counting 257 buckets.
constexpr std::size_t kSmallRange = 32;

// The bucket of a key at Depth: 0 when it has ended there, else its byte + 1.
std::size_t BucketAt(std::string_view Key, std::size_t Depth) {
  return Depth < Key.size() ? static_cast<unsigned char>(Key[Depth]) + std::size_t{1} : 0;
}

// A stable insertion sort of keys that agree on their first Depth bytes.
void SortSmallRange(std::uint32_t* Items, std::size_t Count, std::size_t Depth,
                    std::span<const std::string_view> Keys) {
  for (std::size_t I = 1; I < Count; ++I) {
    const std::uint32_t Item = Items[I];
    const std::string_view Key = Keys[Item].substr(Depth);
    std::size_t J = I;
    while (J > 0 && Key < Keys[Items[J - 1]].substr(Depth)) {
      Items[J] = Items[J - 1];
      --J;
    }
    Items[J] = Item;
  }
}

// How many bytes A and B share from From on, counting no further than Limit (at most both
// sizes): eight bytes at a time, then one.
std::size_t SharedUpTo(std::string_view A, std::string_view B, std::size_t From,
                       std::size_t Limit) {
  std::size_t At = From;
  while (At + 8 <= Limit) {
    std::uint64_t WordA = 0;
    std::uint64_t WordB = 0;
    std::memcpy(&WordA, A.data() + At, 8);
    std::memcpy(&WordB, B.data() + At, 8);
    if (WordA != WordB) break;
    At += 8;
  }
  while (At < Limit && A[At] == B[At]) ++At;
  return At;
}

// The length of the prefix all keys of the range share, given that they share Depth bytes: a
// prefix that every key has says nothing of their order, so the sort skips it at once rather
// than a byte a pass.
std::size_t SharedPrefix(const std::uint32_t* Items, std::size_t Count, std::size_t Depth,
                         std::span<const std::string_view> Keys) {
  const std::string_view First = Keys[Items[0]];
  std::size_t Shared = First.size();
  for (std::size_t I = 1; I < Count && Shared > Depth; ++I) {
    const std::string_view Key = Keys[Items[I]];
    Shared = SharedUpTo(First, Key, Depth, std::min(Shared, Key.size()));
  }
  return Shared;
}

}  // namespace

void SortByKeyBytes(std::span<std::uint32_t> Order, std::span<const std::string_view> Keys) {
  struct TRange {
    std::size_t Begin;
    std::size_t Count;
    std::size_t Depth;
  };
  std::vector<TRange> Pending{{0, Order.size(), 0}};
  std::vector<std::uint32_t> Scattered(Order.size());
  std::vector<std::uint16_t> Buckets(Order.size());
  while (!Pending.empty()) {
    const TRange Range = Pending.back();
    Pending.pop_back();
    std::uint32_t* Items = Order.data() + Range.Begin;
    if (Range.Count < kSmallRange) {
      SortSmallRange(Items, Range.Count, Range.Depth, Keys);
      continue;
    }
    const std::size_t Depth = SharedPrefix(Items, Range.Count, Range.Depth, Keys);
    std::array<std::size_t, 257> Counts{};
    for (std::size_t I = 0; I < Range.Count; ++I) {
      const std::size_t Bucket = BucketAt(Keys[Items[I]], Depth);
      Buckets[I] = static_cast<std::uint16_t>(Bucket);
      ++Counts[Bucket];
    }
    // Keys that have ended are equal and first; those that go on are sorted on the next byte.
    std::array<std::size_t, 257> Starts{};
    std::size_t Start = 0;
    for (std::size_t B = 0; B < Counts.size(); ++B) {
      Starts[B] = Start;
      if (B > 0 && Counts[B] > 1)
        Pending.push_back({Range.Begin + Start, Counts[B], Depth + 1});
      Start += Counts[B];
    }
    // All in one bucket (a prefix they share): nothing moves.
    if (Counts[Buckets[0]] == Range.Count) continue;
    for (std::size_t I = 0; I < Range.Count; ++I) Scattered[Starts[Buckets[I]]++] = Items[I];
    std::copy_n(Scattered.begin(), Range.Count, Items);
  }
}

}  // namespace lintwell::platform
