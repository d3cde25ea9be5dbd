#pragma once

#include <functional>
#include <string>
#include <vector>

#include "reader/StringList.h"

namespace lintwell::reader {

class TModuleLocator;
class TPeImage;
class TPeImportFuncItem;

// The named imported functions of an open image in listing order, imports by ordinal named from
// the imported libraries that Locator finds first (none without one); a non-empty LibraryFilter
// keeps only that library's functions.
std::vector<const TPeImportFuncItem*> CollectImportedItems(TPeImage& Image,
                                                           const std::u16string& LibraryFilter,
                                                           TModuleLocator* Locator);
// The same functions handed to Visit one by one, without a list of them; those left out for
// having no name (an import by ordinal that no library named) go to Unnamed when it is given.
void ForEachImportedItem(TPeImage& Image, const std::u16string& LibraryFilter,
                         TModuleLocator* Locator,
                         const std::function<void(const TPeImportFuncItem&)>& Visit,
                         const std::function<void(const TPeImportFuncItem&)>& Unnamed = {});

// Appends one entry per imported function that has a name, sorted by function name (code-unit
// order, then library name, then ordinal): "library=Function" with the lower-cased library name
// when IncludeLibraryNames is true, else the name alone. Imports by ordinal are named from the
// imported library's own export table where Locator finds it; those that stay unnamed are left
// out. A non-empty LibraryFilter keeps only that library's functions (compared ignoring case).
// False, with Strings unchanged, when the file is not a usable PE image.
bool CollectImportedNames(const std::u16string& FileName, TStringList& Strings,
                          const std::u16string& LibraryFilter, bool IncludeLibraryNames,
                          TModuleLocator* Locator = nullptr);

}  // namespace lintwell::reader
