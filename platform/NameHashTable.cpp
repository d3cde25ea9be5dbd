#include "platform/NameHashTable.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lintwell::platform {

namespace {

// Four code units at a time: each step folds 64 bits of the name into the state.
std::uint64_t Step(std::uint64_t Hash, std::uint64_t Word) {
  Hash = (Hash ^ Word) * 0x9E3779B97F4A7C15ull;
  return Hash ^ (Hash >> 32);
}

// A final mix, so that every bit of the state reaches the low bits the table uses.
std::uint32_t Finish(std::uint64_t Hash, std::size_t Length) {
  Hash ^= Length;
  Hash ^= Hash >> 31;
  Hash *= 0x7FB5D329728EA185ull;
  Hash ^= Hash >> 27;
  return static_cast<std::uint32_t>(Hash);
}

// Hashes a sequence of code units given by Unit(I), packed four to a 64-bit word.
template <typename TUnit>
std::uint32_t HashUnits(std::size_t Length, TUnit Unit) {
  std::uint64_t Hash = 0xCBF29CE484222325ull;
  std::size_t I = 0;
  for (; I + 4 <= Length; I += 4) {
    Hash = Step(Hash, Unit(I) | (Unit(I + 1) << 16) | (Unit(I + 2) << 32) | (Unit(I + 3) << 48));
  }
  std::uint64_t Tail = 0;
  for (std::size_t Shift = 0; I < Length; ++I, Shift += 16) Tail |= Unit(I) << Shift;
  return Finish(Step(Hash, Tail), Length);
}

}  // namespace

std::uint32_t HashName(std::u16string_view Text) {
  if constexpr (std::endian::native == std::endian::little) {
    // Four units packed low to high, as HashUnits packs them, are the eight bytes they are
    // stored in on a little-endian machine: read as one word, the same hash.
    std::uint64_t Hash = 0xCBF29CE484222325ull;
    std::size_t I = 0;
    for (; I + 4 <= Text.size(); I += 4) {
      std::uint64_t Word = 0;
      std::memcpy(&Word, Text.data() + I, sizeof Word);
      Hash = Step(Hash, Word);
    }
    std::uint64_t Tail = 0;
    for (std::size_t Shift = 0; I < Text.size(); ++I, Shift += 16) {
      Tail |= std::uint64_t{Text[I]} << Shift;
    }
    return Finish(Step(Hash, Tail), Text.size());
  }
  return HashUnits(Text.size(), [Text](std::size_t I) { return std::uint64_t{Text[I]}; });
}

std::uint32_t HashName(std::string_view AsciiBytes) {
  return HashUnits(AsciiBytes.size(), [AsciiBytes](std::size_t I) {
    return std::uint64_t{static_cast<unsigned char>(AsciiBytes[I])};
  });
}

std::uint32_t HashPlace(const void* Place) {
  return Finish(Step(0, reinterpret_cast<std::uintptr_t>(Place)), 0);
}

TNameHashTable::TNameHashTable(std::size_t Keys) {
  std::size_t Capacity = 16;
  while (Capacity < Keys * 2) Capacity *= 2;
  FBuckets.resize(Capacity);
}

void TNameHashTable::Reserve(std::size_t Keys) {
  std::size_t Buckets = FBuckets.size();
  while (Buckets < (FCount + Keys) * 2) Buckets *= 2;
  if (Buckets > FBuckets.size()) Grow(Buckets);
}

void TNameHashTable::Grow(std::size_t Buckets) {
  std::vector<TBucket> Old(std::max(Buckets, FBuckets.size() * 2));
  Old.swap(FBuckets);
  const std::size_t Mask = FBuckets.size() - 1;
  for (const TBucket& Bucket : Old) {
    if (Bucket.Value == kEmpty) continue;
    std::size_t At = Bucket.Hash & Mask;
    while (FBuckets[At].Value != kEmpty) At = (At + 1) & Mask;
    FBuckets[At] = Bucket;
  }
}

}  // namespace lintwell::platform
