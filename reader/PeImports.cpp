#include "reader/PeImports.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <unordered_map>

#include "platform/FileSearch.h"
#include "platform/TextCompare.h"
#include "reader/CodeUnitRanks.h"
#include "reader/NameHashTable.h"
#include "reader/NameText.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/RankOrder.h"

namespace lintwell::reader {

namespace {

// IMAGE_IMPORT_DESCRIPTOR
constexpr TFileOffset kImportDescriptorSize = 20;
constexpr TFileOffset kImpOriginalFirstThunk = 0;
constexpr TFileOffset kImpName = 12;
constexpr TFileOffset kImpFirstThunk = 16;
// Delay-load descriptor
constexpr TFileOffset kDelayDescriptorSize = 32;
constexpr TFileOffset kDelayName = 4;
constexpr TFileOffset kDelayNameTable = 16;
// IMAGE_BOUND_IMPORT_DESCRIPTOR
constexpr TFileOffset kBoundDescriptorSize = 8;
constexpr TFileOffset kBoundOffsetModuleName = 4;
constexpr TFileOffset kBoundForwarderRefs = 6;

constexpr std::uint16_t kDirectoryImport = 1;
constexpr std::uint16_t kDirectoryBoundImport = 11;
constexpr std::uint16_t kDirectoryDelayImport = 13;

constexpr std::size_t kReservedLibraries = 100;

// How the import tables' parts are named when the file ends before them.
constexpr std::string_view kThunksWhat = "An import name table";
constexpr std::string_view kLibraryNameWhat = "An imported library's name";
constexpr std::string_view kFunctionNameWhat = "An imported function's name";
constexpr std::size_t kReservedViewEntries = 256;

// A name read at a file offset: the bytes up to the first zero byte, or empty when the offset
// resolves to nothing or no zero byte comes before the end of the file.
std::u16string NameAt(const TByteReader& Bytes, std::optional<TFileOffset> Offset) {
  if (!Offset) return {};
  const std::string_view Raw = Bytes.CString(*Offset);
  if (!Bytes.Contains(*Offset, Raw.size() + 1)) return {};
  return DecodeNameBytes(Raw);
}

}  // namespace

TPeImportFuncItem::TPeImportFuncItem(TPeImportLibItem& AImportLib, std::uint16_t AOrdinal,
                                     std::uint16_t AHint, const std::u16string& AName)
    : FOrdinal(AOrdinal), FHint(AHint), FImportLib(&AImportLib), FName(&AName) {}

const std::u16string& TImportNamePool::NoName() {
  static const std::u16string kNoName;
  return kNoName;
}

const std::u16string& TImportNamePool::Keep(std::u16string Name) {
  if (Name.empty()) return NoName();
  return FNames.emplace_back(std::move(Name));
}

void TImportNamePool::Reserve(std::size_t Names) { FAt.Reserve(Names); }

const std::u16string& TImportNamePool::NameAt(const TByteReader& Bytes, TFileOffset Offset) {
  const auto Next = static_cast<std::uint32_t>(FOffsets.size());
  const std::uint32_t At = FAt.FindOrInsert(
      HashPlace(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Offset))), Next,
      [&](std::uint32_t Stored) { return FOffsets[Stored] == Offset; });
  if (At == Next) {
    std::u16string Name = lintwell::reader::NameAt(Bytes, Offset);
    FTextRead += Name.size();
    if (FTextRead > NameTextAllowance(Bytes.Size())) {
      throw EPeImageError("The import names repeat more text than the file holds");
    }
    FOffsets.push_back(Offset);
    FRead.push_back(&Keep(std::move(Name)));
  }
  return *FRead[At];
}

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
  const bool Wide = PeImage.Target() == TPeTarget::taWin64;
  const TFileOffset Width = Wide ? 8 : 4;
  auto EntryAt = [&](TFileOffset At) -> std::uint64_t {
    return Wide ? Bytes.U64(At) : Bytes.U32(At);
  };
  // The walk ends at a zero entry, or where the file ends without one. It is made twice: first
  // to count, so that the items take one block of exactly their size.
  // Descriptors may point into one another's arrays: every entry read counts against what the
  // file can hold, so that overlapping arrays cannot multiply the work.
  std::size_t Total = 0;
  for (TFileOffset At = *FThunk; Bytes.Contains(At, Width) && EntryAt(At) != 0; At += Width) {
    if (*FThunkEntriesLeft == 0) {
      throw EPeImageError(
          "The import name tables overlap: they list more entries than the file holds");
    }
    --*FThunkEntriesLeft;
    ++Total;
  }
  ItemsStore().reserve(Total);
  FFunctionNames->Reserve(std::min<std::size_t>(Total, 0x10000));
  const std::u16string& NoName = TImportNamePool::NoName();
  for (TFileOffset At = *FThunk; Bytes.Contains(At, Width); At += Width) {
    const std::uint64_t Entry = EntryAt(At);
    if (Entry == 0) break;
    const bool ByOrdinal = Wide ? (Entry >> 63) != 0 : (Entry >> 31) != 0;
    if (ByOrdinal) {
      Emplace(*this, static_cast<std::uint16_t>(Entry), 0, NoName);
      continue;
    }
    const auto Rva = static_cast<std::uint32_t>(Entry);
    const std::optional<TFileOffset> HintName =
        FImportKind == TPeImportKind::ikDelayImport
            ? PeImage.RvaToVaExInFile(Rva, kFunctionNameWhat)
            : PeImage.RvaToVaInFile(Rva, kFunctionNameWhat);
    if (!HintName || !Bytes.Contains(*HintName, 2)) {
      Emplace(*this, 0, 0, NoName);
      continue;
    }
    Emplace(*this, 0, Bytes.U16(*HintName), FFunctionNames->NameAt(Bytes, *HintName + 2));
  }
  FThunk.reset();
}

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
    Made->Name = Offset ? NameAt(*Image().MappedAddress(), Offset) : std::u16string();
    FLibraryTextRead += Made->Name.size();
    if (FLibraryTextRead > NameTextAllowance(Image().MappedAddress()->Size())) {
      throw EPeImageError("The library names repeat more text than the file holds");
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
  FThunkEntriesLeft =
      2 * (Bytes.Size() / (PeImage.Target() == TPeTarget::taWin64 ? 8 : 4)) + 0x10000;

  if (const std::optional<TFileOffset> Start =
          PeImage.DirectoryTable(kDirectoryImport, kImportDescriptorSize, "The import directory")) {
    for (TFileOffset At = *Start; Bytes.Contains(At, kImportDescriptorSize);
         At += kImportDescriptorSize) {
      const std::uint32_t NameRva = Bytes.U32(At + kImpName);
      if (NameRva == 0) break;
      const std::uint32_t Original = Bytes.U32(At + kImpOriginalFirstThunk);
      std::optional<TFileOffset> Thunk;
      if (Original != 0) {
        Thunk = PeImage.RvaToVaInFile(Original, kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrMicrosoft;
      } else {
        Thunk = PeImage.RvaToVaInFile(Bytes.U32(At + kImpFirstThunk), kThunksWhat);
        FLinkerProducer = TPeLinkerProducer::lrBorland;
      }
      AddLibrary(At, TPeImportKind::ikImport,
                 LibraryNameAt(PeImage.RvaToVaInFile(NameRva, kLibraryNameWhat)), Thunk);
    }
  }

  if (const std::optional<TFileOffset> Start = PeImage.DirectoryTable(
          kDirectoryDelayImport, kDelayDescriptorSize, "The delay-import directory")) {
    // 32-bit descriptors of the older form hold addresses based on the image base, the newer
    // form RVAs; RvaToVaEx reads both.
    const bool Image32 = PeImage.Target() == TPeTarget::taWin32;
    auto Resolve = [&](std::uint32_t Value, std::string_view What) {
      return Image32 ? PeImage.RvaToVaExInFile(Value, What) : PeImage.RvaToVaInFile(Value, What);
    };
    for (TFileOffset At = *Start; Bytes.Contains(At, kDelayDescriptorSize);
         At += kDelayDescriptorSize) {
      const std::uint32_t NameField = Bytes.U32(At + kDelayName);
      if (NameField == 0) break;
      AddLibrary(At, TPeImportKind::ikDelayImport,
                 LibraryNameAt(Resolve(NameField, kLibraryNameWhat)),
                 Resolve(Bytes.U32(At + kDelayNameTable), kThunksWhat));
    }
  }

  FLibraryNameAt = {};

  if (const std::optional<TFileOffset> Start =
          PeImage.DirectoryEntryToData(kDirectoryBoundImport)) {
    for (TFileOffset At = *Start; Bytes.Contains(At, kBoundDescriptorSize);) {
      const std::uint16_t NameOffset = Bytes.U16(At + kBoundOffsetModuleName);
      if (NameOffset == 0) break;
      const std::u16string Name = platform::LowerCaseText(NameAt(Bytes, *Start + NameOffset));
      if (const auto Found = FUniqueNamesList.find(Name); Found != FUniqueNamesList.end()) {
        Found->second->FImportKind = TPeImportKind::ikBoundImport;
      }
      At += kBoundDescriptorSize * (TFileOffset{Bytes.U16(At + kBoundForwarderRefs)} + 1);
    }
  }

  for (int I = 0; I < TPeImageBaseList::Count(); ++I) Items(I).FImportDirectoryIndex = I;
}

void TPeImportList::FillAllItems() {
  FAllItemsList.clear();
  std::size_t Total = 0;
  for (int I = 0; I < TPeImageBaseList::Count(); ++I) {
    Total += static_cast<std::size_t>(Items(I).Count());
  }
  FAllItemsList.reserve(Total);
  for (int I = 0; I < TPeImageBaseList::Count(); ++I) {
    TPeImportLibItem& Library = Items(I);
    const int Functions = Library.Count();
    for (int J = 0; J < Functions; ++J) FAllItemsList.push_back(&Library.Items(J));
  }
}

int TPeImportList::AllItemCount() {
  if (FAllItemsList.empty()) FillAllItems();
  return static_cast<int>(FAllItemsList.size());
}

TPeImportFuncItem& TPeImportList::GetAllItems(int Index) const {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FAllItemsList.size()) {
    throw EListError::IndexOutOfBounds(Index);
  }
  return *FAllItemsList[static_cast<std::size_t>(Index)];
}

