#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/NameHashTable.h"
#include "reader/Unmangle.h"

namespace lintwell::inspect {

// The signatures of a table's mangled names, each read once: entries that share a stored name
// (the reader keeps a name once per place in the file) share its signature.
class TSignatureStore {
 public:
  // The place of Name's signature (0: empty), reading it the first time Name is met.
  std::uint32_t Add(const std::u16string& Name, reader::TNameMangling Scheme);
  const std::u16string& At(std::uint32_t Place) const { return FTexts[Place]; }

 private:
  // Place 0 is the empty signature.
  std::vector<std::u16string> FTexts{std::u16string()};
  std::vector<const std::u16string*> FNames{nullptr};
  platform::TNameHashTable FByName;
};

}  // namespace lintwell::inspect
