#include "viewer/ForwarderIndex.h"

#include "reader/PeExports.h"
#include "reader/SmartNames.h"

namespace lintwell::viewer {

namespace {

// FNV-1a over the code units, then a final mix so that every bit reaches the low ones.
std::uint32_t HashOf(std::u16string_view Text) {
  std::uint64_t Hash = 0xCBF29CE484222325ull;
  for (const char16_t C : Text) {
    Hash = (Hash ^ static_cast<std::uint64_t>(C)) * 0x100000001B3ull;
  }
  Hash ^= Hash >> 31;
  Hash *= 0x7FB5D329728EA185ull;
  Hash ^= Hash >> 27;
  return static_cast<std::uint32_t>(Hash);
}

}  // namespace

TForwarderIndex::TForwarderIndex(const reader::TPeExportFuncList& Exports) : FExports(Exports) {
  // At most two keys per slot; keep the table at most half full.
  std::size_t Capacity = 16;
  while (Capacity < static_cast<std::size_t>(Exports.Count()) * 4) Capacity *= 2;
  FBuckets.resize(Capacity);
  // Walking the slots in order and keeping the first slot per key gives, for any name, the
  // first slot whose exact or stripped name equals it: what the linear search returns.
  for (int I = 0; I < Exports.Count(); ++I) {
    const std::u16string& Name = Exports.Items(I).Name();
    Insert(Name, I, false);
    if (!Name.empty()) {
      const std::u16string_view Stripped = reader::StripAnsiWideSuffix(Name);
      if (Stripped.size() != Name.size()) Insert(Stripped, I, true);
    }
  }
}

std::u16string_view TForwarderIndex::KeyOf(const TBucket& Bucket) const {
  const std::u16string& Name = FExports.Items(static_cast<int>(Bucket.SlotPlusOne) - 1).Name();
  return Bucket.Stripped ? reader::StripAnsiWideSuffix(Name) : std::u16string_view(Name);
}

std::size_t TForwarderIndex::Probe(std::u16string_view Key, std::uint32_t Hash) const {
  const std::size_t Mask = FBuckets.size() - 1;
  std::size_t At = Hash & Mask;
  while (FBuckets[At].SlotPlusOne != 0 &&
         (FBuckets[At].Hash != Hash || KeyOf(FBuckets[At]) != Key)) {
    At = (At + 1) & Mask;
  }
  return At;
}

void TForwarderIndex::Insert(std::u16string_view Key, std::int32_t Slot, bool Stripped) {
  const std::uint32_t Hash = HashOf(Key);
  TBucket& Bucket = FBuckets[Probe(Key, Hash)];
  if (Bucket.SlotPlusOne == 0) {
    Bucket.Hash = Hash;
    Bucket.SlotPlusOne = static_cast<std::uint32_t>(Slot) + 1;
    Bucket.Stripped = Stripped ? 1 : 0;
  }
}

const reader::TPeExportFuncItem* TForwarderIndex::Find(std::u16string_view Name) const {
  const TBucket& Bucket = FBuckets[Probe(Name, HashOf(Name))];
  return Bucket.SlotPlusOne == 0 ? nullptr
                                 : &FExports.Items(static_cast<int>(Bucket.SlotPlusOne) - 1);
}

}  // namespace lintwell::viewer
