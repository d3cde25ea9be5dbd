#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/ImportNamePool.h"
#include "reader/PeImageBaseList.h"

namespace lintwell::reader {

class TModuleLocator;
class TPeExportFuncList;
class TPeImportLibItem;
class TPeImportList;

enum class TPeImportKind : std::uint8_t { ikImport, ikDelayImport, ikBoundImport };
enum class TPeLinkerProducer : std::uint8_t { lrBorland, lrMicrosoft };
// How the all-items view is sorted: by function name, the one order listings use.
enum class TPeImportSort : std::uint8_t { isName };

// One imported function.
class TPeImportFuncItem {
 public:
  // AName lives as long as the library item (its own names, or the empty name). An import by
  // ordinal has AByOrdinal set: its ordinal may be 0 (slot 0 of a DLL whose Base is 0).
  TPeImportFuncItem(TPeImportLibItem& AImportLib, std::uint16_t AOrdinal, std::uint16_t AHint,
                    const std::u16string& AName, bool AByOrdinal = false);

  // The ordinal of an import by ordinal; 0 for an import by name.
  std::uint16_t Ordinal() const { return FOrdinal; }
  std::uint16_t Hint() const { return FHint; }
  TPeImportLibItem& ImportLib() const { return *FImportLib; }
  // True once Name was taken from the imported library's own export table.
  bool IndirectImportName() const { return FIndirectImportName; }
  const std::u16string& Name() const { return *FName; }
  bool IsByOrdinal() const { return FByOrdinal; }

  // Names an import by ordinal from the imported library's export table.
  void SetIndirectName(std::u16string AName);

 private:
  friend class TPeImportList;
  // The same, with a name the import list already keeps (shared by the imports of one export).
  void ShareIndirectName(const std::u16string& Kept);

  std::uint16_t FOrdinal;
  std::uint16_t FHint;
  bool FIndirectImportName = false;
  bool FByOrdinal;
  TPeImportLibItem* FImportLib;
  const std::u16string* FName;
};

// One imported library (one descriptor) and its functions, read on the first Count. Functions
// that share a hint/name entry share one name.
class TPeImportLibItem : public TPeImageBaseList<TPeImportFuncItem, true> {
 public:
  // AName and ALowerName (its lower case) live as long as the import list, as do the pool of
  // function names and the count of thunk entries left to read.
  TPeImportLibItem(TPeImage& AImage, std::uint32_t AImportDescriptor, TPeImportKind AImportKind,
                   const std::u16string& AName, const std::u16string& ALowerName,
                   std::optional<std::uint32_t> AThunk, TImportNamePool& AFunctionNames,
                   std::uint64_t& AThunkEntriesLeft);

  // The RVA of its descriptor.
  std::uint32_t ImportDescriptor() const { return FImportDescriptor; }
  std::int32_t ImportDirectoryIndex() const { return FImportDirectoryIndex; }
  TPeImportKind ImportKind() const { return FImportKind; }
  // The name as stored, and lower-cased; every comparison and output uses Name.
  const std::u16string& OriginalName() const { return *FName; }
  const std::u16string& Name() const { return *FLowerName; }
  // The stored bytes as the loader reads them: one character per byte in the system's ANSI
  // code page, whatever UTF-8 they may look like (OriginalName reads UTF-8 first).
  const std::u16string& LoaderName() const { return *FLoaderName; }

  // The number of functions, reading them the first time.
  int Count();

 private:
  friend class TPeImportList;
  friend class TPeImportFuncItem;
  void ReadFunctions();

  std::uint32_t FImportDescriptor;
  std::int32_t FImportDirectoryIndex = 0;
  TPeImportKind FImportKind;
  const std::u16string* FName;
  const std::u16string* FLowerName;
  const std::u16string* FLoaderName = nullptr;
  // The RVA of its name table until its functions are read.
  std::optional<std::uint32_t> FThunk;
  TImportNamePool* FFunctionNames;
  // Thunk entries the import list may still read (see TPeImportList).
  std::uint64_t* FThunkEntriesLeft;
};

// The import, delay-import and bound-import directories of an image as a list of libraries,
// with one view of all imported functions.
class TPeImportList : public TPeImageBaseList<TPeImportLibItem> {
 public:
  explicit TPeImportList(TPeImage& AImage);

  TPeLinkerProducer LinkerProducer() const { return FLinkerProducer; }

  // The number of entries of the all-items view, filling it first when it is empty.
  int AllItemCount();
  TPeImportFuncItem& GetAllItems(int Index) const;
  void SortAllItemsList(TPeImportSort SortType, bool Descending);

  // Reads every library's functions, names the imports by ordinal from the imported libraries'
  // own export tables where Locator finds them (none without a locator), and leaves the view
  // filled and sorted by name.
  void TryGetNamesForOrdinalImports(TModuleLocator* Locator);

 private:
  void ReadLibraries();
  // A library name read at an RVA, as stored and lower-cased: descriptors that name the
  // same place share it, and only the first library of each goes into the unique names.
  struct TLibraryName {
    std::u16string Name;
    std::u16string LowerName;
    std::u16string LoaderName;
    bool Listed = false;
  };
  TLibraryName& LibraryNameAt(std::optional<std::uint32_t> Rva);
  void AddLibrary(std::uint32_t Descriptor, TPeImportKind Kind, TLibraryName& Name,
                  std::optional<std::uint32_t> Thunk);
  void FillAllItems();
  // Names the imports by ordinal of Libraries (all of one name) from that library's exports.
  void ResolveOrdinalsFromLibrary(const TPeExportFuncList& Exports,
                                  const std::vector<TPeImportLibItem*>& Libraries);

  std::vector<TPeImportFuncItem*> FAllItemsList;
  TPeImportSort FLastAllSortType = TPeImportSort::isName;
  bool FLastAllSortDescending = false;
  TPeLinkerProducer FLinkerProducer = TPeLinkerProducer::lrBorland;
  // The first library of each lower-cased name (names of one text are the same library,
  // whatever the user's locale), for the bound-import pass.
  std::unordered_map<std::u16string_view, TPeImportLibItem*> FUniqueNamesList;
  std::vector<std::unique_ptr<TLibraryName>> FLibraryNames;
  TImportNamePool FFunctionNames;
  std::unordered_map<std::uint64_t, TLibraryName*> FLibraryNameAt;
  std::size_t FLibraryTextRead = 0;
  // Thunk entries its libraries may still read, a multiple of what the file can hold: reading
  // more fails the list instead of repeating overlapping arrays without end.
  std::uint64_t FThunkEntriesLeft = 0;
};

// Orders imports by function name (UTF-16 code units), then library name, then ordinal.
int CompareImportsByName(const TPeImportFuncItem& A, const TPeImportFuncItem& B);

}  // namespace lintwell::reader
