#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "names/Unmangle.h"
#include "platform/NameHashTable.h"
#include "reader/NameView.h"

namespace lintwell::inspect {

// The signatures of a table's mangled names, each read once: entries that share a stored name
// (the reader keeps a name once per place in the file) share its signature. A short name may
// stand for a long declaration; the texts kept are bounded by Budget characters in all, and
// names met past it get none.
class TSignatureStore {
 public:
  explicit TSignatureStore(std::uint64_t Budget) : FLeft(Budget) {}

  // The place of Name's signature (0: empty), reading it the first time the name stored where
  // Name is stored is met.
  std::uint32_t Add(reader::TNameView Name, names::TNameMangling Scheme);
  const std::u16string& At(std::uint32_t Place) const { return FTexts[Place]; }

 private:
  // Place 0 is the empty signature.
  std::vector<std::u16string> FTexts{std::u16string()};
  std::vector<const void*> FNames{nullptr};
  platform::TNameHashTable FByName;
  std::uint64_t FLeft;
};

// The budget of a table's signatures: TextBound, as for the listing's own lines.
std::uint64_t SignatureBudget(std::uint64_t FileSize);

}  // namespace lintwell::inspect
