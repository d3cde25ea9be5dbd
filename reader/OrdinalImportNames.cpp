#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/TextCompare.h"
#include "reader/ModuleLocator.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"

namespace lintwell::reader {

void TPeImportList::TryGetNamesForOrdinalImports(TModuleLocator* Locator) {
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
  if (Locator != nullptr) {
    for (const std::vector<TPeImportLibItem*>& Libraries : Groups) {
      if (const TPeExportFuncList* Exports = Locator->ImportedModuleExports(
              Image(), platform::UpperCaseText(Libraries.front()->Name()))) {
        ResolveOrdinalsFromLibrary(*Exports, Libraries);
      }
    }
  }
  SortAllItemsList(FLastAllSortType, FLastAllSortDescending);
}

void TPeImportList::ResolveOrdinalsFromLibrary(const TPeExportFuncList& Exports,
                                               const std::vector<TPeImportLibItem*>& Libraries) {
  // One copy of each export's name, however many imports name it.
  std::unordered_map<const TPeExportFuncItem*, const std::u16string*> Kept;
  std::vector<std::pair<TPeImportFuncItem*, const std::u16string*>> Named;
  for (TPeImportLibItem* Library : Libraries) {
    const int Functions = Library->Count();
    for (int J = 0; J < Functions; ++J) {
      TPeImportFuncItem& Function = Library->Items(J);
      if (!Function.IsByOrdinal()) continue;
      const TPeExportFuncItem* Export = Exports.GetItemFromOrdinal(Function.Ordinal());
      if (Export == nullptr || Export->Name().empty()) continue;
      const std::u16string*& Name = Kept[Export];
      if (Name == nullptr) Name = &FFunctionNames.Keep(Export->Name().Text());
      Named.emplace_back(&Function, Name);
    }
  }
  // The names were copied from views of the library's file: one cut shorter meanwhile names
  // nothing.
  try {
    Exports.Image().MappedAddress()->RequireUnchanged();
  } catch (const EFileChanged&) {
    return;
  }
  for (const auto& [Function, Name] : Named) Function->ShareIndirectName(*Name);
}

}  // namespace lintwell::reader
