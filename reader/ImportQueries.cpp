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

bool CollectImportedNames(const std::u16string& FileName, TStringList& Strings,
                          const std::u16string& LibraryFilter, bool IncludeLibraryNames) {
  const std::unique_ptr<TPeImage> Image = CreatePeImageForFile(FileName);
  if (!Image->StatusOK()) return false;
  TPeImportList& Imports = Image->ImportList();
  Imports.TryGetNamesForOrdinalImports();
  const TUpdateScope Update(Strings);
  const int Count = Imports.AllItemCount();
  for (int I = 0; I < Count; ++I) {
    const TPeImportFuncItem& Item = Imports.GetAllItems(I);
    const std::u16string& Library = Item.ImportLib().Name();
    if (!LibraryFilter.empty() && !SameTextPerUnit(Library, LibraryFilter)) continue;
    if (Item.Name().empty()) continue;
    Strings.Add(IncludeLibraryNames ? Library + u"=" + Item.Name() : Item.Name());
  }
  return true;
}

}  // namespace lintwell::reader
