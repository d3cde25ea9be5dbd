#pragma once

#include <cstdint>
#include <string_view>

namespace lintwell::platform {

// The low 32 bits of a file's size; 0 when it cannot be opened for reading or is no file.
std::uint32_t FileSizeLow32(std::u16string_view FileName);

}  // namespace lintwell::platform
