#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace lintwell::reader {
class TPeExportFuncList;
class TPeExportFuncItem;
}  // namespace lintwell::reader

namespace lintwell::viewer {

// Answers the export list's smart search with the empty option set (exact name, else the name
// without a trailing "A" or "W"; the lowest slot that answers either way wins) in constant time:
// one pass over the list builds it.
class TForwarderIndex {
 public:
  explicit TForwarderIndex(const reader::TPeExportFuncList& Exports);

  const reader::TPeExportFuncItem* Find(std::u16string_view Name) const;

 private:
  const reader::TPeExportFuncList& FExports;
  std::unordered_map<std::u16string_view, int> FFirstSlot;
};

}  // namespace lintwell::viewer
