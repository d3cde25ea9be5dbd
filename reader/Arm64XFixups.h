#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reader/LoadedImage.h"

namespace lintwell::reader {

// The bytes of an ARM64X image's EC view: the file with the fixups of its ARM64X dynamic value
// relocations applied (the header fields they rewrite, and the tables' fields they patch), or
// why the relocations cannot be applied (Bytes is then null). The file itself is never written:
// the view is a copy.
struct TEcViewBytes {
  std::shared_ptr<const std::vector<std::uint8_t>> Bytes;
  std::string Damage;
};
TEcViewBytes ApplyArm64XFixups(const TLoadedImage& Image);

}  // namespace lintwell::reader
