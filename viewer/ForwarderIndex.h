#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace lintwell::reader {
class TPeExportFuncList;
class TPeExportFuncItem;
}  // namespace lintwell::reader

namespace lintwell::viewer {

// Answers the export list's smart search with the empty option set (exact name, else the name
// without a trailing "A" or "W"; the lowest slot that answers either way wins) in constant time.
// One pass over the list builds it: an open-addressing table of (hash, slot, stripped) whose
// keys are read back from the items, so no name is copied.
class TForwarderIndex {
 public:
  explicit TForwarderIndex(const reader::TPeExportFuncList& Exports);

  const reader::TPeExportFuncItem* Find(std::u16string_view Name) const;

 private:
  // Eight bytes: the key's hash, its slot plus one (0: empty), and whether the key is the slot's
  // name without its suffix.
  struct TBucket {
    std::uint32_t Hash = 0;
    std::uint32_t SlotPlusOne : 31 = 0;
    std::uint32_t Stripped : 1 = 0;
  };

  std::u16string_view KeyOf(const TBucket& Bucket) const;
  // The bucket holding Key, or the empty bucket where it would go.
  std::size_t Probe(std::u16string_view Key, std::uint32_t Hash) const;
  void Insert(std::u16string_view Key, std::int32_t Slot, bool Stripped);

  const reader::TPeExportFuncList& FExports;
  std::vector<TBucket> FBuckets;
};

}  // namespace lintwell::viewer
