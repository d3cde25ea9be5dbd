#pragma once

#include <cstdint>
#include <string_view>

namespace lintwell::platform {

// The low 32 bits of a file's size, as its folder entry gives it (also when the file may not
// be read); 0 when it does not exist or is no file.
std::uint32_t FileSizeLow32(std::u16string_view FileName);

}  // namespace lintwell::platform
