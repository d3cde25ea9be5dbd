#pragma once

#include <cstdint>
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

}  // namespace lintwell::names
