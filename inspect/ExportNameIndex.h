#pragma once

#include <cstdint>
#include <vector>

namespace lintwell::reader {
class TPeExportFuncList;
class TPeExportFuncItem;
}  // namespace lintwell::reader

namespace lintwell::inspect {

// For each export of a built list, the export that its own name finds with the list's smart
// search with the empty option set: the lowest slot whose name, or name without a trailing "A"
// or "W", equals it. One pass in slot order answers every slot: when a slot's name goes into
// the table, the key's holder is the lowest earlier slot with that key, or the slot itself.
class TForwarderIndex {
 public:
  explicit TForwarderIndex(const reader::TPeExportFuncList& Exports);

  // The export that Item's name finds; null for an item without a name.
  const reader::TPeExportFuncItem* Find(const reader::TPeExportFuncItem& Item) const;

 private:
  const reader::TPeExportFuncList& FExports;
  // Per slot that can have a name (names reach the first 65,536 slots only): the answering slot
  // plus one, 0 when the slot has no name.
  std::vector<std::uint32_t> FAnswers;
};

}  // namespace lintwell::inspect
