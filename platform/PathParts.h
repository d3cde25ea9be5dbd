#pragma once

#include <string>

namespace lintwell::platform {

// The folder part of a file name: everything up to and including its last delimiter; empty
// when it has none.
std::u16string DirectoryPart(const std::u16string& Path);

// The text after the last delimiter: the whole name when it has none.
std::u16string LastPathComponent(const std::u16string& Path);

}  // namespace lintwell::platform
