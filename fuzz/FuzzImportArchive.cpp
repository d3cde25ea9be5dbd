// Reads the input as an archive of import members (an import library): every member size,
// section, symbol and relocation the reader follows comes from the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "reader/CoffArchive.h"
#include "reader/ImportArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    const lintwell::reader::TImportArchive Archive =
        lintwell::reader::ReadImportArchive(std::span<const std::uint8_t>(Data, Size));
    std::size_t Total = Archive.MembersPassedOver;
    for (const lintwell::reader::TDeclaredLibrary& Library : Archive.Libraries) {
      Total += Library.DllName.size() + Library.Exports.size();
    }
    (void)Total;
  } catch (const lintwell::reader::EArchiveError&) {
    // An archive that cannot be read fails with its message: an ordinary outcome.
  }
  return 0;
}
