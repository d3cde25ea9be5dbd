#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lintwell::viewer {

// The hash of a name's code units. An ASCII byte string hashes as the text it decodes to, so
// that names read from a file can be looked up before, or without, decoding them.
std::uint32_t HashName(std::u16string_view Text);
std::uint32_t HashName(std::string_view AsciiBytes);

// An open-addressing set of 32-bit values found by their keys' hashes. Keys are not stored: the
// caller tells whether the key behind a stored value is the one sought, so a table costs eight
// bytes per bucket whatever the keys are.
class TNameHashTable {
 public:
  // Room for Keys keys, the table kept at most half full.
  explicit TNameHashTable(std::size_t Keys);

  // The value stored under the key that Equal accepts; else stores Value (below 0xFFFFFFFF) and
  // returns it.
  template <typename TEqual>
  std::uint32_t FindOrInsert(std::uint32_t Hash, std::uint32_t Value, TEqual Equal) {
    TBucket& Bucket = FBuckets[Probe(Hash, Equal)];
    if (Bucket.Value == kEmpty) Bucket = {Hash, Value};
    return Bucket.Value;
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

  std::vector<TBucket> FBuckets;
};

}  // namespace lintwell::viewer
