#include "inspect/ImportLibrarySystem.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/FileMapping.h"
#include "platform/FileSearch.h"
#include "platform/NameBytes.h"
#include "platform/PathParts.h"
#include "reader/ApiSetSchema.h"
#include "reader/CoffArchive.h"
#include "reader/ExportLookup.h"
#include "reader/ImportArchive.h"
#include "reader/PeErrors.h"

namespace lintwell::inspect {

namespace {

// The COFF machines whose DLLs an importer of the width binds.
bool MachineOfWidth(std::uint16_t Machine, bool Is64) {
  return Is64 ? Machine == 0x8664 : Machine == 0x014C;
}

// The archives of a folder (.a, .lib), in name order. An import library named NAME.dll.a is
// one the toolchain made for a DLL of its own (libwinpthread.dll.a, libz.dll.a): it declares
// no part of the system.
std::vector<std::u16string> ArchivesIn(const std::u16string& Folder) {
  std::vector<std::u16string> Names;
  std::error_code Error;
  for (std::filesystem::directory_iterator Entry(platform::NativePath(Folder), Error), End;
       !Error && Entry != End; Entry.increment(Error)) {
    const std::u16string Name = Entry->path().filename().u16string();
    const std::u16string Lower = AsciiLower(Name);
    if (Lower.ends_with(u".dll.a")) continue;
    if (Lower.ends_with(u".a") || Lower.ends_with(u".lib")) Names.push_back(Name);
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// An API set's name cut at its last hyphen, without ".dll": the part the loader matches.
std::u16string SetKey(std::u16string Name) {
  if (Name.ends_with(u".dll")) Name.resize(Name.size() - 4);
  const std::size_t Hyphen = Name.rfind(u'-');
  return Hyphen == std::u16string::npos ? Name : Name.substr(0, Hyphen);
}

}  // namespace

TImportLibrarySystem::TImportLibrarySystem(std::vector<std::u16string> Folders32,
                                           std::vector<std::u16string> Folders64)
    : FFolders{std::move(Folders32), std::move(Folders64)} {
  FDescription.Kind = TSystemKind::skImportLibraries;
  FDescription.Paths32 = FFolders[0];
  FDescription.Paths64 = FFolders[1];
}

TImportLibrarySystem::TIndex& TImportLibrarySystem::IndexOf(bool Is64) {
  TIndex& Index = FIndex[Is64 ? 1 : 0];
  if (Index.Read) return Index;
  Index.Read = true;
  for (const std::u16string& Folder : FFolders[Is64 ? 1 : 0]) {
    for (const std::u16string& Name : ArchivesIn(Folder)) {
      const std::u16string Path = platform::FileInFolder(Folder, Name);
      platform::TFileMapping Mapping;
      if (Mapping.Open(Path).Outcome != platform::TMapOutcome::moOk) continue;
      reader::TImportArchive Archive;
      try {
        Archive =
            reader::ReadImportArchive(reader::TByteReader(Mapping.Bytes(), Mapping.ChangeFlag()));
      } catch (const reader::EArchiveError&) {
        // An archive that cannot be read declares nothing.
        continue;
      } catch (const reader::EFileChanged&) {
        // Nor does one cut while it was read.
        continue;
      }
      ++Index.Archives;
      for (const reader::TDeclaredLibrary& Library : Archive.Libraries) {
        if (!MachineOfWidth(Library.Machine, Is64)) continue;
        const std::u16string DllName = platform::DecodeNameBytes(Library.DllName);
        std::u16string Key = AsciiLower(DllName);
        if (!Key.ends_with(u".dll") && Key.find(u'.') == std::u16string::npos) Key += u".dll";
        const auto [At, Fresh] = Index.ByName.emplace(Key, Index.Modules.size());
        if (Fresh) {
          Index.Modules.push_back({Path + u"(" + DllName + u")", DllName, {}, {}});
          if (reader::IsApiSetName(Key)) Index.BySet[SetKey(Key)].push_back(At->second);
        }
        TDeclaredModule& Module = Index.Modules[At->second];
        for (const reader::TDeclaredExport& Export : Library.Exports) {
          if (Export.Ordinal) {
            Module.Ordinals.push_back(*Export.Ordinal);
          } else {
            Module.Names.push_back(platform::DecodeNameBytes(Export.Name));
          }
        }
      }
    }
  }
  return Index;
}

TModuleFile* TImportLibrarySystem::Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                                        platform::TFileSearchSession&) {
  TIndex& Index = IndexOf(Is64);
  std::u16string Key = AsciiLower(Name);
  if (!Key.ends_with(u".dll") && Key.find(u'.') == std::u16string::npos) Key += u".dll";
  std::vector<std::size_t> Declared;
  if (const auto Found = Index.ByName.find(Key); Found != Index.ByName.end()) {
    Declared.push_back(Found->second);
  }
  // An API set another version of which is declared: the loader takes the set by its name up
  // to the last hyphen, so one host serves them all; the versions declared are its exports.
  if (reader::IsApiSetName(Key)) {
    if (const auto Set = Index.BySet.find(SetKey(Key)); Set != Index.BySet.end()) {
      Declared = Set->second;
    }
  }
  if (Declared.empty()) return nullptr;
  const TDeclaredModule& First = Index.Modules[Declared.front()];
  const std::u16string CacheKey = (Is64 ? u"\x1"
                                          u"64:"
                                        : u"\x1"
                                          u"32:") +
                                  (Declared.size() == 1 ? First.Place : Key);
  return &Cache.Declared(CacheKey, [&] {
    auto File = std::make_unique<TModuleFile>();
    File->Path = First.Place;
    File->FileName = First.DllName;
    File->Usable = true;
    File->Is64 = Is64;
    File->Process = Is64 ? reader::TProcessKind::pkX64 : reader::TProcessKind::pkX86;
    File->ImportsRead = true;
    File->ExportsRead = true;
    std::vector<std::u16string> Names;
    std::vector<std::uint16_t> Ordinals;
    for (std::size_t At : Declared) {
      const TDeclaredModule& Module = Index.Modules[At];
      Names.insert(Names.end(), Module.Names.begin(), Module.Names.end());
      Ordinals.insert(Ordinals.end(), Module.Ordinals.begin(), Module.Ordinals.end());
    }
    File->Exports = std::make_unique<reader::TExportLookup>(Names, Ordinals);
    return File;
  });
}

std::size_t TImportLibrarySystem::ArchiveCount(bool Is64) { return IndexOf(Is64).Archives; }

std::size_t TImportLibrarySystem::LibraryCount(bool Is64) { return IndexOf(Is64).Modules.size(); }

}  // namespace lintwell::inspect