namespace {

// Compares the library names, then the ordinals: how imports of one name are ordered.
int CompareLibraryAndOrdinal(const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
  if (&A.ImportLib() != &B.ImportLib()) {
    if (const int ByLibrary = CompareCodeUnits(A.ImportLib().Name(), B.ImportLib().Name());
        ByLibrary != 0) {
      return ByLibrary;
    }
  }
  return static_cast<int>(A.Ordinal()) - static_cast<int>(B.Ordinal());
}

// Sorts Items stably by name (see CompareImportsByName), Descending or not. Items that share
// their name, library name and ordinal compare equal, and a huge table is mostly such repeats:
// each distinct key is ranked once, and the items are counted into place by rank. The keys'
// distinct names are ranked by their code units first; keys of one name, few as a rule, are
// then ordered by library name and ordinal.
void SortByName(std::vector<TPeImportFuncItem*>& Items, bool Descending) {
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::vector<const TPeImportFuncItem*> Keys;
  std::vector<std::uint32_t> KeyOf(Items.size(), kNone);
  // Room for the keys of a usual table at once; a huge one, mostly repeats, grows as it needs.
  TNameHashTable KeyAt(std::min<std::size_t>(Items.size(), 0x10000));
  // Names are held once per place in the file, library names once per text.
  const auto SameKey = [](const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
    return &A.Name() == &B.Name() && &A.ImportLib().Name() == &B.ImportLib().Name() &&
           A.Ordinal() == B.Ordinal();
  };
  for (std::size_t I = 0; I < Items.size(); ++I) {
    const TPeImportFuncItem& Item = *Items[I];
    const std::uint32_t Hash = HashPlace(&Item.Name()) ^ HashPlace(&Item.ImportLib().Name()) ^
                               (std::uint32_t{Item.Ordinal()} * 0x9E3779B1u);
    const auto Next = static_cast<std::uint32_t>(Keys.size());
    KeyOf[I] = KeyAt.FindOrInsert(
        Hash, Next, [&](std::uint32_t Stored) { return SameKey(*Keys[Stored], Item); });
    if (KeyOf[I] == Next) Keys.push_back(&Item);
  }
  // The keys' names, each place once, ranked by text.
  std::vector<std::u16string_view> Names;
  std::vector<std::uint32_t> NameRank(Keys.size());
  {
    TNameHashTable NameIndex(std::min<std::size_t>(Keys.size(), 0x10000));
    for (std::size_t K = 0; K < Keys.size(); ++K) {
      const std::u16string& Name = Keys[K]->Name();
      const auto Next = static_cast<std::uint32_t>(Names.size());
      NameRank[K] = NameIndex.FindOrInsert(HashPlace(&Name), Next, [&](std::uint32_t Stored) {
        return Names[Stored].data() == Name.data();
      });
      if (NameRank[K] == Next) Names.emplace_back(Name);
    }
  }
  const std::vector<std::uint32_t> RankOfName = RankByCodeUnits(Names);
  std::uint32_t NameRanks = 0;
  for (std::uint32_t& Rank : NameRank) {
    Rank = RankOfName[Rank];
    NameRanks = std::max(NameRanks, Rank + 1);
  }
  // The keys in order of their names' ranks, then each run of one name by library and ordinal.
  std::vector<std::uint32_t> Order(Keys.size());
  for (std::uint32_t K = 0; K < Order.size(); ++K) Order[K] = K;
  {
    std::vector<std::uint32_t> Ranks = NameRank;
    OrderByRank(Order, Ranks, NameRanks);
  }
  const auto SameName = [&](std::uint32_t A, std::uint32_t B) {
    return NameRank[A] == NameRank[B];
  };
  for (auto Run = Order.begin(); Run != Order.end();) {
    auto End =
        std::find_if_not(Run, Order.end(), [&](std::uint32_t K) { return SameName(K, *Run); });
    if (End - Run > 1) {
      std::sort(Run, End, [&](std::uint32_t A, std::uint32_t B) {
        return CompareLibraryAndOrdinal(*Keys[A], *Keys[B]) < 0;
      });
    }
    Run = End;
  }
  // Ranks in sort order, equal keys sharing one.
  std::vector<std::uint32_t> RankOf(Keys.size());
  std::uint32_t Rank = 0;
  for (std::size_t K = 0; K < Order.size(); ++K) {
    if (K > 0 && (!SameName(Order[K - 1], Order[K]) ||
                  CompareLibraryAndOrdinal(*Keys[Order[K - 1]], *Keys[Order[K]]) != 0)) {
      ++Rank;
    }
    RankOf[Order[K]] = Rank;
  }
  const std::size_t RankCount = Keys.empty() ? 0 : std::size_t{Rank} + 1;
  for (std::uint32_t& Key : KeyOf) {
    Key = Descending ? static_cast<std::uint32_t>(RankCount - 1 - RankOf[Key]) : RankOf[Key];
  }
  OrderByRank(Items, KeyOf, RankCount);
}

}  // namespace

