#include "reader/PeExports.h"

#include "reader/ExportTables.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

namespace {

constexpr std::uint16_t kNoHint = 0xFFFF;
constexpr std::size_t kOrdinalRange = 0x10000;

std::u16string TextAt(const TPeImage& Image, std::uint32_t Rva) {
  const std::optional<TFileOffset> Offset = Image.RvaToVa(Rva);
  return Offset ? DecodeNameBytes(Image.MappedAddress()->CString(*Offset)) : std::u16string();
}

}  // namespace

TPeExportFuncItem::TPeExportFuncItem(TPeExportFuncList& AExportList, const std::u16string& AName,
                                     const std::u16string& AForwardedName, std::uint32_t AAddress,
                                     std::uint16_t AHint, std::uint16_t AOrdinal)
    : FAddress(AAddress),
      FHint(AHint),
      FOrdinal(AOrdinal),
      FExportList(&AExportList),
      FForwardedName(&AForwardedName),
      FName(&AName) {}

bool TPeExportFuncItem::IsExportedVariable() const {
  // A forwarder always names a function in another library, wherever its string lies.
  return FExportList->FBaseOfData && !IsForwarded() && FAddress >= *FExportList->FBaseOfData;
}

TPeExportFuncList::TPeExportFuncList(TPeImage& AImage) : TPeImageBaseList(AImage) { Build(); }

const std::u16string& TPeExportFuncList::Keep(std::u16string Text) {
  static const std::u16string kEmpty;
  if (Text.empty()) return kEmpty;
  FTexts.push_back(std::make_unique<std::u16string>(std::move(Text)));
  return *FTexts.back();
}

void TPeExportFuncList::Build() {
  TPeImage& PeImage = Image();
  const std::optional<TExportTables> Tables = LocateExportTables(PeImage);
  if (!Tables) {
    return;
  }
  const TByteReader& Bytes = *PeImage.MappedAddress();
  if (PeImage.Target() == TPeTarget::taWin32) {
    FBaseOfData = PeImage.OptionalHeader32().BaseOfData();
  }
  FExportDir = Tables->Directory;
  FBase = Tables->Base;
  FFunctionCount = Tables->FunctionCount;
  const auto SlotCount = static_cast<std::int32_t>(FFunctionCount);

  ItemsStore().reserve(static_cast<std::size_t>(SlotCount));
  const std::u16string& NoName = Keep({});
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t Rva = Bytes.U32(Tables->Functions + TFileOffset(I) * 4);
    const std::u16string& Forwarded =
        Tables->IsForwarderRva(Rva) ? Keep(TextAt(PeImage, Rva)) : NoName;
    Emplace(*this, NoName, Forwarded, Rva, kNoHint,
            static_cast<std::uint16_t>(FBase + std::uint32_t(I)));
  }
  // When several name entries name one slot the last one wins: find it first, so that each
  // slot's name is decoded once.
  const std::vector<std::uint32_t> LastEntry = NameEntryPerSlot(PeImage, *Tables);
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t J = LastEntry[static_cast<std::size_t>(I)];
    if (J == kNoNameEntry) continue;
    TPeExportFuncItem& Item = Items(I);
    Item.FName = &Keep(TextAt(PeImage, Bytes.U32(Tables->Names + TFileOffset{J} * 4)));
    Item.FHint = static_cast<std::uint16_t>(J);
  }
}

TPeExportFuncItem* TPeExportFuncList::SmartFindName(std::u16string_view CompareName,
                                                    TSmartCompOptions Options) const {
  for (int I = 0; I < Count(); ++I) {
    TPeExportFuncItem& Item = Items(I);
    if (SmartNamesMatch(CompareName, Item.Name(), Options)) {
      return &Item;
    }
  }
  return nullptr;
}

TPeExportFuncItem* TPeExportFuncList::GetItemFromOrdinal(std::uint32_t Ordinal) const {
  if (Ordinal >= kOrdinalRange) {
    return nullptr;
  }
  if (FOrdinalIndex.empty()) {
    FOrdinalIndex.assign(kOrdinalRange, -1);
    for (int I = Count() - 1; I >= 0; --I) {
      FOrdinalIndex[Items(I).Ordinal()] = I;
    }
  }
  const std::int32_t Position = FOrdinalIndex[Ordinal];
  return Position < 0 ? nullptr : &Items(Position);
}

}  // namespace lintwell::reader
