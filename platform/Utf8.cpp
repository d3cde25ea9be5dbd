/*
 * Converts between UTF-16 text and UTF-8 bytes, for plain text and for file names, with one
 * encoder and one decoder behind both. Encoding goes through the two AppendUtf8 overloads, which
 * write U+FFFD for an unpaired surrogate. DecodeUtf8 leaves each malformed byte to its caller's
 * Invalid: Utf8ToUtf16 puts U+FFFD there, FileNameFromBytes a lone low surrogate that carries the
 * byte. FileNameToBytes finds those surrogates again and writes their bytes back, encoding the
 * text between them as usual.
 */
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace lintwell::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsAscii(std::string_view Bytes) {
  return std::all_of(Bytes.begin(), Bytes.end(),
                     [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

void AppendUtf16(std::u16string& Out, char32_t C) {
  if (C < 0x10000) {
    Out.push_back(static_cast<char16_t>(C));
  } else {
    // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten, 0x200,
    // give 0xDE00.
    C -= 0x10000;
    Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
    Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
  }
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out.push_back(static_cast<char>(C));
  } else if (C < 0x800) {
    Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else if (C < 0x10000) {
    Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  } else {
    Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
    Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
  }
}

void AppendUtf8(std::string& Out, std::u16string_view Text) {
  if (std::all_of(Text.begin(), Text.end(), [](char16_t C) { return C < 0x80; })) {
    Out.append(Text.begin(), Text.end());
    return;
  }
  for (std::size_t I = 0; I < Text.size(); ++I) {
    const char16_t U = Text[I];
    if (U >= 0xD800 && U <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
        Text[I + 1] <= 0xDFFF) {
      AppendUtf8(Out, 0x10000 + ((char32_t{U} - 0xD800) << 10) + (char32_t{Text[I + 1]} - 0xDC00));
      ++I;
    } else if (U >= 0xD800 && U <= 0xDFFF) {
      AppendUtf8(Out, kReplacement);
    } else {
      AppendUtf8(Out, char32_t{U});
    }
  }
}

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  AppendUtf8(Out, Text);
  return Out;
}

namespace {

// Decodes standard UTF-8; each byte that does not start a well-formed sequence goes to Invalid.
template <typename TInvalid>
std::u16string DecodeUtf8(std::string_view Bytes, TInvalid&& Invalid) {
  // ASCII, as most text is, decodes byte for byte: no sequence to read, nothing invalid.
  if (IsAscii(Bytes)) return std::u16string(Bytes.begin(), Bytes.end());
  std::u16string Out;
  // Enough for any input, as no sequence decodes to more units than it has bytes.
  Out.reserve(Bytes.size());
  std::size_t I = 0;
  while (I < Bytes.size()) {
    const auto Lead = static_cast<std::uint8_t>(Bytes[I]);
    // Length stays 0 for a byte that cannot lead a sequence: 0x80 to 0xC1, and 0xF5 and above.
    int Length = 0;
    char32_t C = 0;
    char32_t Min = 0;
    if (Lead < 0x80) {
      Length = 1;
      C = Lead;
    } else if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2;
      C = Lead & 0x1F;
      Min = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3;
      C = Lead & 0x0F;
      Min = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4;
      C = Lead & 0x07;
      Min = 0x10000;
    }
    bool Ok = Length > 0 && I + Length <= Bytes.size();
    for (int K = 1; Ok && K < Length; ++K) {
      const auto Next = static_cast<std::uint8_t>(Bytes[I + K]);
      Ok = (Next & 0xC0) == 0x80;
      C = (C << 6) | (Next & 0x3F);
    }
    // The lead and continuation bytes can look right and still spell an overlong form, a surrogate
    // or a value past U+10FFFF: E0 80 80 gives 0, below its Min of 0x800.
    if (Ok && (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF))) {
      Ok = false;
    }
    if (Ok) {
      AppendUtf16(Out, C);
      I += Length;
    } else {
      // Only one byte is given up, so those after it are tried as leads themselves: E2 82 41 calls
      // Invalid for E2 and for 82, then yields "A".
      Out.push_back(Invalid(Lead));
      ++I;
    }
  }
  return Out;
}

// Added to an invalid byte this gives U+DC80 to U+DCFF: 0xE9 becomes U+DCE9.
constexpr char16_t kEscapedByte = 0xDC00;

}  // namespace

std::u16string Utf8ToUtf16(std::string_view Bytes) {
  return DecodeUtf8(Bytes, [](std::uint8_t) { return static_cast<char16_t>(kReplacement); });
}

std::u16string FileNameFromBytes(std::string_view Bytes) {
  // Only bytes from 0x80 up can be invalid: ASCII always decodes.
  return DecodeUtf8(Bytes,
                    [](std::uint8_t Byte) { return static_cast<char16_t>(kEscapedByte + Byte); });
}

std::string FileNameToBytes(std::u16string_view Name) {
  std::string Out;
  Out.reserve(Name.size());
  std::size_t Done = 0;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    const char16_t U = Name[I];
    if (U < kEscapedByte + 0x80 || U > kEscapedByte + 0xFF) continue;
    // A low surrogate just after a high one is half of a pair, not an escaped byte.
    if (I > 0 && Name[I - 1] >= 0xD800 && Name[I - 1] <= 0xDBFF) continue;
    // The run since the last escaped byte. It cannot end in a high surrogate, by the check above,
    // so the cut parts no pair.
    AppendUtf8(Out, Name.substr(Done, I - Done));
    Out.push_back(static_cast<char>(U - kEscapedByte));
    Done = I + 1;
  }
  AppendUtf8(Out, Name.substr(Done));
  return Out;
}

}  // namespace lintwell::platform
