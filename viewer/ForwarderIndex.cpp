#include "viewer/ForwarderIndex.h"

#include "reader/PeExports.h"
#include "reader/SmartNames.h"

namespace lintwell::viewer {

TForwarderIndex::TForwarderIndex(const reader::TPeExportFuncList& Exports) : FExports(Exports) {
  FFirstSlot.reserve(static_cast<std::size_t>(Exports.Count()) * 2);
  // Walking the slots in order and keeping the first slot per key gives, for any name, the
  // first slot whose exact or stripped name equals it: what the linear search returns.
  for (int I = 0; I < Exports.Count(); ++I) {
    const std::u16string& Name = Exports.Items(I).Name();
    FFirstSlot.try_emplace(Name, I);
    if (!Name.empty()) FFirstSlot.try_emplace(reader::StripAnsiWideSuffix(Name), I);
  }
}

const reader::TPeExportFuncItem* TForwarderIndex::Find(std::u16string_view Name) const {
  const auto It = FFirstSlot.find(Name);
  return It == FFirstSlot.end() ? nullptr : &FExports.Items(It->second);
}

}  // namespace lintwell::viewer
