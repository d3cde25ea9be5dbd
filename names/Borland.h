#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/SmallSet.h"

namespace lintwell::names {

enum class TBorlandUnmangleResult : std::uint8_t {
  brMangled,             // "@" name, parsed
  brPlain,               // begins with an ASCII letter or "_"
  brMicrosoftDecorated,  // begins with "?"
  brMalformed,           // anything else, or an "@" name the parser does not accept
};

enum class TBorlandSymbolKind : std::uint8_t {
  bkData,
  bkFunction,
  bkConstructor,
  bkDestructor,
  bkTypeInfo,
  bkClassTable,
};

enum class TBorlandSymbolFlag : std::uint8_t {
  bfQualified,  // a "." was written
  bfDoubleAt,   // a name part after a "." began with a second "@"
};
using TBorlandSymbolFlags = platform::TSmallSet<TBorlandSymbolFlag>;

// Parses a Borland-scheme name ("@Unit@TFoo@Bar$qqrv") into its qualified name with "." between
// the parts ("Unit.TFoo.Bar"); argument codes and markers are not rendered. Text is set only for
// brMangled; Kind, Flags and AfterFirstDot (1-based position of the character after the first
// ".", 1 when there is none) mean something only then. The text is never cut, whatever the
// name's length, and a digit count too large for 32 bits copies to the end of the name.
TBorlandUnmangleResult UnmangleBorlandSymbol(std::u16string_view Name, std::u16string& Text,
                                             TBorlandSymbolKind& Kind, TBorlandSymbolFlags& Flags,
                                             std::int32_t& AfterFirstDot);

TBorlandUnmangleResult UnmangleBorlandSymbol(std::u16string_view Name, std::u16string& Text);

// How the first byte of a name's 8-bit form classes it: brMangled for "@" (the parser decides).
TBorlandUnmangleResult ResultOfFirstByte(std::string_view Bytes);

// The same from the name's first character, before the name is converted to bytes: nothing
// when that takes the conversion (an "@" name, whose bytes are parsed, or a first character
// beyond ASCII). UnmangleBorlandSymbol asks it first; it gives what ResultOfFirstByte gives for
// the name's bytes.
std::optional<TBorlandUnmangleResult> ResultOfFirstCharacter(std::u16string_view Name);

}  // namespace lintwell::names