void TPeImportList::SortAllItemsList(TPeImportSort SortType, bool Descending) {
  AllItemCount();
  if (SortType == TPeImportSort::isName) {
    SortByName(FAllItemsList, Descending);
    FLastAllSortType = SortType;
    FLastAllSortDescending = Descending;
    return;
  }
  auto Compare = [SortType](const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
    switch (SortType) {
      case TPeImportSort::isOrdinal:
        return static_cast<int>(A.Ordinal()) - static_cast<int>(B.Ordinal());
      case TPeImportSort::isHint:
        return static_cast<int>(A.Hint()) - static_cast<int>(B.Hint());
      case TPeImportSort::isLibImport:
        return CompareCodeUnits(A.ImportLib().Name(), B.ImportLib().Name());
      case TPeImportSort::isName:
        break;
    }
    return CompareImportsByName(A, B);
  };
  std::stable_sort(FAllItemsList.begin(), FAllItemsList.end(),
                   [&](const TPeImportFuncItem* A, const TPeImportFuncItem* B) {
                     return Descending ? Compare(*B, *A) < 0 : Compare(*A, *B) < 0;
                   });
  FLastAllSortType = SortType;
  FLastAllSortDescending = Descending;
}

void TPeImportList::TryGetNamesForOrdinalImports() {
  // The libraries with imports by ordinal, grouped by name in the order first met. Names are
  // file names, not words of the user's language: libraries match when their lower-cased names
  // are the same text, whatever the locale.
  std::vector<std::vector<TPeImportLibItem*>> Groups;
  std::unordered_map<std::u16string_view, std::size_t> GroupOf;
  for (int I = 0; I < TPeImageBaseList::Count(); ++I) {
    TPeImportLibItem& Library = Items(I);
    const int Functions = Library.Count();
    for (int J = 0; J < Functions; ++J) {
      if (Library.Items(J).IsByOrdinal()) {
        const auto [At, Added] = GroupOf.try_emplace(Library.Name(), Groups.size());
        if (Added) Groups.emplace_back();
        Groups[At->second].push_back(&Library);
        break;
      }
    }
  }
  {
    // One search session for the call: each search folder is read once, however many
    // libraries are looked for.
    platform::TFileSearchSession Search;
    TPeImage LookupImage(true);
    for (const std::vector<TPeImportLibItem*>& Libraries : Groups) {
      ResolveOrdinalsFromLibrary(platform::UpperCaseText(Libraries.front()->Name()), Libraries,
                                 LookupImage, Search);
    }
  }
  SortAllItemsList(FLastAllSortType, FLastAllSortDescending);
}

