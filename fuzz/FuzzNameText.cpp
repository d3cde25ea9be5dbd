// Runs the name-text conversions both ways and checks that decoding what was encoded gives the
// text back whenever the text has a UTF-8 form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/NameBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const std::u16string Decoded = lintwell::platform::DecodeNameBytes(Bytes);
  const std::string Encoded = lintwell::platform::EncodeNameBytes(Decoded);
  std::u16string Wide(Size / 2, u'\0');
  for (std::size_t I = 0; I < Wide.size(); ++I) {
    Wide[I] = static_cast<char16_t>(Data[2 * I] | (Data[2 * I + 1] << 8));
  }
  const std::string WideEncoded = lintwell::platform::EncodeNameBytes(Wide);
  bool PairedOnly = true;
  for (std::size_t I = 0; I < Wide.size(); ++I) {
    const char16_t C = Wide[I];
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Wide.size() && Wide[I + 1] >= 0xDC00 &&
        Wide[I + 1] <= 0xDFFF) {
      ++I;
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      PairedOnly = false;
    }
  }
  if (PairedOnly && lintwell::platform::DecodeNameBytes(WideEncoded) != Wide) std::abort();
  return 0;
}
