#include <memory>
#include <string_view>
#include <vector>

#include "platform/AnsiCodePage.h"
#include "platform/TextCompare.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

constexpr std::size_t kReservedLibraries = 100;
constexpr std::size_t kReservedViewEntries = 256;
// Thunk entries read beyond twice what the file could hold: room for the arrays that a small
// file's descriptors share.
constexpr std::uint64_t kSharedThunkRoom = 0x10000;

// How the import tables' parts are named when the file ends before them.
constexpr std::string_view kThunksWhat = "An import name table";
constexpr std::string_view kLibraryNameWhat = "An imported library's name";
constexpr std::string_view kBoundNameWhat = "A bound-import library's name";

// Fails a descriptor table whose walk reached the end of the file before its terminating
// entry: the file ends inside the table.
void RequireTerminated(const TByteReader& Bytes, TFileOffset At, TFileOffset EntrySize,
                       std::string_view What) {
  if (!Bytes.Contains(At, EntrySize)) throw EPeImageError::CutShort(What, false);
}

}  // namespace

TPeImportList::TPeImportList(TPeImage& AImage) : TPeImageBaseList(AImage) {
  FAllItemsList.reserve(kReservedViewEntries);
  ReadLibraries();
}

TPeImportList::TLibraryName& TPeImportList::LibraryNameAt(std::optional<TFileOffset> Offset) {
  // Every name that resolves to nothing is the same empty name.
  const TFileOffset Key = Offset ? *Offset : ~TFileOffset{0};
  TLibraryName*& Name = FLibraryNameAt[Key];
  if (Name == nullptr) {
    auto Made = std::make_unique<TLibraryName>();
    Made->Name = ImportNameAt(*Image().MappedAddress(), Offset, kLibraryNameWhat);
    if (Offset) {
      Made->LoaderName = StoredNameAs(*Image().MappedAddress(), *Offset, kLibraryNameWhat,
                                      platform::AnsiBytesToText);
    }
    FLibraryTextRead += Made->Name.size();
    if (FLibraryTextRead > NameTextAllowance(Image().MappedAddress()->Size())) {
      throw EPeImageError::RepeatedText("library names");
    }
    Made->LowerName = platform::LowerCaseText(Made->Name);
    Name = Made.get();
    FLibraryNames.push_back(std::move(Made));
  }
  return *Name;
}

void TPeImportList::AddLibrary(TFileOffset Descriptor, TPeImportKind Kind, TLibraryName& Name,
                               std::optional<TFileOffset> Thunk) {
  auto Library =
      std::make_unique<TPeImportLibItem>(Image(), Descriptor, Kind, Name.Name, Name.LowerName,
                                         Thunk, FFunctionNames, FThunkEntriesLeft);
  Library->FLoaderName = &Name.LoaderName;
  // Every name goes in now, once; the list is sorted and thinned to the first of each name
  // once all descriptors are read, which costs n log n where sorted inserts would cost n
  // squared. A later library of the same stored name would be thinned out anyway.
  if (!Name.Listed) {
    FUniqueNamesList.try_emplace(Library->Name(), Library.get());
    Name.Listed = true;
  }
  Add(std::move(Library));
}

void TPeImportList::ReadLibraries() {
  ItemsStore().reserve(kReservedLibraries);
  const TPeImage& PeImage = Image();
  if (!PeImage.StatusOK()) return;
  const TByteReader& Bytes = *PeImage.MappedAddress();
  // Each entry takes 4 or 8 bytes of the file; an import and its address table usually take
  // two. Twice what the file could hold, and a little more, leaves room for arrays that
  // descriptors share as a linker may write them.
  FThunkEntriesLeft = 2 * (Bytes.Size() / PeImage.Width().ThunkSize) + kSharedThunkRoom;

  if (const std::optional<TFileOffset> Start = PeImage.DirectoryTable(
          layout::kDirectoryImport, layout::kImportDescriptorSize, "The import directory")) {
    for (TFileOffset At = *Start;; At += layout::kImportDescriptorSize) {
      RequireTerminated(Bytes, At, layout::kImportDescriptorSize, "The import directory");
      const std::uint32_t NameRva = Bytes.U32(At + layout::kImpName);
      if (NameRva == 0) break;
      const std::uint32_t Original = Bytes.U32(At + layout::kImpOriginalFirstThunk);
      std::optional<TFileOffset> Thunk;
      if (Original != 0) {
        Thunk = PeImage.RvaToVaInFile(Original, kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrMicrosoft;
      } else {
        Thunk = PeImage.RvaToVaInFile(Bytes.U32(At + layout::kImpFirstThunk), kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrBorland;
      }
      AddLibrary(At, TPeImportKind::ikImport,
                 LibraryNameAt(PeImage.RvaToVaInFile(NameRva, kLibraryNameWhat)), Thunk);
    }
  }

  if (const std::optional<TFileOffset> Start =
          PeImage.DirectoryTable(layout::kDirectoryDelayImport, layout::kDelayDescriptorSize,
                                 "The delay-import directory")) {
    // 32-bit descriptors of the older form hold addresses based on the image base, the newer
    // form RVAs; RvaToVaEx reads both.
    const bool MayBeAddresses = PeImage.Width().DelayFieldsMayBeAddresses;
    auto Resolve = [&](std::uint32_t Value, std::string_view What) {
      return MayBeAddresses ? PeImage.RvaToVaExInFile(Value, What)
                            : PeImage.RvaToVaInFile(Value, What);
    };
    for (TFileOffset At = *Start;; At += layout::kDelayDescriptorSize) {
      RequireTerminated(Bytes, At, layout::kDelayDescriptorSize, "The delay-import directory");
      const std::uint32_t NameField = Bytes.U32(At + layout::kDelayName);
      if (NameField == 0) break;
      AddLibrary(At, TPeImportKind::ikDelayImport,
                 LibraryNameAt(Resolve(NameField, kLibraryNameWhat)),
                 Resolve(Bytes.U32(At + layout::kDelayNameTable), kThunksWhat));
    }
  }

  FLibraryNameAt = {};

  if (const std::optional<TFileOffset> Start =
          PeImage.DirectoryEntryToData(layout::kDirectoryBoundImport)) {
    // Descriptors that name one place read its name once; every name read counts against
    // what the file can hold, so that names running on to the end of the file cannot make the
    // walk quadratic in the file's size.
    std::vector<bool> NameRead(0x10000);
    std::size_t BoundTextRead = 0;
    for (TFileOffset At = *Start;;) {
      RequireTerminated(Bytes, At, layout::kBoundDescriptorSize, "The bound-import directory");
      const std::uint16_t NameOffset = Bytes.U16(At + layout::kBoundOffsetModuleName);
      if (NameOffset == 0) break;
      if (!NameRead[NameOffset]) {
        NameRead[NameOffset] = true;
        const std::u16string Name = ImportNameAt(Bytes, *Start + NameOffset, kBoundNameWhat);
        BoundTextRead += Name.size();
        if (BoundTextRead > NameTextAllowance(Bytes.Size())) {
          throw EPeImageError::RepeatedText("bound-import names");
        }
        if (const auto Found = FUniqueNamesList.find(platform::LowerCaseText(Name));
            Found != FUniqueNamesList.end()) {
          Found->second->FImportKind = TPeImportKind::ikBoundImport;
        }
      }
      At += layout::kBoundDescriptorSize *
            (TFileOffset{Bytes.U16(At + layout::kBoundForwarderRefs)} + 1);
    }
  }

  for (int I = 0; I < TPeImageBaseList::Count(); ++I) Items(I).FImportDirectoryIndex = I;
}

}  // namespace lintwell::reader
