#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "reader/ByteReader.h"
#include "reader/LoadedImage.h"

namespace lintwell::reader {

// What a 64-bit image's load configuration says of it as a hybrid, read through the record's
// headers and section table (the width must be known). Nothing here fails: a load configuration
// that is missing, cut short or points outside the image says nothing.

// Whether the load configuration points at CHPE metadata inside the image: the mark of ARM64EC
// code (an x64 header) and of an ARM64X image's EC half.
bool HasChpeMetadata(const TLoadedImage& Image);

// Where the dynamic value relocation table lies in the file: its first byte and the bytes its
// header announces after it; or why it cannot be read. None when the image has no table.
struct TDynamicRelocations {
  TFileOffset Offset = 0;
  TFileOffset Size = 0;
  // Set when the load configuration names a table that is not whole in the file.
  std::string Damage;
};
std::optional<TDynamicRelocations> FindDynamicRelocations(const TLoadedImage& Image);

// Whether the table holds a record of ARM64X fixups: the mark of an ARM64X image.
bool HasArm64XRelocations(const TLoadedImage& Image);

}  // namespace lintwell::reader
