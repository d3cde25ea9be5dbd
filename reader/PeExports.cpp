#include "reader/PeExports.h"

#include "platform/NameBytes.h"
#include "platform/NameHashTable.h"
#include "reader/ExportTables.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// The bytes stored at Rva, read as the loader maps the image; empty where it maps nothing.
// Fails when the file ends before their end.
std::string_view StoredBytesAt(const TPeImage& Image, std::uint32_t Rva, std::string_view What) {
  return Image.NameBytesAt(Rva, What).value_or(std::string_view());
}

// Texts found by the RVA they were read at, so that slots pointing at one string share one
// text: however many slots name one long string, it is decoded and held once. No table at all
// when the RVAs are known to differ (tables written by a linker list their strings in order).
class TTextsByRva {
 public:
  TTextsByRva(std::size_t Expected, bool Distinct)
      : FDistinct(Distinct), FPlaceOf(Distinct ? 0 : Expected) {}

  // The place of the text read at Rva; Read reads and keeps it the first time.
  template <typename TRead>
  std::uint32_t Place(std::uint32_t Rva, TRead&& Read) {
    if (FDistinct) return Read();
    const auto Next = static_cast<std::uint32_t>(FRvas.size());
    const std::uint32_t At = FPlaceOf.FindOrInsert(
        platform::HashPlace(reinterpret_cast<const void*>(std::uintptr_t{Rva})), Next,
        [&](std::uint32_t Stored) { return FRvas[Stored] == Rva; });
    if (At == Next) {
      FRvas.push_back(Rva);
      FPlaces.push_back(Read());
    }
    return FPlaces[At];
  }

 private:
  bool FDistinct;
  platform::TNameHashTable FPlaceOf;
  std::vector<std::uint32_t> FRvas;
  std::vector<std::uint32_t> FPlaces;
};

}  // namespace

TPeExportFuncItem::TPeExportFuncItem(TPeExportFuncList& AExportList, std::uint32_t AName,
                                     std::uint32_t AForwardedName, std::uint32_t AAddress,
                                     std::uint16_t AHint)
    : FAddress(AAddress),
      FHint(AHint),
      FExportList(&AExportList),
      FName(AName),
      FForwardedName(AForwardedName) {}

std::string TPeExportFuncItem::StoredName() const {
  const TPeExportFuncList& List = *FExportList;
  // A hint holds 16 bits of the entry's index: past them the entry is not known again.
  if (Name().empty() || !HasHint() || List.FNameCount > kNoHint) {
    return platform::EncodeNameBytes(Name().Text());
  }
  const TPeImage& Image = List.Image();
  const TByteReader& Bytes = *Image.MappedAddress();
  const std::uint32_t Rva = Bytes.U32(List.FNameTable + TFileOffset{FHint} * 4);
  const std::optional<std::string_view> Stored = Image.NameBytesAt(Rva, "An export name");
  if (!Stored) return platform::EncodeNameBytes(Name().Text());
  std::string Copy(*Stored);
  Bytes.RequireUnchanged();
  return Copy;
}

std::string TPeExportFuncItem::StoredForwarder() const {
  if (!IsForwarded()) return {};
  const TPeImage& Image = FExportList->Image();
  const std::optional<std::string_view> Stored = Image.NameBytesAt(FAddress, "A forwarder string");
  if (!Stored) return platform::EncodeNameBytes(ForwardedName().Text());
  std::string Copy(*Stored);
  Image.MappedAddress()->RequireUnchanged();
  return Copy;
}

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

std::uint32_t TPeExportFuncList::Keep(std::string_view Bytes) {
  if (Bytes.empty()) return 0;
  // An ASCII name decodes to its bytes, one unit each: it is kept as a view of them, with the
  // length its text would have.
  const bool Ascii = IsAsciiBytes(Bytes);
  if (!Ascii) FDecoded.push_back(platform::DecodeNameBytes(Bytes));
  const TNameView Text = Ascii ? TNameView::OfAscii(Bytes) : TNameView(FDecoded.back());
  FTextKept += Text.size();
  if (FTextKept > NameTextAllowance(Image().MappedAddress()->Size())) {
    throw EPeImageError::RepeatedText("export names");
  }
  FTexts.push_back(Text);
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
  FNameTable = Tables->Names;
  FNameCount = Tables->NameCount;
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
  FTexts.reserve(1 + Forwarders + std::min(FNameCount, FFunctionCount));
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t Rva = Bytes.U32(Tables->Functions + TFileOffset(I) * 4);
    std::uint32_t Forwarded = 0;
    if (Tables->IsForwarderRva(Rva)) {
      Forwarded = ForwarderTexts.Place(
          Rva, [&] { return Keep(StoredBytesAt(PeImage, Rva, "A forwarder string")); });
    }
    Emplace(*this, 0u, Forwarded, Rva, TPeExportFuncItem::kNoHint);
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
    Item.FName =
        NameTexts.Place(Rva, [&] { return Keep(StoredBytesAt(PeImage, Rva, "An export name")); });
    Item.FHint = static_cast<std::uint16_t>(J);
  }
  // The names were told ASCII or decoded from views of the file.
  Bytes.RequireUnchanged();
}

TPeExportFuncItem* TPeExportFuncList::SmartFindName(std::u16string_view CompareName,
                                                    TSmartCompOptions Options) const {
  std::u16string Buffer;
  for (int I = 0; I < Count(); ++I) {
    TPeExportFuncItem& Item = Items(I);
    if (SmartNamesMatch(CompareName, Item.Name().Widened(Buffer), Options)) {
      return &Item;
    }
  }
  return nullptr;
}

TPeExportFuncItem* TPeExportFuncList::GetItemFromOrdinal(std::uint32_t Ordinal) const {
  if (Ordinal >= layout::kOrdinalRange) {
    return nullptr;
  }
  // Unsigned: an ordinal below Base names no slot.
  const std::uint32_t Slot = Ordinal - FBase;
  return Slot < static_cast<std::uint32_t>(Count()) ? &Items(static_cast<int>(Slot)) : nullptr;
}

}  // namespace lintwell::reader
