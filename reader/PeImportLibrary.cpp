#include <algorithm>

#include "platform/NameHashTable.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::reader {

TPeImportFuncItem::TPeImportFuncItem(TPeImportLibItem& AImportLib, std::uint16_t AOrdinal,
                                     std::uint16_t AHint, const std::u16string& AName,
                                     bool AByOrdinal)
    : FOrdinal(AOrdinal),
      FHint(AHint),
      FByOrdinal(AByOrdinal),
      FImportLib(&AImportLib),
      FName(&AName) {}

void TPeImportFuncItem::SetIndirectName(std::u16string AName) {
  ShareIndirectName(FImportLib->FFunctionNames->Keep(std::move(AName)));
}

void TPeImportFuncItem::ShareIndirectName(const std::u16string& Kept) {
  FName = &Kept;
  FIndirectImportName = true;
}

TPeImportLibItem::TPeImportLibItem(TPeImage& AImage, TFileOffset AImportDescriptor,
                                   TPeImportKind AImportKind, const std::u16string& AName,
                                   const std::u16string& ALowerName,
                                   std::optional<TFileOffset> AThunk,
                                   TImportNamePool& AFunctionNames,
                                   std::uint64_t& AThunkEntriesLeft)
    : TPeImageBaseList(AImage),
      FImportDescriptor(AImportDescriptor),
      FImportKind(AImportKind),
      FName(&AName),
      FLowerName(&ALowerName),
      FThunk(AThunk),
      FFunctionNames(&AFunctionNames),
      FThunkEntriesLeft(&AThunkEntriesLeft) {}

int TPeImportLibItem::Count() {
  if (FThunk) ReadFunctions();
  return TPeImageBaseList::Count();
}

void TPeImportLibItem::ReadFunctions() {
  const TPeImage& PeImage = Image();
  const TByteReader& Bytes = *PeImage.MappedAddress();
  const TImageWidth& Width = PeImage.Width();
  const TFileOffset Size = Width.ThunkSize;
  auto EntryAt = [&](TFileOffset At) { return Bytes.Word(At, Size); };
  // The walk ends at a zero entry; an array the file ends inside fails as cut short. It is made
  // twice: first to count, so that the items take one block of exactly their size.
  // Descriptors may point into one another's arrays: every entry read counts against what the
  // file can hold, so that overlapping arrays cannot multiply the work.
  std::size_t Total = 0;
  for (TFileOffset At = *FThunk;; At += Size) {
    if (!Bytes.Contains(At, Size)) {
      throw EPeImageError::CutShort("An import name table", false);
    }
    if (EntryAt(At) == 0) break;
    if (*FThunkEntriesLeft == 0) {
      throw EPeImageError(
          "The import name tables overlap: they list more entries than the file holds");
    }
    --*FThunkEntriesLeft;
    ++Total;
  }
  ItemsStore().reserve(Total);
  FFunctionNames->Reserve(std::min(Total, platform::kUsualKeys));
  const std::u16string& NoName = TImportNamePool::NoName();
  for (TFileOffset At = *FThunk; Bytes.Contains(At, Size); At += Size) {
    const std::uint64_t Entry = EntryAt(At);
    if (Entry == 0) break;
    if ((Entry & Width.OrdinalFlag) != 0) {
      Emplace(*this, static_cast<std::uint16_t>(Entry), 0, NoName, true);
      continue;
    }
    const auto Rva = static_cast<std::uint32_t>(Entry);
    const std::optional<TFileOffset> HintName =
        FImportKind == TPeImportKind::ikDelayImport
            ? PeImage.RvaToVaExInFile(Rva, "An imported function's name")
            : PeImage.RvaToVaInFile(Rva, "An imported function's name");
    if (!HintName) {
      Emplace(*this, 0, 0, NoName);
      continue;
    }
    if (!Bytes.Contains(*HintName, 2)) {
      throw EPeImageError::CutShort("An imported function's name", false);
    }
    Emplace(*this, 0, Bytes.U16(*HintName), FFunctionNames->NameAt(Bytes, *HintName + 2));
  }
  FThunk.reset();
}

}  // namespace lintwell::reader