void TPeImportList::ResolveOrdinalsFromLibrary(const std::u16string& LibraryName,
                                               const std::vector<TPeImportLibItem*>& Libraries,
                                               TPeImage& LookupImage,
                                               platform::TFileSearchSession& Search) {
  if (Libraries.empty()) return;
  LookupImage.SetFileName(Image().LocateImportedModule(LibraryName, &Search));
  if (!LookupImage.StatusOK()) return;
  // A library whose export table cannot be read names nothing, as if it were not found: its
  // damage is its own, and the importer's listing goes on.
  const TPeExportFuncList* Found = nullptr;
  try {
    Found = &LookupImage.ExportList();
  } catch (const std::exception&) {
    return;
  }
  const TPeExportFuncList& Exports = *Found;
  // One copy of each export's name, however many imports name it.
  std::unordered_map<const TPeExportFuncItem*, const std::u16string*> Kept;
  for (TPeImportLibItem* Library : Libraries) {
    const int Functions = Library->Count();
    for (int J = 0; J < Functions; ++J) {
      TPeImportFuncItem& Function = Library->Items(J);
      if (!Function.IsByOrdinal()) continue;
      const TPeExportFuncItem* Export = Exports.GetItemFromOrdinal(Function.Ordinal());
      if (Export == nullptr || Export->Name().empty()) continue;
      const std::u16string*& Name = Kept[Export];
      if (Name == nullptr) Name = &FFunctionNames.Keep(Export->Name());
      Function.ShareIndirectName(*Name);
    }
  }
}

int CompareImportsByName(const TPeImportFuncItem& A, const TPeImportFuncItem& B) {
  // Functions of one hint/name entry share their name, and of one library its name: those
  // compare equal without a look at the text.
  if (&A.Name() != &B.Name()) {
    if (const int ByName = CompareCodeUnits(A.Name(), B.Name()); ByName != 0) return ByName;
  }
  return CompareLibraryAndOrdinal(A, B);
}

}  // namespace lintwell::reader
