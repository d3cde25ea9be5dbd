#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lintwell::platform {

// A file's whole size, as its folder entry gives it now (also when the file may not be read);
// none when it does not exist or is no file.
std::optional<std::uint64_t> FileSizeOf(std::u16string_view FileName);

}  // namespace lintwell::platform
