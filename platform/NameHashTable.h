#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lintwell::platform {

// The hash of a name's code units. An ASCII byte string hashes as the text it decodes to, so
// that names read from a file can be looked up before, or without, decoding them.
std::uint32_t HashName(std::u16string_view Text);
std::uint32_t HashName(std::string_view AsciiBytes);
// The hash of a place in memory, for tables that find texts by where they are stored.
std::uint32_t HashPlace(const void* Place);

// An open-addressing set of 32-bit values found by their keys' hashes. Keys are not stored: the
// caller tells whether the key behind a stored value is the one sought, so a table costs eight
// bytes per bucket whatever the keys are.
class TNameHashTable {
 public:
  // Room for Keys keys at first; the table doubles whenever it would be more than half full.
  explicit TNameHashTable(std::size_t Keys = 0);

  // Makes room for Keys more keys at once, rather than by doubling as they come.
  void Reserve(std::size_t Keys);

  // The value stored under the key that Equal accepts; else stores Value (below 0xFFFFFFFF) and
  // returns it.
  template <typename TEqual>
  std::uint32_t FindOrInsert(std::uint32_t Hash, std::uint32_t Value, TEqual Equal) {
    TBucket& Bucket = FBuckets[Probe(Hash, Equal)];
    if (Bucket.Value != kEmpty) return Bucket.Value;
    Bucket = {Hash, Value};
    if (++FCount * 2 > FBuckets.size()) Grow();
    return Value;
  }
  template <typename TEqual>
  std::optional<std::uint32_t> Find(std::uint32_t Hash, TEqual Equal) const {
    const TBucket& Bucket = FBuckets[Probe(Hash, Equal)];
    return Bucket.Value != kEmpty ? std::optional<std::uint32_t>(Bucket.Value) : std::nullopt;
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  struct TBucket {
    std::uint32_t Hash = 0;
    std::uint32_t Value = kEmpty;
  };

  // The bucket holding the key, or the empty one where it would go.
  template <typename TEqual>
  std::size_t Probe(std::uint32_t Hash, TEqual& Equal) const {
    const std::size_t Mask = FBuckets.size() - 1;
    std::size_t At = Hash & Mask;
    while (FBuckets[At].Value != kEmpty &&
           (FBuckets[At].Hash != Hash || !Equal(FBuckets[At].Value))) {
      At = (At + 1) & Mask;
    }
    return At;
  }

  // Twice the buckets (or at least Buckets), each stored value placed again by its hash (the
  // keys differ already).
  void Grow(std::size_t Buckets = 0);

  std::vector<TBucket> FBuckets;
  std::size_t FCount = 0;
};

// Room made at first for the keys of a usual table; a larger one grows as it needs.
constexpr std::size_t kUsualKeys = 0x10000;

// Texts held once per place (a name read once per place in the file, however many entries point
// at it) are known by where they are stored when they are long: work done for one is then done
// once for every entry that shows it. Shorter texts cost no more than their own work.
constexpr std::size_t kLongText = 32;

// The first value stored for Text's place: Value when Text is short or its place is met for the
// first time (it is then stored). Same(Stored) tells whether the value Stored stands for a text
// at Text's place.
template <typename TSame>
std::uint32_t FirstAtPlace(TNameHashTable& Table, std::u16string_view Text, std::uint32_t Value,
                           TSame Same) {
  if (Text.size() < kLongText) return Value;
  return Table.FindOrInsert(HashPlace(Text.data()), Value, Same);
}

}  // namespace lintwell::platform
