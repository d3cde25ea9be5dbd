#include "platform/AsciiUnits.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintwell::platform {

bool NarrowAsciiUnits(const char16_t* From, std::size_t Count, char* To) {
  std::size_t I = 0;
  unsigned Seen = 0;
#if defined(__SSE2__)
  // The units or'ed together tell whether any has a bit above 0x7F; their low bytes, packed,
  // are the units themselves when none has.
  __m128i Bits = _mm_setzero_si128();
  for (; I + 16 <= Count; I += 16) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I + 8));
    Bits = _mm_or_si128(Bits, _mm_or_si128(A, B));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I), _mm_packus_epi16(A, B));
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(Bits, _mm_set1_epi16(-0x80)),
                                       _mm_setzero_si128())) != 0xFFFF) {
    Seen = 0x80;
  }
#endif
  for (; I < Count; ++I) {
    Seen |= From[I];
    To[I] = static_cast<char>(From[I]);
  }
  return Seen < 0x80;
}

bool WidenAsciiBytes(const char* From, std::size_t Count, char16_t* To) {
  std::size_t I = 0;
  unsigned Seen = 0;
#if defined(__SSE2__)
  // A byte's top bit is its sign: any byte above 0x7F shows in the mask of the sixteen.
  int Signs = 0;
  for (; I + 16 <= Count; I += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + I));
    Signs |= _mm_movemask_epi8(Bytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I),
                     _mm_unpacklo_epi8(Bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(To + I + 8),
                     _mm_unpackhi_epi8(Bytes, _mm_setzero_si128()));
  }
  if (Signs != 0) Seen = 0x80;
#endif
  for (; I < Count; ++I) {
    const auto Byte = static_cast<unsigned char>(From[I]);
    Seen |= Byte;
    To[I] = Byte;
  }
  return Seen < 0x80;
}

}  // namespace lintwell::platform
