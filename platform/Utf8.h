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

// File names as the system hands them in bytes (POSIX; on Windows the UTF-8 of the wide names),
// carried as text without loss: the parts that are UTF-8 are decoded, every other byte becomes
// the lone surrogate U+DC80 + (byte - 0x80), which no UTF-8 text decodes to. FileNameToBytes
// gives the same bytes back, so that any name that exists opens; lone surrogates outside that
// range become U+FFFD.
std::u16string FileNameFromBytes(std::string_view Bytes);
std::string FileNameToBytes(std::u16string_view Name);

}  // namespace lintwell::platform
