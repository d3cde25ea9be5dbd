#include "cli/JsonWriter.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "cli/StandardOutput.h"
#include "cli/TextLine.h"
#include "platform/Utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintwell::cli {

namespace {

// What is held before it goes out: large enough that writes are few, small beside a listing.
constexpr std::size_t kBlock = 1 << 20;

// The escape of an ASCII character that needs one, else null.
const char* EscapeOf(char C) {
  switch (C) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return nullptr;
  }
}

bool NeedsEscape(unsigned C) { return C < 0x20 || C == '"' || C == '\\'; }

void AppendEscape(std::string& Out, char C) {
  if (const char* Escape = EscapeOf(C)) {
    Out += Escape;
    return;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  const auto Byte = static_cast<unsigned char>(C);
  Out += "\\u00";
  Out += kHex[Byte >> 4];
  Out += kHex[Byte & 15];
}

}  // namespace

// AppendJsonEscaped's fast path, for a text of printable ASCII without a quote or a backslash
// (nearly every name and text of a listing): such a text needs no escape and its UTF-8 form is
// its units as bytes, so it goes in as the text line's fast path narrows it (TextLine.h), then
// checked for the two characters that need an escape. False, with Out as it was, for any other
// text, which the plain path below writes.
bool AppendUnescapedAscii(std::string& Out, std::u16string_view Text) {
  const std::size_t Start = Out.size();
  if (!AppendPrintableAscii(Out, Text)) return false;
  const char* Added = Out.data() + Start;
  if (std::memchr(Added, '"', Text.size()) == nullptr &&
      std::memchr(Added, '\\', Text.size()) == nullptr) {
    return true;
  }
  Out.resize(Start);
  return false;
}

void AppendJsonEscaped(std::string& Out, std::u16string_view Text) {
  if (AppendUnescapedAscii(Out, Text)) return;
  std::size_t I = 0;
  while (I < Text.size()) {
    // A run of ASCII that needs no escape goes in as it is; so does a run of other text, in
    // UTF-8 (every escape is of an ASCII character, and surrogate pairs lie inside such a run).
    std::size_t End = I;
    if (Text[I] < 0x80) {
      while (End < Text.size() && Text[End] < 0x80 && !NeedsEscape(Text[End])) ++End;
      if (End == I) {
        AppendEscape(Out, static_cast<char>(Text[I]));
        ++I;
        continue;
      }
      Out.append(Text.begin() + I, Text.begin() + End);
    } else {
      while (End < Text.size() && Text[End] >= 0x80) ++End;
      platform::AppendUtf8(Out, Text.substr(I, End - I));
    }
    I = End;
  }
}

namespace {

// Where the first byte of Utf8 that needs an escape (a control character, a quote or a
// backslash) is, or its size when none does: sixteen bytes at a time where the processor has
// vectors for it, so that a name, which needs none, is searched in a few steps and goes in
// whole.
std::size_t FirstToEscape(std::string_view Utf8) {
  std::size_t I = 0;
#if defined(__SSE2__)
  const __m128i Quote = _mm_set1_epi8('"');
  const __m128i Backslash = _mm_set1_epi8('\\');
  const __m128i LastControl = _mm_set1_epi8(0x1F);
  for (; I + 16 <= Utf8.size(); I += 16) {
    const __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Utf8.data() + I));
    // A byte at most 0x1F (unsigned) is its own minimum with 0x1F.
    const __m128i Control = _mm_cmpeq_epi8(_mm_min_epu8(Bytes, LastControl), Bytes);
    const __m128i Hit = _mm_or_si128(
        Control, _mm_or_si128(_mm_cmpeq_epi8(Bytes, Quote), _mm_cmpeq_epi8(Bytes, Backslash)));
    if (const int Mask = _mm_movemask_epi8(Hit); Mask != 0) {
      return I + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(Mask)));
    }
  }
#endif
  while (I < Utf8.size() && !NeedsEscape(static_cast<unsigned char>(Utf8[I]))) ++I;
  return I;
}

}  // namespace

