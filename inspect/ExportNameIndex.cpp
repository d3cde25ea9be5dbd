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

// The first Slots slots' names as UTF-16, for the index's keys: views of the list's decoded
// texts, or of its ASCII names widened into Block. A long name that many slots share (the list
// holds a name once per place in the file) is widened once.
std::vector<std::u16string_view> WideNames(const reader::TPeExportFuncList& Exports, int Slots,
                                           std::u16string& Block) {
  constexpr std::size_t kWide = static_cast<std::size_t>(-1);
  // Per slot: where its widened name starts in Block, or kWide for a decoded one.
  std::vector<std::size_t> Starts(static_cast<std::size_t>(Slots), kWide);
  platform::TNameHashTable LongNames;
  for (int I = 0; I < Slots; ++I) {
    const reader::TNameView& Name = Exports.Items(I).Name();
    if (!Name.IsAscii()) continue;
    auto& Start = Starts[static_cast<std::size_t>(I)];
    if (Name.size() >= platform::kLongText) {
      const std::uint32_t First = LongNames.FindOrInsert(
          platform::HashPlace(Name.Place()), static_cast<std::uint32_t>(I),
          [&](std::uint32_t Stored) {
            return Exports.Items(static_cast<int>(Stored)).Name().Place() == Name.Place();
          });
      if (First != static_cast<std::uint32_t>(I)) {
        Start = Starts[First];
        continue;
      }
    }
    Start = Block.size();
    Block += Name;
  }
  std::vector<std::u16string_view> Names(static_cast<std::size_t>(Slots));
  for (int I = 0; I < Slots; ++I) {
    const reader::TNameView& Name = Exports.Items(I).Name();
    const std::size_t Start = Starts[static_cast<std::size_t>(I)];
    Names[static_cast<std::size_t>(I)] =
        Start == kWide ? Name.Units() : std::u16string_view(Block).substr(Start, Name.size());
  }
  return Names;
}

}  // namespace

TForwarderIndex::TForwarderIndex(const reader::TPeExportFuncList& Exports) : FExports(Exports) {
  const int Slots = std::min(Exports.Count(), kNamedSlotLimit);
  std::size_t Named = 0;
  for (int I = 0; I < Slots; ++I) {
    if (!Exports.Items(I).Name().empty()) ++Named;
  }
  std::u16string Block;
  const std::vector<std::u16string_view> Names = WideNames(Exports, Slots, Block);
  // Each name is a key, and so is its form without the suffix where it has one. A stored value
  // is the slot times two, plus one for the form without the suffix.
  platform::TNameHashTable Table(Named * 2);
  const auto KeyOf = [&Names](std::uint32_t Value) {
    const std::u16string_view Name = Names[Value >> 1];
    return (Value & 1) != 0 ? reader::StripAnsiWideSuffix(Name) : Name;
  };
  // Slots that share one long name (the list holds a name once per place in the file) share
  // its answer: the text is hashed once however often it repeats.
  platform::TNameHashTable LongNames;
  FAnswers.assign(static_cast<std::size_t>(Slots), 0);
  for (int I = 0; I < Slots; ++I) {
    const std::u16string_view Name = Names[static_cast<std::size_t>(I)];
    if (Name.empty()) continue;
    const auto First = static_cast<int>(platform::FirstAtPlace(
        LongNames, Name, static_cast<std::uint32_t>(I),
        [&](std::uint32_t Stored) { return Names[Stored].data() == Name.data(); }));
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
