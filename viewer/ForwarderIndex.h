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
  struct TBucket {
    std::uint64_t Hash = 0;
    std::int32_t Slot = -1;  // -1: empty
    bool Stripped = false;
  };

  std::u16string_view KeyOf(const TBucket& Bucket) const;
  // The bucket holding Key, or the empty bucket where it would go.
  std::size_t Probe(std::u16string_view Key, std::uint64_t Hash) const;
  void Insert(std::u16string_view Key, std::int32_t Slot, bool Stripped);

  const reader::TPeExportFuncList& FExports;
  std::vector<TBucket> FBuckets;
};

}  // namespace lintwell::viewer
