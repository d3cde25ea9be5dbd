#include "reader/PeExports.h"

#include "reader/ExportTables.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

namespace {

constexpr std::uint16_t kNoHint = 0xFFFF;
constexpr std::size_t kOrdinalRange = 0x10000;

// The text at Rva; empty where no section holds it. Fails when the file ends before it.
std::u16string DecodedTextAt(const TPeImage& Image, std::uint32_t Rva, std::string_view What) {
  const std::optional<TFileOffset> Offset = Image.RvaToVaInFile(Rva, What);
  return Offset ? DecodeNameBytes(Image.MappedAddress()->CString(*Offset)) : std::u16string();
}

// Texts found by the RVA they were read at, so that slots pointing at one string share one
// text: however many slots name one long string, it is decoded and held once. A flat table of
// (RVA, text) pairs sized for the RVAs to come; none at all when the RVAs are known to differ
// (tables written by a linker list their strings in order).
class TTextsByRva {
 public:
  TTextsByRva(std::size_t Expected, bool Distinct) : FDistinct(Distinct) {
    if (Distinct) return;
    std::size_t Capacity = 16;
    while (Capacity < Expected * 2) Capacity *= 2;
    FBuckets.resize(Capacity);
  }

  // The place of the text kept for Rva, plus one; 0 the first time, when the caller fills it in.
  std::uint32_t& At(std::uint32_t Rva) {
    if (FDistinct) {
      FUnshared = 0;
      return FUnshared;
    }
    const std::size_t Mask = FBuckets.size() - 1;
    std::size_t I = static_cast<std::size_t>((Rva * 0x9E3779B97F4A7C15ull) >> 32) & Mask;
    while (FBuckets[I].PlacePlusOne != 0 && FBuckets[I].Rva != Rva) I = (I + 1) & Mask;
    FBuckets[I].Rva = Rva;
    return FBuckets[I].PlacePlusOne;
  }

 private:
  struct TBucket {
    std::uint32_t Rva = 0;
    std::uint32_t PlacePlusOne = 0;
  };
  bool FDistinct;
  std::uint32_t FUnshared = 0;
  std::vector<TBucket> FBuckets;
};

}  // namespace

TPeExportFuncItem::TPeExportFuncItem(TPeExportFuncList& AExportList, std::uint32_t AName,
                                     std::uint32_t AForwardedName, std::uint32_t AAddress,
                                     std::uint16_t AHint, std::uint16_t AOrdinal)
    : FAddress(AAddress),
      FHint(AHint),
      FOrdinal(AOrdinal),
      FExportList(&AExportList),
      FName(AName),
      FForwardedName(AForwardedName) {}

bool TPeExportFuncItem::IsExportedVariable() const {
  // A forwarder always names a function in another library, wherever its string lies.
  return !IsForwarded() && FExportList->Image().RvaHoldsData(FAddress);
}

bool TPeExportFuncItem::IsListed() const {
  return !FExportList->FListsFunctionsOnly || !IsExportedVariable();
}

TPeExportFuncList::TPeExportFuncList(TPeImage& AImage) : TPeImageBaseList(AImage) {
  FTexts.emplace_back();
  Build();
}

std::uint32_t TPeExportFuncList::Keep(std::u16string Text) {
  if (Text.empty()) return 0;
  FTextKept += Text.size();
  if (FTextKept > NameTextAllowance(Image().MappedAddress()->Size())) {
    throw EPeImageError("The export names repeat more text than the file holds");
  }
  FTexts.push_back(std::move(Text));
  return static_cast<std::uint32_t>(FTexts.size() - 1);
}

void TPeExportFuncList::Build() {
  TPeImage& PeImage = Image();
  const std::optional<TExportTables> Tables = LocateExportTables(PeImage);
  if (!Tables) {
    return;
  }
  const TByteReader& Bytes = *PeImage.MappedAddress();
  FListsFunctionsOnly = PeImage.Target() == TPeTarget::taWin32;
  FExportDir = Tables->Directory;
  FBase = Tables->Base;
  FFunctionCount = Tables->FunctionCount;
  const auto SlotCount = static_cast<std::int32_t>(FFunctionCount);

  ItemsStore().reserve(static_cast<std::size_t>(SlotCount));
  // Forwarder strings written by a linker come in slot order: then no two slots share one.
  std::size_t Forwarders = 0;
  bool DistinctForwarders = true;
  std::uint32_t LastForwarder = 0;
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t Rva = Bytes.U32(Tables->Functions + TFileOffset(I) * 4);
    if (!Tables->IsForwarderRva(Rva)) continue;
    if (Forwarders > 0 && Rva <= LastForwarder) DistinctForwarders = false;
    LastForwarder = Rva;
    ++Forwarders;
  }
  TTextsByRva ForwarderTexts(Forwarders, DistinctForwarders);
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t Rva = Bytes.U32(Tables->Functions + TFileOffset(I) * 4);
    std::uint32_t Forwarded = 0;
    if (Tables->IsForwarderRva(Rva)) {
      std::uint32_t& Text = ForwarderTexts.At(Rva);
      if (Text == 0) Text = Keep(DecodedTextAt(PeImage, Rva, "A forwarder string")) + 1;
      Forwarded = Text - 1;
    }
    Emplace(*this, 0u, Forwarded, Rva, kNoHint,
            static_cast<std::uint16_t>(FBase + std::uint32_t(I)));
  }
  // When several name entries name one slot the last one wins: find it first, so that each
  // slot's name is decoded once.
  const std::vector<std::uint32_t> LastEntry = NameEntryPerSlot(PeImage, *Tables);
  TTextsByRva NameTexts(LastEntry.size(), NameRvasRise(PeImage, *Tables));
  for (std::size_t I = 0; I < LastEntry.size(); ++I) {
    const std::uint32_t J = LastEntry[I];
    if (J == kNoNameEntry) continue;
    TPeExportFuncItem& Item = Items(static_cast<int>(I));
    const std::uint32_t Rva = Bytes.U32(Tables->Names + TFileOffset{J} * 4);
    std::uint32_t& Text = NameTexts.At(Rva);
    if (Text == 0) Text = Keep(DecodedTextAt(PeImage, Rva, "An export name")) + 1;
    Item.FName = Text - 1;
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
