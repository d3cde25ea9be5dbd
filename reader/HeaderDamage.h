#pragma once

#include <string>

#include "reader/LoadedImage.h"

namespace lintwell::reader {

// What makes the headers of a loaded image contradict one another, in words for a message;
// empty when they agree. The image's width comes from its machine; an optional header whose
// magic names the other layout (or none) would have its fields read at the wrong offsets.
std::string HeaderDamage(const TLoadedImage& LoadedImage);

}  // namespace lintwell::reader
