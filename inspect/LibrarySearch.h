#pragma once

#include <string>

#include "platform/FileSearch.h"
#include "reader/ModuleLocator.h"
#include "reader/PeImage.h"

namespace lintwell::inspect {

// Finds and opens the libraries that an inspected file imports by ordinal, for the import list
// to name those imports from: beside the inspected file first, then where the platform's
// default search finds it. One search session for a listing, or the run's when given: each
// folder is read once, however many libraries are looked for; one lookup image, reused for
// each library in turn.
class TLibrarySearch : public reader::TModuleLocator {
 public:
  explicit TLibrarySearch(platform::TFileSearchSession* RunSearch = nullptr)
      : FSearch(RunSearch != nullptr ? *RunSearch : FOwnSearch) {}
  TLibrarySearch(const TLibrarySearch&) = delete;
  TLibrarySearch& operator=(const TLibrarySearch&) = delete;

  // Only a library that Importer's process can load names anything (x86 and x64 ones alike
  // for x86 and x64 importers). A library whose export table cannot be read, or that is cut shorter
  // while it is read, names nothing, as if it were not found: its damage is its own, and the
  // importer's listing goes on.
  const reader::TPeExportFuncList* ImportedModuleExports(const reader::TPeImage& Importer,
                                                         const std::u16string& ModuleName) override;

  // The file under which a library that Importer imports is to be opened: beside Importer's
  // file when it is there (an image held in memory has no folder), else where the platform's
  // default search finds it, else ModuleName.
  std::u16string LocateImportedModule(const reader::TPeImage& Importer,
                                      const std::u16string& ModuleName);
  // The same for a library looked for beside BasePath's folder first.
  static std::u16string ExpandBySearchPath(const std::u16string& ModuleName,
                                           const std::u16string& BasePath,
                                           platform::TFileSearchSession* Session = nullptr);

 private:
  // The view of the library found that names Importer's imports: the one Importer's process
  // loads (the native or the EC view of an ARM64X library); null when none fits.
  reader::TPeImage* NamingView(const reader::TPeImage& Importer);

  platform::TFileSearchSession FOwnSearch;
  platform::TFileSearchSession& FSearch;
  reader::TPeImage FLookupImage;
};

}  // namespace lintwell::inspect
