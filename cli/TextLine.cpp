#include "cli/TextLine.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "inspect/ControlCharacterEscapes.h"
#include "platform/Utf8.h"

namespace lintwell::cli {

bool AppendPrintableAscii(std::string& Out, std::u16string_view Line) {
  const std::size_t Start = Out.size();
  const std::size_t Length = Line.size();
  Out.resize(Start + Length);
  char* To = Out.data() + Start;
  const char16_t* From = Line.data();
  // A unit less 0x20, in 16 bits, is below 0x5F exactly when the unit is printable ASCII: the
  // largest of them tells whether the whole line is.
  std::size_t I = 0;
  bool Printable = true;
#if defined(__SSE2__)
  // Sixteen units at a time: their excess over 0x5E (saturated, so zero when printable) kept
  // in Excess, and their low bytes packed into sixteen bytes, which for printable units are
  // the units themselves.
  const __m128i Space = _mm_set1_epi16(0x20);
  const __m128i Last = _mm_set1_epi16(0x5E);
  __m128i Excess = _mm_setzero_si128();
  for (; I + 16 <= Length; I += 16) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I + 8));
    Excess = _mm_or_si128(Excess, _mm_subs_epu16(_mm_sub_epi16(A, Space), Last));
    Excess = _mm_or_si128(Excess, _mm_subs_epu16(_mm_sub_epi16(B, Space), Last));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I), _mm_packus_epi16(A, B));
  }
  Printable = _mm_movemask_epi8(_mm_cmpeq_epi8(Excess, _mm_setzero_si128())) == 0xFFFF;
#endif
  std::uint16_t Highest = 0;
  for (; I < Length; ++I) {
    Highest = std::max(Highest, static_cast<std::uint16_t>(From[I] - 0x20));
    To[I] = static_cast<char>(From[I]);
  }
  Printable = Printable && Highest < 0x5F;
  if (!Printable) Out.resize(Start);
  return Printable;
}

void AppendEscapedLine(std::string& Out, std::u16string_view Line) {
  std::size_t Done = 0;
  for (std::size_t I = 0; I < Line.size(); ++I) {
    if (!inspect::IsControlCharacter(Line[I])) continue;
    platform::AppendUtf8(Out, Line.substr(Done, I - Done));
    constexpr char kHex[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += kHex[(Line[I] >> 4) & 0xF];
    Out += kHex[Line[I] & 0xF];
    Done = I + 1;
  }
  platform::AppendUtf8(Out, Line.substr(Done));
}

void AppendTextLine(std::string& Out, std::u16string_view Line) {
  if (!AppendPrintableAscii(Out, Line)) AppendEscapedLine(Out, Line);
}

}  // namespace lintwell::cli
