#pragma once

#include <string>

#include "reader/PeImage.h"

namespace lintwell::reader {

// Why an image that is not stOk cannot be listed, in a few words for a message ("not found",
// "not a PE image", "unsupported machine 0x01C4", "is a folder", "permission denied", else
// "unreadable: " and the system's error text). Empty for stOk.
std::u16string DescribeOpenFailure(const TPeImage& Image);

}  // namespace lintwell::reader
