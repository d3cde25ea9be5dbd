#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/EnumWords.h"

namespace lintwell::names {

enum class TNameMangling : std::uint8_t { nmNone, nmBorland, nmMicrosoft, nmItanium };

// The words of a name's scheme: the JSON "mangling" (null for a plain name), the word the
// unmangle command prints, and the table's Scheme cell (empty for a plain name).
inline constexpr platform::TEnumWords<TNameMangling> kNameManglingWords[] = {
    {.Value = TNameMangling::nmNone, .Json = "none", .Text = u"none", .Short = u""},
    {.Value = TNameMangling::nmBorland, .Json = "borland", .Text = u"borland"},
    {.Value = TNameMangling::nmMicrosoft, .Json = "microsoft", .Text = u"microsoft"},
    {.Value = TNameMangling::nmItanium, .Json = "itanium", .Text = u"itanium"},
};

constexpr const platform::TEnumWords<TNameMangling>& WordsOf(TNameMangling Mangling) {
  return platform::WordsIn(kNameManglingWords, Mangling);
}

// The readable form of an export or import name: Borland-scheme names ("@...") parsed,
// Microsoft-scheme names ("?...") undecorated to their qualified name, GCC/Clang names ("_Z...")
// read as in Itanium.h, every other name (or one that cannot be handled) unchanged with
// nmNone. Text is always set.
// A name read before on the same thread is answered from memory (TRewriteMemo).
TNameMangling UnmangleSymbol(std::u16string_view Name, std::u16string& Text);

// The same, read afresh every time.
TNameMangling UnmangleSymbolAfresh(std::u16string_view Name, std::u16string& Text);

// Whether UnmangleSymbol can give Name a text other than Name itself: it starts as a name of
// one of the schemes does. Callers skip the others cheaply.
bool MayBeMangled(std::u16string_view Name);

}  // namespace lintwell::names
