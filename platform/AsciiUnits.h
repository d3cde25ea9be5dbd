#pragma once

#include <cstddef>

namespace lintwell::platform {

// Names are ASCII but for the rare one, and an ASCII text is its own 8-bit form in every
// encoding: these copy between UTF-16 units and bytes and tell, in the same pass, whether every
// unit or byte was below 0x80 (then the copy is the text's conversion, and the caller skips the
// converter). Sixteen at a time where the processor has vectors for it; the copy is written
// whatever it holds, and is to be used only on true.

// Count units of From narrowed to their low bytes at To.
bool NarrowAsciiUnits(const char16_t* From, std::size_t Count, char* To);

// Count bytes of From widened to units at To.
bool WidenAsciiBytes(const char* From, std::size_t Count, char16_t* To);

}  // namespace lintwell::platform
