// Unmangles the input read as UTF-16 (any code units, lone surrogates included) and as bytes,
// in every scheme, in the listing's form and as the whole declaration: the bytes also go to the
// GCC/Clang reader behind a "_Z", so that any input is a candidate Itanium-scheme name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/BorlandUnmangler.h"
#include "reader/ItaniumNames.h"
#include "reader/NameText.h"
#include "reader/Signature.h"
#include "reader/Unmangle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::u16string Wide(Size / 2, u'\0');
  for (std::size_t I = 0; I < Wide.size(); ++I) {
    Wide[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  }
  std::u16string Text;
  lintwell::reader::SignatureOf(Wide, lintwell::reader::UnmangleSymbol(Wide, Text));
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::u16string Narrow = lintwell::reader::DecodeNameBytes(Bytes);
  lintwell::reader::TBorlandSymbolKind Kind{};
  lintwell::reader::TBorlandSymbolFlags Flags;
  std::int32_t AfterFirstDot = 0;
  lintwell::reader::UnmangleBorlandSymbol(Narrow, Text, Kind, Flags, AfterFirstDot);
  for (const auto Scheme :
       {lintwell::reader::TNameMangling::nmMicrosoft, lintwell::reader::TNameMangling::nmItanium}) {
    lintwell::reader::SignatureOf(Narrow, Scheme);
  }
  lintwell::reader::UnmangleSymbol(Narrow, Text);
  std::string Readable;
  if (!Bytes.starts_with("_Z")) {
    lintwell::reader::UnmangleItaniumName("_Z" + std::string(Bytes), Readable);
    lintwell::reader::DemangleItaniumName("_Z" + std::string(Bytes), Readable);
  }
  return 0;
}
