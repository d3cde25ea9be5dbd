/*
 * Converts between export models and PE images: one direction lays a model out as sections and an
 * export table, the other collects a model from an inspection's entries. Both work by ordinal,
 * which picks the slot when building and the order when reading.
 */
#include "tests/support/ExportModel.h"

#include <algorithm>

#include "platform/Utf8.h"
#include "reader/PeExports.h"

namespace lintwell::testing {

std::vector<std::uint8_t> BuildExportImage(TPeKind Kind, const TExportModel& Model) {
  constexpr std::uint32_t kCode = 0x1000;
  constexpr std::uint32_t kData = 0x101000;
  // Room for 65,536 addresses 16 bytes apart, as many as a 16-bit slot index can tell apart.
  constexpr std::uint32_t kSpan = 0x100000;
  TPeBuilder Builder(Kind);
  const int Code = Builder.AddSection(".text", kCode);
  Builder.SetCharacteristics(Code, kCodeSection);
  Builder.Append(Code, std::vector<std::uint8_t>(16, 0xC3));
  // Only 16 bytes are stored, so the virtual size is what puts the higher export addresses inside
  // the section.
  Builder.SetVirtualSize(Code, kSpan);
  const int Data = Builder.AddSection(".data", kData);
  Builder.SetCharacteristics(Data, kDataSection);
  Builder.Append(Data, std::vector<std::uint8_t>(16, 0));
  Builder.SetVirtualSize(Data, kSpan);

  TExportLayout Layout;
  if (Model.empty()) {
    // An empty model has no smallest ordinal to take, so the base is fixed and no slots are made.
    Layout.Base = 1;
  } else {
    Layout.Base = std::min_element(Model.begin(), Model.end(), [](const auto& A, const auto& B) {
                    return A.Ordinal < B.Ordinal;
                  })->Ordinal;
    const std::uint32_t Last =
        std::max_element(Model.begin(), Model.end(), [](const auto& A, const auto& B) {
          return A.Ordinal < B.Ordinal;
        })->Ordinal;
    // Ordinals 5 and 8 give base 5 and four slots; those of 6 and 7 keep address 0.
    Layout.Slots.assign(Last - Layout.Base + 1u, TExportSlot(0));
  }
  for (std::size_t I = 0; I < Model.size(); ++I) {
    const TModelExport& Export = Model[I];
    const auto Slot = static_cast<std::uint16_t>(Export.Ordinal - Layout.Base);
    // The address follows the position in the model, not the ordinal: a data export at index 2
    // gets 0x101020.
    const auto Rva = static_cast<std::uint32_t>((Export.Data ? kData : kCode) + 16 * I);
    // When exports share an ordinal, the last one fills the slot and every name points to it.
    Layout.Slots[Slot] =
        Export.Forwarder.empty() ? TExportSlot(Rva) : TExportSlot(0, Export.Forwarder);
    if (!Export.Name.empty()) Layout.Names.push_back({Export.Name, Slot});
  }
  // Name lookup in a PE export table is a binary search, which needs this order; each name carries
  // its slot along.
  std::sort(Layout.Names.begin(), Layout.Names.end(),
            [](const TExportName& A, const TExportName& B) { return A.Name < B.Name; });
  AddExports(Builder, Builder.AddSection(".edata", 2 * kSpan + kCode), Layout);
  return Builder.Build();
}

TExportModel ExportModelOf(const inspect::TInspection& Inspection) {
  TExportModel Model;
  for (const auto* List : {&Inspection.Entries, &Inspection.Unlisted}) {
    for (const inspect::TListedEntry& Entry : *List) {
      const reader::TPeExportFuncItem& Item = *Entry.Export();
      // A slot with neither name nor address is a gap between ordinals, not an export.
      if (Item.Name().empty() && Item.Address() == 0) continue;
      Model.push_back({platform::Utf16ToUtf8(Item.Name().Text()), Item.Ordinal(),
                       platform::Utf16ToUtf8(Item.ForwardedName().Text()),
                       Item.IsExportedVariable()});
    }
  }
  std::sort(Model.begin(), Model.end(),
            [](const TModelExport& A, const TModelExport& B) { return A.Ordinal < B.Ordinal; });
  return Model;
}

}  // namespace lintwell::testing
