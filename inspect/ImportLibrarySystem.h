#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inspect/LibraryResolver.h"

namespace lintwell::inspect {

// The system as the mingw-w64 import libraries declare it: each DLL that an archive's import
// members name (a .a or .lib file of the width's folders, but no NAME.dll.a: those are the
// toolchain's own DLLs), exporting the functions they name,
// by name or by ordinal; the umbrella libraries name the API sets' functions, each set under
// its own name. No DLL is read: the answer is what the import libraries declare. Each width's
// archives are read once, when a module of that width first asks, and indexed.
class TImportLibrarySystem final : public TSystemSource {
 public:
  TImportLibrarySystem(std::vector<std::u16string> Folders32,
                       std::vector<std::u16string> Folders64);

  TModuleFile* Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                    platform::TFileSearchSession& Session) override;
  std::optional<std::u16string> SchemaFile(bool, platform::TFileSearchSession&) override {
    return std::nullopt;
  }
  const TSystemDescription& Description() const override { return FDescription; }
  bool ServesApiSets() const override { return true; }

  // How many archives of the width were read, and how many declared DLLs they hold (read on
  // first need).
  std::size_t ArchiveCount(bool Is64);
  std::size_t LibraryCount(bool Is64);

 private:
  struct TDeclaredModule {
    std::u16string Place;    // "FOLDER/libkernel32.a(KERNEL32.dll)": where it was first declared
    std::u16string DllName;  // as first declared
    std::vector<std::u16string> Names;
    std::vector<std::uint16_t> Ordinals;
  };
  struct TIndex {
    bool Read = false;
    std::size_t Archives = 0;
    std::vector<TDeclaredModule> Modules;
    // A DLL's name, ASCII lower-cased; an API set also under its name cut at its last hyphen.
    std::unordered_map<std::u16string, std::size_t> ByName;
    std::unordered_map<std::u16string, std::vector<std::size_t>> BySet;
  };

  TIndex& IndexOf(bool Is64);

  std::vector<std::u16string> FFolders[2];
  TIndex FIndex[2];
  TSystemDescription FDescription;
};

}  // namespace lintwell::inspect
