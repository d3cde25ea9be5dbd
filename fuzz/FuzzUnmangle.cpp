// Unmangles the input read as UTF-16 (any code units, lone surrogates included) and as bytes,
// in every scheme, in the listing's form and as the whole declaration: the bytes also go to the
// GCC/Clang reader behind a "_Z", so that any input is a candidate Itanium-scheme name, and to
// the Microsoft undecorator for the whole declaration behind a "?".
#include <cstddef>
#include <cstdint>
#include <string>

#include "names/Borland.h"
#include "names/Itanium.h"
#include "names/Microsoft.h"
#include "names/Signature.h"
#include "names/Unmangle.h"
#include "platform/NameBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::u16string Wide(Size / 2, u'\0');
  for (std::size_t I = 0; I < Wide.size(); ++I) {
    Wide[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  }
  std::u16string Text;
  lintwell::names::SignatureOf(Wide, lintwell::names::UnmangleSymbol(Wide, Text));
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::u16string Narrow = lintwell::platform::DecodeNameBytes(Bytes);
  lintwell::names::TBorlandSymbolKind Kind{};
  lintwell::names::TBorlandSymbolFlags Flags;
  std::int32_t AfterFirstDot = 0;
  lintwell::names::UnmangleBorlandSymbol(Narrow, Text, Kind, Flags, AfterFirstDot);
  for (const auto Scheme :
       {lintwell::names::TNameMangling::nmMicrosoft, lintwell::names::TNameMangling::nmItanium}) {
    lintwell::names::SignatureOf(Narrow, Scheme);
  }
  lintwell::names::UnmangleSymbol(Narrow, Text);
  std::string Readable;
  lintwell::names::UndecorateMicrosoftSymbol(Wide, Text, 0);
  lintwell::names::UndecorateMicrosoftSymbol(Narrow.starts_with(u"?") ? Narrow : u"?" + Narrow,
                                             Text, 0);
  if (!Bytes.starts_with("_Z")) {
    lintwell::names::UnmangleItaniumName("_Z" + std::string(Bytes), Readable);
    lintwell::names::DemangleItaniumName("_Z" + std::string(Bytes), Readable);
  }
  return 0;
}
