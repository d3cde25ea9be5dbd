#pragma once

#include <string>

namespace lintwell::reader {

class TPeExportFuncList;
class TPeImage;

// Where an import list finds the libraries whose own export tables name its imports by ordinal.
// The reader only reads the bytes it is given: whoever lists a file (the inspection) hands it a
// locator, which searches the disk and opens the library.
class TModuleLocator {
 public:
  virtual ~TModuleLocator() = default;
  // The export list of the library ModuleName (upper-cased) that Importer imports; null when
  // it is found nowhere, is no usable PE image, or its export table cannot be read. Valid until
  // the next call.
  virtual const TPeExportFuncList* ImportedModuleExports(const TPeImage& Importer,
                                                         const std::u16string& ModuleName) = 0;
};

}  // namespace lintwell::reader
