#include "platform/AnsiCodePage.h"

#include <array>
#include <cstdint>

#include "platform/Utf8.h"

namespace lintwell::platform {

namespace {

// Windows-1252 for bytes 0x80 to 0x9F; the five bytes it leaves undefined map to the C1 control
// characters of the same value, as the Windows conversion does. Every other byte is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ByteToChar(std::uint8_t B) {
  return (B >= 0x80 && B <= 0x9F) ? kHighControls[B - 0x80] : char16_t{B};
}

char CharToByte(char16_t C) {
  if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
    return static_cast<char>(C);
  }
  for (std::size_t I = 0; I < kHighControls.size(); ++I) {
    if (kHighControls[I] == C) {
      return static_cast<char>(0x80 + I);
    }
  }
  return '?';
}

}  // namespace

std::u16string AnsiBytesToText(std::string_view Bytes) {
  std::u16string Out(Bytes.size(), u'\0');
  for (std::size_t I = 0; I < Bytes.size(); ++I) {
    Out[I] = ByteToChar(static_cast<std::uint8_t>(Bytes[I]));
  }
  return Out;
}

std::string TextToAnsiBytes(std::u16string_view Text) {
  std::string Out(Text.size(), '\0');
  for (std::size_t I = 0; I < Text.size(); ++I) {
    Out[I] = CharToByte(Text[I]);
  }
  return Out;
}

// Text files here are UTF-8: the list is written as such, after its byte-order mark.
std::string EncodeSavedText(std::u16string_view Text) { return "\xEF\xBB\xBF" + Utf16ToUtf8(Text); }

}  // namespace lintwell::platform
