#include "reader/PeExports.h"

#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"

namespace lintwell::reader {

namespace {

// IMAGE_EXPORT_DIRECTORY fields.
constexpr TFileOffset kExportDirectorySize = 40;
constexpr TFileOffset kExpBase = 16;
constexpr TFileOffset kExpNumberOfFunctions = 20;
constexpr TFileOffset kExpNumberOfNames = 24;
constexpr TFileOffset kExpAddressOfFunctions = 28;
constexpr TFileOffset kExpAddressOfNames = 32;
constexpr TFileOffset kExpAddressOfNameOrdinals = 36;

constexpr std::uint16_t kNoHint = 0xFFFF;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kOrdinalRange = 0x10000;

// The file offset of a table of Count entries of EntrySize bytes at Rva; fails the list when
// the table does not lie wholly inside the file.
TFileOffset LocateTable(const TPeImage& Image, std::uint32_t Rva, std::uint64_t Count,
                        std::uint64_t EntrySize, const char* What) {
  const std::optional<TFileOffset> Offset = Image.RvaToVa(Rva);
  if (!Offset || !Image.MappedAddress()->Contains(*Offset, Count * EntrySize)) {
    throw EPeImageError(std::string("The export ") + What + " does not fit in the file");
  }
  return *Offset;
}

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

namespace {

// Where an image's export tables lie, each checked against the file.
struct TExportTables {
  TFileOffset Directory = 0;
  std::uint32_t RangeStart = 0;
  std::uint32_t RangeEnd = 0;
  std::uint32_t Base = 0;
  std::uint32_t FunctionCount = 0;
  std::uint32_t NameCount = 0;
  TFileOffset Functions = 0;
  TFileOffset Names = 0;
  TFileOffset Ordinals = 0;
};

// The image's export tables, none when it has none. Every table is checked against the file, and
// every ordinal against the slot count, before anything is allocated: a count in the directory
// is never trusted by itself. A table that cannot be trusted fails with EPeImageError, a slot
// count of 2^31 or more with EListError.
std::optional<TExportTables> LocateExportTables(const TPeImage& PeImage) {
  if (!PeImage.StatusOK()) {
    return std::nullopt;
  }
  const TImageDataDirectory Entry = PeImage.GetDirectories(0);
  const std::optional<TFileOffset> Directory = PeImage.DirectoryEntryToData(0);
  if (!Directory) {
    return std::nullopt;
  }
  const TByteReader& Bytes = *PeImage.MappedAddress();
  if (!Bytes.Contains(*Directory, kExportDirectorySize)) {
    throw EPeImageError("The export directory does not fit in the file");
  }
  TExportTables Tables;
  Tables.Directory = *Directory;
  Tables.RangeStart = Entry.VirtualAddress;
  Tables.RangeEnd = Entry.VirtualAddress + Entry.Size;
  Tables.Base = Bytes.U32(*Directory + kExpBase);
  Tables.FunctionCount = Bytes.U32(*Directory + kExpNumberOfFunctions);
  Tables.NameCount = Bytes.U32(*Directory + kExpNumberOfNames);
  const auto SlotCount = static_cast<std::int32_t>(Tables.FunctionCount);
  if (SlotCount < 0) {
    throw EListError::CountOutOfBounds(SlotCount);
  }
  if (SlotCount > 0) {
    Tables.Functions = LocateTable(PeImage, Bytes.U32(*Directory + kExpAddressOfFunctions),
                                   Tables.FunctionCount, 4, "address table");
  }
  if (Tables.NameCount > 0) {
    Tables.Names = LocateTable(PeImage, Bytes.U32(*Directory + kExpAddressOfNames),
                               Tables.NameCount, 4, "name table");
    Tables.Ordinals = LocateTable(PeImage, Bytes.U32(*Directory + kExpAddressOfNameOrdinals),
                                  Tables.NameCount, 2, "ordinal table");
    for (std::uint32_t J = 0; J < Tables.NameCount; ++J) {
      if (Bytes.U16(Tables.Ordinals + TFileOffset{J} * 2) >= Tables.FunctionCount) {
        throw EPeImageError("An export name refers to a slot outside the address table");
      }
    }
  }
  return Tables;
}

}  // namespace

bool TPeExportFuncList::MayHaveForwarders(const TPeImage& Image) {
  const std::optional<TExportTables> Tables = LocateExportTables(Image);
  if (!Tables) return false;
  const TByteReader& Bytes = *Image.MappedAddress();
  for (std::uint32_t I = 0; I < Tables->FunctionCount; ++I) {
    const std::uint32_t Rva = Bytes.U32(Tables->Functions + TFileOffset{I} * 4);
    if (Tables->RangeStart <= Rva && Rva <= Tables->RangeEnd) return true;
  }
  return false;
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
        Tables->RangeStart <= Rva && Rva <= Tables->RangeEnd ? Keep(TextAt(PeImage, Rva)) : NoName;
    Emplace(*this, NoName, Forwarded, Rva, kNoHint,
            static_cast<std::uint16_t>(FBase + std::uint32_t(I)));
  }
  // When several name entries name one slot the last one wins: find it first, so that each
  // slot's name is decoded once.
  std::vector<std::uint32_t> LastEntry(static_cast<std::size_t>(SlotCount), kNoEntry);
  for (std::uint32_t J = 0; J < Tables->NameCount; ++J) {
    LastEntry[Bytes.U16(Tables->Ordinals + TFileOffset{J} * 2)] = J;
  }
  for (std::int32_t I = 0; I < SlotCount; ++I) {
    const std::uint32_t J = LastEntry[static_cast<std::size_t>(I)];
    if (J == kNoEntry) continue;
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
