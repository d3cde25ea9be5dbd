// Reads the input as an API-set namespace (the .apiset section of apisetschema.dll) and looks up
// sets in it: every offset the parser follows comes from the input.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "reader/ApiSetSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  try {
    const lintwell::reader::TApiSetSchema Schema =
        lintwell::reader::TApiSetSchema::Parse(std::span<const std::uint8_t>(Data, Size));
    std::size_t Total = 0;
    for (const char16_t* Library :
         {u"api-ms-win-core-file-l1-2-0.dll", u"API-MS-WIN-CORE-SYSINFO-L1-2-0.DLL",
          u"api-ms-win-crt-runtime-l1-1-0.dll", u"ext-ms-win-gdi-draw-l1-1-0.dll", u"api-", u""}) {
      for (const char16_t* Importer : {u"app.exe", u"kernel32.dll", u""}) {
        const std::optional<std::u16string> Host = Schema.Host(Library, Importer);
        Total += Host ? Host->size() : 0;
      }
    }
    (void)Total;
  } catch (const std::exception&) {
    // A namespace that cannot be read fails with its message: an ordinary outcome.
  }
  return 0;
}
