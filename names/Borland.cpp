#include "names/Borland.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/NameBytes.h"

namespace lintwell::names {

namespace {

bool IsAsciiLetter(unsigned char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

// Name characters of XML 1.1 less ":", "-" and ".", within the codes 0 to 255.
bool IsIdentifierByte(unsigned char C) {
  return (C >= '0' && C <= '9') || IsAsciiLetter(C) || C == '_' || C == 0xB7 ||
         (C >= 0xC0 && C <= 0xD6) || (C >= 0xD8 && C <= 0xF6) || C >= 0xF8;
}

bool IsDigit(unsigned char C) { return C >= '0' && C <= '9'; }

// One parse over the 8-bit form of a name. The end of the text is its last byte passed or a
// zero byte under the read position; At gives 0 for both.
class TBorlandParser {
 public:
  explicit TBorlandParser(std::string_view Bytes) : FBytes(Bytes) {
    // Each byte after the leading "@" yields at most one byte of text: one allocation suffices.
    FOut.reserve(Bytes.size());
  }

  TBorlandUnmangleResult Parse(TBorlandSymbolKind& Kind, TBorlandSymbolFlags& Flags,
                               std::int32_t& AfterFirstDot) {
    FPos = 1;
    Flags = {};
    FAfterFirstDot = 1;
    TBorlandUnmangleResult Result = TBorlandUnmangleResult::brMangled;
    const unsigned char First = At(FPos);
    if (First == '$') {
      if (At(FPos + 1) == 'x' && At(FPos + 2) == 'p' && At(FPos + 3) == '$') {
        FPos += 4;
        Kind = TBorlandSymbolKind::bkTypeInfo;
        FQualified = false;
        ReadCountedText();
        if (FQualified) Flags.Include(TBorlandSymbolFlag::bfQualified);
      } else {
        Result = TBorlandUnmangleResult::brMalformed;
      }
    } else if (IsAsciiLetter(First) || First == '_') {
      Kind = ReadQualifiedName();
      if (FQualified) Flags.Include(TBorlandSymbolFlag::bfQualified);
      if (FDoubleAt) Flags.Include(TBorlandSymbolFlag::bfDoubleAt);
    } else {
      Result = TBorlandUnmangleResult::brMalformed;
    }
    AfterFirstDot = FAfterFirstDot;
    return Result;
  }

  const std::string& Output() const { return FOut; }

 private:
  unsigned char At(std::size_t Position) const {
    return Position < FBytes.size() ? static_cast<unsigned char>(FBytes[Position]) : 0;
  }

  TBorlandSymbolKind ReadQualifiedName() {
    TBorlandSymbolKind Kind = TBorlandSymbolKind::bkData;
    FQualified = false;
    FDoubleAt = false;
    for (;;) {
      ReadNamePart();
      const unsigned char C = At(FPos);
      if (C == '$') return TBorlandSymbolKind::bkFunction;
      if (C != '@') return Kind;
      const unsigned char Next = At(FPos + 1);
      if (Next == 0) return TBorlandSymbolKind::bkClassTable;
      if (Next == '$') {
        if (At(FPos + 2) != 'b') return TBorlandSymbolKind::bkFunction;
        if (At(FPos + 3) == 'c') return TBorlandSymbolKind::bkConstructor;
        if (At(FPos + 3) == 'd') return TBorlandSymbolKind::bkDestructor;
        return Kind;
      }
      MarkQualifier();
      FOut.push_back('.');
      ++FPos;
    }
  }

  void ReadNamePart() {
    if (At(FPos) == '@') {
      FDoubleAt = true;
      ++FPos;
    }
    while (IsIdentifierByte(At(FPos))) {
      FOut.push_back(static_cast<char>(At(FPos)));
      ++FPos;
    }
  }

  void ReadCountedText() {
    // A count beyond 32 bits saturates: copying runs to the end of the name, as a count that
    // large would.
    constexpr std::int64_t kSaturated = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t Count = 0;
    while (IsDigit(At(FPos))) {
      Count = std::min(kSaturated, Count * 10 + (At(FPos) - '0'));
      ++FPos;
    }
    while (Count > 0 && At(FPos) != 0) {
      const unsigned char C = At(FPos);
      if (C == '@') {
        MarkQualifier();
        FOut.push_back('.');
      } else {
        FOut.push_back(static_cast<char>(C));
      }
      ++FPos;
      --Count;
    }
  }

  void MarkQualifier() {
    if (!FQualified) {
      FQualified = true;
      FAfterFirstDot = static_cast<std::int32_t>(
          std::min<std::size_t>(FOut.size() + 2, std::numeric_limits<std::int32_t>::max()));
    }
  }

  std::string_view FBytes;
  std::size_t FPos = 0;
  std::string FOut;
  bool FQualified = false;
  bool FDoubleAt = false;
  std::int32_t FAfterFirstDot = 1;
};

}  // namespace

TBorlandUnmangleResult ResultOfFirstByte(std::string_view Bytes) {
  const unsigned char First = Bytes.empty() ? 0 : static_cast<unsigned char>(Bytes[0]);
  if (First == '?') return TBorlandUnmangleResult::brMicrosoftDecorated;
  if (IsAsciiLetter(First) || First == '_') return TBorlandUnmangleResult::brPlain;
  if (First != '@') return TBorlandUnmangleResult::brMalformed;
  return TBorlandUnmangleResult::brMangled;
}

std::optional<TBorlandUnmangleResult> ResultOfFirstCharacter(std::u16string_view Name) {
  // The first character is its own first byte when it is ASCII, however the rest encodes: in
  // UTF-8 and in the code page alike. A name that is not "@..." is then decided without
  // encoding it; a non-ASCII first character (whose byte may depend on the rest: "?" where the
  // code page lacks it) is left to the encoding.
  if (Name.empty()) return TBorlandUnmangleResult::brMalformed;
  if (Name[0] >= 0x80) return std::nullopt;
  const char First = static_cast<char>(Name[0]);
  const TBorlandUnmangleResult Result = ResultOfFirstByte(std::string_view(&First, 1));
  if (Result == TBorlandUnmangleResult::brMangled) return std::nullopt;
  return Result;
}

TBorlandUnmangleResult UnmangleBorlandSymbol(std::u16string_view Name, std::u16string& Text,
                                             TBorlandSymbolKind& Kind, TBorlandSymbolFlags& Flags,
                                             std::int32_t& AfterFirstDot) {
  Text.clear();
  if (const std::optional<TBorlandUnmangleResult> Early = ResultOfFirstCharacter(Name)) {
    return *Early;
  }
  const std::string Bytes = platform::EncodeNameBytes(Name);
  const TBorlandUnmangleResult Probe = ResultOfFirstByte(Bytes);
  if (Probe != TBorlandUnmangleResult::brMangled) return Probe;
  TBorlandParser Parser(Bytes);
  const TBorlandUnmangleResult Result = Parser.Parse(Kind, Flags, AfterFirstDot);
  if (Result == TBorlandUnmangleResult::brMangled) {
    Text = platform::DecodeNameBytes(Parser.Output());
  }
  return Result;
}

TBorlandUnmangleResult UnmangleBorlandSymbol(std::u16string_view Name, std::u16string& Text) {
  TBorlandSymbolKind Kind{};
  TBorlandSymbolFlags Flags;
  std::int32_t AfterFirstDot = 0;
  return UnmangleBorlandSymbol(Name, Text, Kind, Flags, AfterFirstDot);
}

}  // namespace lintwell::names
