#include <memory>
#include <string_view>
#include <vector>

#include "platform/AnsiCodePage.h"
#include "platform/NameBytes.h"
#include "platform/TextCompare.h"
#include "reader/MappedReads.h"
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

// Rva as the start of What, where the loader maps it; none for 0 (no table) or where it maps
// nothing. Fails as cut short when the file ends before it.
std::optional<std::uint32_t> MappedStart(const TPeImage& Image, std::uint32_t Rva,
                                         std::string_view What) {
  TMappedReader Reader(Image.LoadedImage(), What);
  if (Rva == 0 || !Reader.Mapped(Rva)) return std::nullopt;
  Reader.RequireStart(Rva);
  return Rva;
}

}  // namespace

TPeImportList::TPeImportList(TPeImage& AImage) : TPeImageBaseList(AImage) {
  FAllItemsList.reserve(kReservedViewEntries);
  ReadLibraries();
}

TPeImportList::TLibraryName& TPeImportList::LibraryNameAt(std::optional<std::uint32_t> Rva) {
  // Every name that resolves to nothing is the same empty name.
  const std::uint64_t Key = Rva ? *Rva : ~std::uint64_t{0};
  TLibraryName*& Name = FLibraryNameAt[Key];
  if (Name == nullptr) {
    auto Made = std::make_unique<TLibraryName>();
    if (const std::optional<std::string_view> Stored =
            Rva ? MappedNameBytes(Image().LoadedImage(), *Rva, kLibraryNameWhat) : std::nullopt) {
      Made->Name = platform::DecodeNameBytes(*Stored);
      Made->LoaderName = platform::AnsiBytesToText(*Stored);
      Image().MappedAddress()->RequireUnchanged();
      // Both were read from a view of the file.
      Image().MappedAddress()->RequireUnchanged();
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

void TPeImportList::AddLibrary(std::uint32_t Descriptor, TPeImportKind Kind, TLibraryName& Name,
                               std::optional<std::uint32_t> Thunk) {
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

  if (const std::optional<std::uint32_t> Start = PeImage.DirectoryStart(layout::kDirectoryImport)) {
    TMappedReader Table(PeImage.LoadedImage(), "The import directory");
    Table.RequireStart(*Start);
    for (std::uint64_t At = *Start;; At += layout::kImportDescriptorSize) {
      Table.Require(At, layout::kImportDescriptorSize);
      const std::uint32_t NameRva = Table.U32(At + layout::kImpName);
      if (NameRva == 0) break;
      const std::uint32_t Original = Table.U32(At + layout::kImpOriginalFirstThunk);
      std::optional<std::uint32_t> Thunk;
      if (Original != 0) {
        Thunk = MappedStart(PeImage, Original, kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrMicrosoft;
      } else {
        Thunk = MappedStart(PeImage, Table.U32(At + layout::kImpFirstThunk), kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrBorland;
      }
      AddLibrary(static_cast<std::uint32_t>(At), TPeImportKind::ikImport,
                 LibraryNameAt(MappedStart(PeImage, NameRva, kLibraryNameWhat)), Thunk);
    }
  }

  if (const std::optional<std::uint32_t> Start =
          PeImage.DirectoryStart(layout::kDirectoryDelayImport)) {
    // 32-bit descriptors of the older form hold addresses based on the image base, the newer
    // form RVAs; ImageRelative reads both.
    const bool MayBeAddresses = PeImage.Width().DelayFieldsMayBeAddresses;
    auto Resolve = [&](std::uint32_t Value, std::string_view What) {
      return MappedStart(PeImage, MayBeAddresses ? PeImage.ImageRelative(Value) : Value, What);
    };
    TMappedReader Table(PeImage.LoadedImage(), "The delay-import directory");
    Table.RequireStart(*Start);
    for (std::uint64_t At = *Start;; At += layout::kDelayDescriptorSize) {
      Table.Require(At, layout::kDelayDescriptorSize);
      const std::uint32_t NameField = Table.U32(At + layout::kDelayName);
      if (NameField == 0) break;
      AddLibrary(static_cast<std::uint32_t>(At), TPeImportKind::ikDelayImport,
                 LibraryNameAt(Resolve(NameField, kLibraryNameWhat)),
                 Resolve(Table.U32(At + layout::kDelayNameTable), kThunksWhat));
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
      if (!Bytes.Contains(At, layout::kBoundDescriptorSize)) {
        throw EPeImageError::CutShort("The bound-import directory", false);
      }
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
