#include "inspect/ExportNameIndex.h"

#include <algorithm>
#include <string_view>

#include "platform/NameHashTable.h"
#include "reader/PeExports.h"
#include "reader/PeLayout.h"
#include "reader/SmartNames.h"

namespace lintwell::inspect {

namespace {

// Name-table entries hold 16-bit slot numbers, so only the first 65,536 slots can have names.
constexpr int kNamedSlotLimit = static_cast<int>(reader::layout::kOrdinalRange);

}  // namespace

TForwarderIndex::TForwarderIndex(const reader::TPeExportFuncList& Exports) : FExports(Exports) {
  const int Slots = std::min(Exports.Count(), kNamedSlotLimit);
  std::size_t Named = 0;
  for (int I = 0; I < Slots; ++I) {
    if (!Exports.Items(I).Name().empty()) ++Named;
  }
  // Each name is a key, and so is its form without the suffix where it has one. A stored value
  // is the slot times two, plus one for the form without the suffix.
  platform::TNameHashTable Table(Named * 2);
  const auto KeyOf = [&Exports](std::uint32_t Value) {
    const std::u16string& Name = Exports.Items(static_cast<int>(Value >> 1)).Name();
    return (Value & 1) != 0 ? reader::StripAnsiWideSuffix(Name) : std::u16string_view(Name);
  };
  // Slots that share one long name (the list holds a name once per place in the file) share
  // its answer: the text is hashed once however often it repeats.
  platform::TNameHashTable LongNames;
  FAnswers.assign(static_cast<std::size_t>(Slots), 0);
  for (int I = 0; I < Slots; ++I) {
    const std::u16string& Name = Exports.Items(I).Name();
    if (Name.empty()) continue;
    const auto First = static_cast<int>(platform::FirstAtPlace(
        LongNames, Name, static_cast<std::uint32_t>(I), [&](std::uint32_t Stored) {
          return Exports.Items(static_cast<int>(Stored)).Name().data() == Name.data();
        }));
    if (First != I) {
      FAnswers[static_cast<std::size_t>(I)] = FAnswers[static_cast<std::size_t>(First)];
      continue;
    }
    const auto Value = static_cast<std::uint32_t>(I) * 2;
    const std::u16string_view Exact(Name);
    const std::uint32_t Holder =
        Table.FindOrInsert(platform::HashName(Exact), Value,
                           [&](std::uint32_t Stored) { return KeyOf(Stored) == Exact; });
    FAnswers[static_cast<std::size_t>(I)] = (Holder >> 1) + 1;
    const std::u16string_view Stripped = reader::StripAnsiWideSuffix(Name);
    if (Stripped.size() != Name.size()) {
      Table.FindOrInsert(platform::HashName(Stripped), Value + 1,
                         [&](std::uint32_t Stored) { return KeyOf(Stored) == Stripped; });
    }
  }
}

const reader::TPeExportFuncItem* TForwarderIndex::Find(
    const reader::TPeExportFuncItem& Item) const {
  const auto Slot = static_cast<std::size_t>(FExports.IndexOf(Item));
  if (Slot >= FAnswers.size() || FAnswers[Slot] == 0) return nullptr;
  return &FExports.Items(static_cast<int>(FAnswers[Slot] - 1));
}

}  // namespace lintwell::inspect
