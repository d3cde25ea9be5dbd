/*
 * Converts and compares names held either as ASCII bytes or as UTF-16 units, widening bytes only
 * when text is asked for. Text and Widened both build on AppendTo.
 */
#include "reader/NameView.h"

#include <algorithm>
#include <cstring>

namespace lintwell::reader {

std::u16string TNameView::Text() const {
  std::u16string Out;
  AppendTo(Out);
  return Out;
}

void TNameView::AppendTo(std::u16string& Out) const {
  if (!FAscii) {
    Out.append(Units());
    return;
  }
  const std::string_view Bytes = AsciiBytes();
  const std::size_t At = Out.size();
  Out.resize(At + Bytes.size());
  std::copy(Bytes.begin(), Bytes.end(), Out.begin() + static_cast<std::ptrdiff_t>(At));
}

// Buffer is left untouched for a UTF-16 view; otherwise the result points into Buffer and lasts
// only until it changes.
std::u16string_view TNameView::Widened(std::u16string& Buffer) const {
  if (!FAscii) return Units();
  Buffer.clear();
  AppendTo(Buffer);
  return Buffer;
}

bool TNameView::operator==(const TNameView& Other) const {
  // Sizes compare across both forms, as one byte stands for one unit. This test also keeps
  // std::equal below from running past Text.
  if (FSize != Other.FSize) return false;
  if (FAscii && Other.FAscii) return AsciiBytes() == Other.AsciiBytes();
  if (!FAscii && !Other.FAscii) return Units() == Other.Units();
  // One of bytes, one of units: the same when each unit is the byte it stands for.
  const std::string_view Bytes = FAscii ? AsciiBytes() : Other.AsciiBytes();
  const std::u16string_view Text = FAscii ? Other.Units() : Units();
  return std::equal(Bytes.begin(), Bytes.end(), Text.begin(),
                    [](char Byte, char16_t Unit) { return Unit == static_cast<char16_t>(Byte); });
}

bool IsAsciiBytes(std::string_view Bytes) {
  // OR keeps any high bit that was seen, so one mask at the end tests every byte: a single 0xC3
  // leaves 0x80 set.
  std::uint64_t Any = 0;
  std::size_t I = 0;
  for (; I + 8 <= Bytes.size(); I += 8) {
    std::uint64_t Word = 0;
    std::memcpy(&Word, Bytes.data() + I, 8);
    Any |= Word;
  }
  for (; I < Bytes.size(); ++I) Any |= static_cast<unsigned char>(Bytes[I]);
  return (Any & 0x8080808080808080ull) == 0;
}

}  // namespace lintwell::reader
