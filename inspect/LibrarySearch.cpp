#include "inspect/LibrarySearch.h"

#include <exception>
#include <optional>

#include "platform/PathParts.h"
#include "reader/PeExports.h"

namespace lintwell::inspect {

const reader::TPeExportFuncList* TLibrarySearch::ImportedModuleExports(
    const reader::TPeImage& Importer, const std::u16string& ModuleName) {
  // A library that cannot be read names nothing; one cut shorter while it was read neither.
  try {
    FLookupImage.SetFileName(LocateImportedModule(Importer, ModuleName));
    if (!FLookupImage.StatusOK()) return nullptr;
    reader::TPeImage* Library = NamingView(Importer);
    return Library != nullptr ? &Library->ExportList() : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

reader::TPeImage* TLibrarySearch::NamingView(const reader::TPeImage& Importer) {
  using reader::TProcessKind;
  const TProcessKind Process = reader::ProcessKind(Importer.Machine());
  if (reader::TPeImage* View = FLookupImage.ViewLoadedBy(Process)) return View;
  // x86 and x64 importers name from a library of either of the two widths, as the search
  // finds it first (Wine's 64-bit folder comes before its 32-bit one): their names agree.
  const auto X86Family = [](TProcessKind Kind) {
    return Kind == TProcessKind::pkX86 || Kind == TProcessKind::pkX64;
  };
  const TProcessKind Stored = reader::ProcessKind(FLookupImage.Machine());
  if (X86Family(Process) && X86Family(Stored)) return &FLookupImage;
  return nullptr;
}

std::u16string TLibrarySearch::LocateImportedModule(const reader::TPeImage& Importer,
                                                    const std::u16string& ModuleName) {
  // An image read from a pipe has no folder to look beside.
  if (Importer.InMemory()) {
    std::optional<std::u16string> Found = platform::SearchDefaultPath(ModuleName, &FSearch);
    return Found ? std::move(*Found) : ModuleName;
  }
  return ExpandBySearchPath(ModuleName, platform::DirectoryPart(Importer.FileName()), &FSearch);
}

std::u16string TLibrarySearch::ExpandBySearchPath(const std::u16string& ModuleName,
                                                  const std::u16string& BasePath,
                                                  platform::TFileSearchSession* Session) {
  if (std::optional<std::u16string> Found = platform::FindExistingFile(
          platform::FileInFolder(platform::DirectoryPart(BasePath), ModuleName), Session)) {
    return std::move(*Found);
  }
  if (std::optional<std::u16string> Found = platform::SearchDefaultPath(ModuleName, Session)) {
    return std::move(*Found);
  }
  return ModuleName;
}

}  // namespace lintwell::inspect
