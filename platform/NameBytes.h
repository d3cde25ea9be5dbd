#pragma once

#include <string>
#include <string_view>

namespace lintwell::platform {

// Names stored in PE files are 8-bit byte runs. Both conversions try UTF-8 first and fall back
// to the system's ANSI code page for the whole text when UTF-8 does not fit. Neither fails.
std::u16string DecodeNameBytes(std::string_view Bytes);
std::string EncodeNameBytes(std::u16string_view Text);

}  // namespace lintwell::platform
