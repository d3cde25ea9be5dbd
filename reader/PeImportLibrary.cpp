#include <algorithm>

#include "platform/NameHashTable.h"
#include "reader/MappedReads.h"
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

// Stores only the address, so Kept must outlive this item; text held by the name pool can serve
// many items.
void TPeImportFuncItem::ShareIndirectName(const std::u16string& Kept) {
  FName = &Kept;
  FIndirectImportName = true;
}

TPeImportLibItem::TPeImportLibItem(TPeImage& AImage, std::uint32_t AImportDescriptor,
                                   TPeImportKind AImportKind, const std::u16string& AName,
                                   const std::u16string& ALowerName,
                                   std::optional<std::uint32_t> AThunk,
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

// Call this before indexing the items: until the first call the table is unread.
int TPeImportLibItem::Count() {
  if (FThunk) ReadFunctions();
  return TPeImageBaseList::Count();
}

void TPeImportLibItem::ReadFunctions() {
  const TPeImage& PeImage = Image();
  const TImageWidth& Width = PeImage.Width();
  const TFileOffset Size = Width.ThunkSize;
  // The array is read as the loader maps it: it ends at a zero entry, which may be one of the
  // zeros past its section's raw data; an array the file ends inside fails as cut short. It is
  // walked twice: first to count, so that the items take one block of exactly their size.
  // Descriptors may point into one another's arrays: every entry read counts against what the
  // file can hold, so that overlapping arrays cannot multiply the work.
  TMappedReader Thunks(PeImage.LoadedImage(), "An import name table");
  std::size_t Total = 0;
  for (std::uint64_t At = *FThunk; Thunks.Word(At, Size) != 0; At += Size) {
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
  TMappedReader HintNames(PeImage.LoadedImage(), "An imported function's name");
  for (std::uint64_t At = *FThunk;; At += Size) {
    const std::uint64_t Entry = Thunks.Word(At, Size);
    if (Entry == 0) break;
    if ((Entry & Width.OrdinalFlag) != 0) {
      Emplace(*this, static_cast<std::uint16_t>(Entry), 0, NoName, true);
      continue;
    }
    const auto Value = static_cast<std::uint32_t>(Entry);
    const std::uint32_t Rva =
        FImportKind == TPeImportKind::ikDelayImport ? PeImage.ImageRelative(Value) : Value;
    if (Rva == 0 || !HintNames.Mapped(Rva)) {
      Emplace(*this, 0, 0, NoName);
      continue;
    }
    HintNames.RequireStart(Rva);
    const std::uint16_t Hint = HintNames.U16(Rva);
    Emplace(*this, 0, Hint, FFunctionNames->NameAt(PeImage.LoadedImage(), std::uint64_t{Rva} + 2));
  }
  FThunk.reset();
}

}  // namespace lintwell::reader
