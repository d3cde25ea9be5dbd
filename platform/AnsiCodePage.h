#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// The system's 8-bit fallback encoding for names stored in files. Decoding always yields one
// character per byte; encoding renders characters the code page lacks as "?".
std::u16string AnsiBytesToText(std::string_view Bytes);
std::string TextToAnsiBytes(std::u16string_view Text);

// The bytes of a saved list: the system's encoding for text files, with a byte-order mark
// first where that encoding is UTF-8.
std::string EncodeSavedText(std::u16string_view Text);

}  // namespace lintwell::platform
