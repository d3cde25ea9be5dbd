#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// Standard UTF-8 for the edges of the program (POSIX file names, terminal output). Unpaired
// surrogates and malformed UTF-8 become U+FFFD; nothing is dropped.
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Bytes);

// Appends one code point (at most 0x10FFFF) in standard UTF-8.
void AppendUtf8(std::string& Out, char32_t CodePoint);
// Appends Text as Utf16ToUtf8 converts it.
void AppendUtf8(std::string& Out, std::u16string_view Text);

}  // namespace lintwell::platform
