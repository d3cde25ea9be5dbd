#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "reader/ExportLookup.h"
#include "reader/PeImage.h"

namespace lintwell::inspect {

// One import of a module as the load check needs it.
struct TImportedFunction {
  // The name as the module's import list holds it (the list lives as long as the module's
  // image, which the cache keeps): no copy per import. Empty for an import by ordinal.
  std::u16string_view Name;
  std::uint16_t Ordinal =
      0;  // for an import by ordinal (0 is an ordinal, of a DLL whose Base is 0)
  bool ByOrdinal = false;
  std::uint16_t Hint = 0;  // for an import by name
};

// One library a module imports, load-time or delayed, with its functions.
struct TImportedLibrary {
  // The name as the file writes it (shown), and as the loader reads its bytes (searched for).
  std::u16string Name;
  std::u16string LoaderName;
  bool Delayed = false;
  std::vector<TImportedFunction> Functions;
};

// One file read for the cache's life: opened once, its imports read once, its exports indexed
// once, whichever trees it belongs to.
struct TModuleFile {
  // For a declared module (no image), where the declaration lies.
  std::u16string Path;
  std::u16string FileName;
  std::unique_ptr<reader::TPeImage> Image;  // null for a module an import library declares
  // The view the load check reads: the image as stored, or an ARM64X file's EC view (a module
  // of its own, for x64 processes); null when that view cannot be made (or there is no image).
  reader::TPeImage* View = nullptr;
  bool Usable = false;
  // Whether a read of the file met a change (it was cut shorter while it was read): nothing
  // read from it can be trusted. Set by the cache and the binder where a read raises it; a
  // file whose open met it is not usable.
  bool Changed = false;
  bool Is64 = false;
  // The process the view is loaded into, which decides what its imports bind.
  reader::TProcessKind Process = reader::TProcessKind::pkNone;
  bool ImportsRead = false;
  std::vector<TImportedLibrary> Imports;
  std::u16string ImportError;
  bool ExportsRead = false;
  std::unique_ptr<reader::TExportLookup> Exports;
  std::u16string ExportError;
};

// The files of a run, kept by path: each DLL is opened once however many trees and searches
// meet it. Its imports and exports are read on first need.
class TModuleCache {
 public:
  // The file at Path, opened on first use (a file that is no usable image is kept too); with
  // EcView, the module of an ARM64X file's EC view (not usable when it has none).
  TModuleFile& Open(const std::u16string& Path, bool EcView = false);
  // A module that exists only as what an import library declares (no image: it imports
  // nothing, and Exports says what it exports), kept under Key; made on first use by Make.
  TModuleFile& Declared(const std::u16string& Key,
                        const std::function<std::unique_ptr<TModuleFile>()>& Make);
  // Reads File's imports once; a table that cannot be read leaves none and ImportError set.
  void ReadImports(TModuleFile& File);
  // File's export index, built once; null (and ExportError set) when its exports cannot be read.
  const reader::TExportLookup* ExportsOf(TModuleFile& File);

 private:
  std::unordered_map<std::u16string, std::unique_ptr<TModuleFile>> FFiles;
};

// The words for a failure while reading a module: the exception's message, or "not enough
// memory to read it".
std::u16string ReadErrorText(const std::exception& Error);

}  // namespace lintwell::inspect
