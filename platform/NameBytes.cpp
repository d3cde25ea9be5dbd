#include "platform/NameBytes.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/AnsiCodePage.h"
#include "platform/Utf8.h"

namespace lintwell::platform {

namespace {

// The lenient UTF-8 of stored names: lead bytes up to 0xFD (sequences of up to six bytes),
// overlong forms and surrogate values accepted as they decode. A value above 0x10FFFF has no
// UTF-16 form, so it fails the attempt and the whole name falls back to the ANSI code page.
std::optional<std::u16string> DecodeUtf8(std::string_view Bytes) {
  std::u16string Out;
  Out.reserve(Bytes.size());
  std::size_t I = 0;
  while (I < Bytes.size()) {
    const auto Lead = static_cast<std::uint8_t>(Bytes[I]);
    std::size_t Length = 0;
    std::uint32_t Value = 0;
    if (Lead <= 0x7F) {
      Out.push_back(Lead);
      ++I;
      continue;
    }
    if (Lead >= 0xC0 && Lead <= 0xDF) {
      Length = 2;
      Value = Lead & 0x1Fu;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3;
      Value = Lead & 0x0Fu;
    } else if (Lead >= 0xF0 && Lead <= 0xF7) {
      Length = 4;
      Value = Lead & 0x07u;
    } else if (Lead >= 0xF8 && Lead <= 0xFB) {
      Length = 5;
      Value = Lead & 0x03u;
    } else if (Lead >= 0xFC && Lead <= 0xFD) {
      Length = 6;
      Value = Lead & 0x01u;
    } else {
      return std::nullopt;
    }
    if (Length > Bytes.size() - I) {
      return std::nullopt;
    }
    for (std::size_t K = 1; K < Length; ++K) {
      const auto Next = static_cast<std::uint8_t>(Bytes[I + K]);
      if (Next < 0x80 || Next > 0xBF) {
        return std::nullopt;
      }
      Value = (Value << 6) | (Next & 0x3Fu);
    }
    if (Value <= 0xFFFF) {
      Out.push_back(static_cast<char16_t>(Value));
    } else if (Value <= 0x10FFFF) {
      Out.push_back(static_cast<char16_t>(0xD800 + ((Value - 0x10000) / 1024)));
      Out.push_back(static_cast<char16_t>(0xDC00 + ((Value - 0x10000) % 1024)));
    } else {
      return std::nullopt;
    }
    I += Length;
  }
  return Out;
}

std::optional<std::string> EncodeUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (std::size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    if (C >= 0xD800 && C <= 0xDFFF) {
      const bool Paired =
          C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF;
      if (!Paired) {
        return std::nullopt;
      }
      C = 0x10000 + ((C - 0xD800) * 1024) + (char32_t{Text[I + 1]} - 0xDC00);
      ++I;
    }
    AppendUtf8(Out, C);
  }
  return Out;
}

}  // namespace

std::u16string DecodeNameBytes(std::string_view Bytes) {
  // Most names are ASCII: one character per byte.
  if (std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return (C & 0x80) == 0; })) {
    return std::u16string(Bytes.begin(), Bytes.end());
  }
  if (auto Text = DecodeUtf8(Bytes)) {
    return std::move(*Text);
  }
  return AnsiBytesToText(Bytes);
}

std::string EncodeNameBytes(std::u16string_view Text) {
  if (auto Bytes = EncodeUtf8(Text)) {
    return std::move(*Bytes);
  }
  return TextToAnsiBytes(Text);
}

}  // namespace lintwell::platform
