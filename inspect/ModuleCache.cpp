/*
 * Opens PE modules and keeps them for the cache's life, so a second request for the same key costs
 * only a map lookup. Open and Declared fill a slot; ReadImports and ExportsOf later add to that
 * same TModuleFile. Both read through File.View, and both turn a read failure into text and flags
 * on the file instead of letting the exception out. Files sit behind unique_ptr, so references
 * handed out stay valid when the map grows.
 */
#include "inspect/ModuleCache.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/PathParts.h"
#include "platform/Utf8.h"
#include "reader/PeErrors.h"
#include "reader/PeImports.h"

namespace lintwell::inspect {

std::u16string ReadErrorText(const std::exception& Error) {
  return dynamic_cast<const std::bad_alloc*>(&Error) != nullptr
             ? u"not enough memory to read it"
             : platform::Utf8ToUtf16(Error.what());
}

TModuleFile& TModuleCache::Open(const std::u16string& Path, bool EcView) {
  // The EC view gets a key of its own: a.dll is kept under "a.dll", its EC view under "a.dll" plus
  // \x1 and "ec". The literal is split because "\x1ec" would be read as one hex escape.
  std::unique_ptr<TModuleFile>& Slot = FFiles[EcView ? Path +
                                                           u"\x1"
                                                           u"ec"
                                                     : Path];
  if (Slot) return *Slot;
  Slot = std::make_unique<TModuleFile>();
  Slot->Path = Path;
  Slot->FileName = platform::LastPathComponent(Path);
  Slot->Image = std::make_unique<reader::TPeImage>();
  try {
    Slot->Image->SetFileName(Path);
    Slot->View = EcView ? Slot->Image->EcView() : Slot->Image.get();
  } catch (const reader::EFileChanged&) {
    Slot->Changed = true;
    Slot->View = nullptr;
  }
  Slot->Usable = Slot->View != nullptr && Slot->View->StatusOK();
  if (Slot->View != nullptr) {
    Slot->Is64 = Slot->View->Target() == reader::TPeTarget::taWin64;
    Slot->Process = reader::ProcessKind(Slot->View->Machine());
  }
  return *Slot;
}

TModuleFile& TModuleCache::Declared(const std::u16string& Key,
                                    const std::function<std::unique_ptr<TModuleFile>()>& Make) {
  std::unique_ptr<TModuleFile>& Slot = FFiles[Key];
  // If Make throws, the slot stays null and the next call tries again.
  if (!Slot) Slot = Make();
  return *Slot;
}

void TModuleCache::ReadImports(TModuleFile& File) {
  if (File.ImportsRead) return;
  // Set before the read, so a table that failed once is not read again.
  File.ImportsRead = true;
  if (File.View == nullptr) return;
  try {
    reader::TPeImportList& List = File.View->ImportList();
    for (int I = 0; I < List.Count(); ++I) {
      reader::TPeImportLibItem& Library = List.Items(I);
      TImportedLibrary Imported;
      Imported.Name = Library.OriginalName();
      Imported.LoaderName = Library.LoaderName();
      Imported.Delayed = Library.ImportKind() == reader::TPeImportKind::ikDelayImport;
      const int Count = Library.Count();
      Imported.Functions.reserve(static_cast<std::size_t>(Count));
      for (int J = 0; J < Count; ++J) {
        const reader::TPeImportFuncItem& Function = Library.Items(J);
        Imported.Functions.push_back(
            {.Name = Function.IsByOrdinal() ? std::u16string_view() : Function.Name(),
             .Ordinal = Function.IsByOrdinal() ? Function.Ordinal() : std::uint16_t{0},
             .ByOrdinal = Function.IsByOrdinal(),
             .Hint = Function.Hint()});
      }
      File.Imports.push_back(std::move(Imported));
    }
  } catch (const std::exception& Error) {
    // Libraries read before the failure are dropped too: Imports is complete or empty.
    File.Imports.clear();
    File.ImportError = ReadErrorText(Error);
    File.Changed = File.Changed || dynamic_cast<const reader::EFileChanged*>(&Error) != nullptr;
  }
}

const reader::TExportLookup* TModuleCache::ExportsOf(TModuleFile& File) {
  if (!File.ExportsRead) {
    File.ExportsRead = true;
    // A declared module has no View, so its maker must set ExportsRead together with Exports;
    // otherwise the first call returns null here.
    if (File.View == nullptr) return nullptr;
    try {
      File.Exports = std::make_unique<reader::TExportLookup>(*File.View);
    } catch (const std::exception& Error) {
      File.ExportError = ReadErrorText(Error);
      File.Changed = File.Changed || dynamic_cast<const reader::EFileChanged*>(&Error) != nullptr;
    }
  }
  return File.Exports.get();
}

}  // namespace lintwell::inspect