void AppendJsonEscaped(std::string& Out, std::string_view Utf8) {
  std::size_t Start = 0;
  for (std::size_t I = FirstToEscape(Utf8); I < Utf8.size();
       I = Start + FirstToEscape(Utf8.substr(Start))) {
    Out.append(Utf8, Start, I - Start);
    AppendEscape(Out, Utf8[I]);
    Start = I + 1;
  }
  Out.append(Utf8, Start);
}

TJsonWriter::TJsonWriter(int Indent, TOutput* Out) : FIndent(Indent), FOut(Out) {}

char* TJsonWriter::Extend(std::size_t Count) {
  const std::size_t Start = FText.size();
  FText.resize(Start + Count);
  return FText.data() + Start;
}

char* TJsonWriter::PutNewLine(char* To, std::size_t Level) const {
  if (FIndent < 0) return To;
  *To++ = '\n';
  const std::size_t Spaces = Level * static_cast<std::size_t>(FIndent);
  std::memset(To, ' ', Spaces);
  return To + Spaces;
}

std::size_t TJsonWriter::NewLineSize(std::size_t Level) const {
  return FIndent < 0 ? 0 : 1 + Level * static_cast<std::size_t>(FIndent);
}

void TJsonWriter::NewLine(std::size_t Level) { PutNewLine(Extend(NewLineSize(Level)), Level); }

void TJsonWriter::BeforeValue() {
  if (FAfterKey) {
    FAfterKey = false;
    return;
  }
  // An element of an array (or the document's one value).
  if (FFilled.empty()) return;
  if (FFilled.back()) FText += ',';
  FFilled.back() = true;
  NewLine(FFilled.size());
}

void TJsonWriter::Key(std::string_view Word) {
  // The comma, the line break and indentation, the quoted word and the colon: written into
  // room made for them at once, one of the most frequent steps of a listing's JSON.
  const bool Comma = FFilled.back() != 0;
  FFilled.back() = 1;
  const std::string_view Colon = FIndent < 0 ? "\":" : "\": ";
  char* To = Extend(Comma + NewLineSize(FFilled.size()) + 1 + Word.size() + Colon.size());
  if (Comma) *To++ = ',';
  To = PutNewLine(To, FFilled.size());
  *To++ = '"';
  std::memcpy(To, Word.data(), Word.size());
  std::memcpy(To + Word.size(), Colon.data(), Colon.size());
  FAfterKey = true;
}

void TJsonWriter::BeginObject() {
  BeforeValue();
  FText += '{';
  FFilled.push_back(false);
}

void TJsonWriter::BeginArray() {
  BeforeValue();
  FText += '[';
  FFilled.push_back(false);
}

void TJsonWriter::Close(char Bracket) {
  const bool Filled = FFilled.back();
  FFilled.pop_back();
  if (Filled) NewLine(FFilled.size());
  FText += Bracket;
  SpillIfFull();
}

void TJsonWriter::EndObject() { Close('}'); }
void TJsonWriter::EndArray() { Close(']'); }

void TJsonWriter::Text(std::u16string_view Text) {
  BeforeValue();
  FText += '"';
  AppendJsonEscaped(FText, Text);
  FText += '"';
}

void TJsonWriter::Utf8(std::string_view Text) {
  BeforeValue();
  FText += '"';
  AppendJsonEscaped(FText, Text);
  FText += '"';
}

void TJsonWriter::Bool(bool Value) {
  BeforeValue();
  FText += Value ? "true" : "false";
}

void TJsonWriter::Null() {
  BeforeValue();
  FText += "null";
}

void TJsonWriter::AppendDecimal(std::uint64_t Value) {
  char Digits[24];
  const std::to_chars_result End = std::to_chars(Digits, Digits + sizeof Digits, Value);
  FText.append(Digits, End.ptr);
}

void TJsonWriter::SpillIfFull() {
  if (FOut != nullptr && FText.size() >= kBlock) Flush();
}

bool TJsonWriter::Flush() {
  if (FOut == nullptr) return true;
  const bool Written = FOut->Write(FText);
  FText.clear();
  return Written;
}

}  // namespace lintwell::cli
