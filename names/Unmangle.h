#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintwell::names {

enum class TNameMangling : std::uint8_t { nmNone, nmBorland, nmMicrosoft, nmItanium };

// The readable form of an export or import name: Borland-scheme names ("@...") parsed,
// Microsoft-scheme names ("?...") undecorated to their qualified name, GCC/Clang names ("_Z...")
// read as in ItaniumNames.h, every other name (or one that cannot be handled) unchanged with
// nmNone. Text is always set.
TNameMangling UnmangleSymbol(std::u16string_view Name, std::u16string& Text);

// Whether UnmangleSymbol can give Name a text other than Name itself: it starts as a name of
// one of the schemes does. Callers skip the others cheaply.
bool MayBeMangled(std::u16string_view Name);

}  // namespace lintwell::names
