#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// The system's 8-bit fallback encoding for names stored in files. Decoding always yields one
// character per byte; encoding renders characters the code page lacks as "?".
std::u16string AnsiBytesToText(std::string_view Bytes);
std::string TextToAnsiBytes(std::u16string_view Text);

}  // namespace lintwell::platform
