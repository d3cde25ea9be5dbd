// Writes a hostile file for the time and memory bounds: lintwell-make-hostile-file OUT KIND N
// KIND "descriptors": N import descriptors; "thunks": an unterminated thunk array filling a
// file of about N bytes; "exports": an export table of N unnamed slots; "overlapping": N import
// descriptors pointing into one shared run of 5.2 N thunks; "boundrun": a bound-import directory
// of about N bytes of 0x01 (every descriptor names one string running to the end of the file);
// "boundshared": 8,000 bound-import descriptors naming one string of N bytes; "forwarders": N
// named exports all forwarded to one 64 KB string, each imported once; "sharednames": N exports
// all named by one 64 KB string; "densetree": OUT is a folder that gets N DLLs, each importing
// from all the others, and a program importing from the first.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/HostileImages.h"

namespace {

bool WriteFile(const std::filesystem::path& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
  return static_cast<bool>(Out);
}

bool WriteDenseTree(const std::filesystem::path& Folder, std::uint32_t Count) {
  namespace t = lintwell::testing;
  std::filesystem::create_directories(Folder);
  for (std::uint32_t I = 0; I < Count; ++I) {
    if (!WriteFile(Folder / t::DenseTreeModuleName(I), t::MakeDenseTreeModule(I, Count))) {
      return false;
    }
  }
  // The program: imports from d0.dll (and so, through it, the whole tree).
  return WriteFile(Folder / "program.exe", t::MakeDenseTreeModule(Count, 1));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string Kind = argc == 4 ? argv[2] : "";
  namespace t = lintwell::testing;
  const unsigned long long N = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 0;
  const auto Count = static_cast<std::uint32_t>(N);
  std::vector<std::uint8_t> Bytes;
  if (Kind == "descriptors") {
    Bytes = t::MakeManyDescriptors(Count);
  } else if (Kind == "exports") {
    Bytes = t::MakeManyExportSlots(Count);
  } else if (Kind == "overlapping") {
    Bytes = t::MakeOverlappingThunks(Count, static_cast<std::uint32_t>(N * 26 / 5));
  } else if (Kind == "thunks") {
    Bytes = t::MakeUnterminatedThunks(N);
  } else if (Kind == "boundrun") {
    Bytes = t::MakeBoundImportRun(N);
  } else if (Kind == "boundshared") {
    Bytes = t::MakeSharedBoundNames(8000, Count, 0);
  } else if (Kind == "forwarders") {
    Bytes = t::MakeSharedForwarder(Count, 65536);
  } else if (Kind == "sharednames") {
    Bytes = t::MakeSharedLongNames(Count, 65536);
  } else if (Kind == "densetree") {
    return WriteDenseTree(argv[1], Count) ? 0 : 1;
  } else {
    std::cerr << "usage: lintwell-make-hostile-file OUT descriptors|thunks|exports|overlapping|"
                 "boundrun|boundshared|forwarders|sharednames|densetree N\n";
    return 2;
  }
  return WriteFile(argv[1], Bytes) ? 0 : 1;
}
