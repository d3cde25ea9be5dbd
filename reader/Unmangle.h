#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lintwell::reader {

enum class TNameMangling : std::uint8_t { nmNone, nmBorland, nmMicrosoft };

// The readable form of an export or import name: Borland-scheme names ("@...") parsed,
// Microsoft-scheme names ("?...") undecorated to their qualified name, every other name (or one
// that cannot be handled) unchanged with nmNone. Text is always set.
TNameMangling UnmangleSymbol(std::u16string_view Name, std::u16string& Text);

}  // namespace lintwell::reader
