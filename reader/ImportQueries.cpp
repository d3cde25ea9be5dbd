/*
 * Walks an image's import list and passes on the functions that match a library filter and have a
 * name. One walk serves all callers: the collector gathers pointers from it, and the file-based
 * query opens an image, collects, and turns the items into strings.
 */
#include "reader/ImportQueries.h"

#include "platform/TextCompare.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"
#include "reader/UpdateScope.h"

namespace lintwell::reader {

namespace {

// Same length, and each pair of code units equal once each is lower-cased on its own.
bool SameTextPerUnit(std::u16string_view A, std::u16string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (platform::LowerCaseChar(A[I]) != platform::LowerCaseChar(B[I])) return false;
  }
  return true;
}

}  // namespace

void ForEachImportedItem(TPeImage& Image, const std::u16string& LibraryFilter,
                         TModuleLocator* Locator,
                         const std::function<void(const TPeImportFuncItem&)>& Visit,
                         const std::function<void(const TPeImportFuncItem&)>& Unnamed) {
  TPeImportList& Imports = Image.ImportList();
  // Must come before the loop, which sorts out items by whether they have a name.
  Imports.TryGetNamesForOrdinalImports(Locator);
  const int Count = Imports.AllItemCount();
  for (int I = 0; I < Count; ++I) {
    const TPeImportFuncItem& Item = Imports.GetAllItems(I);
    if (!LibraryFilter.empty() && !SameTextPerUnit(Item.ImportLib().Name(), LibraryFilter))
      continue;
    if (Item.Name().empty()) {
      // Calling an empty std::function would throw, so the default argument is tested first.
      if (Unnamed) Unnamed(Item);
      continue;
    }
    Visit(Item);
  }
}

// The pointers refer to items of the image's own import list, so they must not be used after Image
// is gone.
std::vector<const TPeImportFuncItem*> CollectImportedItems(TPeImage& Image,
                                                           const std::u16string& LibraryFilter,
                                                           TModuleLocator* Locator) {
  std::vector<const TPeImportFuncItem*> Items;
  // The full count is an upper bound; filtered and unnamed items leave some of it unused.
  Items.reserve(static_cast<std::size_t>(Image.ImportList().AllItemCount()));
  ForEachImportedItem(Image, LibraryFilter, Locator,
                      [&Items](const TPeImportFuncItem& Item) { Items.push_back(&Item); });
  return Items;
}

bool CollectImportedNames(const std::u16string& FileName, TStringList& Strings,
                          const std::u16string& LibraryFilter, bool IncludeLibraryNames,
                          TModuleLocator* Locator) {
  // Image has to live until the last string is built, since Items points into it.
  const std::unique_ptr<TPeImage> Image = CreatePeImageForFile(FileName);
  if (!Image->StatusOK()) return false;
  // Collecting ends before Strings is touched, so a failure while reading imports leaves it as it
  // was.
  const std::vector<const TPeImportFuncItem*> Items =
      CollectImportedItems(*Image, LibraryFilter, Locator);
  const TUpdateScope Update(Strings);
  for (const TPeImportFuncItem* Item : Items) {
    Strings.Add(IncludeLibraryNames ? Item->ImportLib().Name() + u"=" + Item->Name()
                                    : Item->Name());
  }
  return true;
}

}  // namespace lintwell::reader
