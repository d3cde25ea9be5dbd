#pragma once

#include <cstdint>
#include <optional>

#include "reader/ByteReader.h"
#include "reader/LoadedImage.h"

namespace lintwell::reader {

// The file offset of the first byte of a data directory's data (its VirtualAddress taken through
// the section table, or as it stands when it lies inside the headers), or none when the image has
// no such directory. The optional-header layout follows the image's width.
std::optional<TFileOffset> ImageDirectoryEntryToData(const TLoadedImage& LoadedImage,
                                                     std::uint16_t DirectoryEntry);

// The same offset as the headers give it, also when it lies at or past the end of the file (a
// file cut short).
std::optional<TFileOffset> ImageDirectoryEntryToFileOffset(const TLoadedImage& LoadedImage,
                                                           std::uint16_t DirectoryEntry);

// The file offset of the byte that holds Rva through the section table, or none when no
// section's raw data inside the file holds it. The first section in table order wins.
std::optional<TFileOffset> ImageRvaToVa(const TLoadedImage& LoadedImage, std::uint32_t Rva);

// The same offset as the section table gives it, also when it lies at or past the end of the
// file (a file cut short); none when no section's raw data holds Rva.
std::optional<TFileOffset> ImageRvaToFileOffset(const TLoadedImage& LoadedImage, std::uint32_t Rva);

// Whether Rva lies in a section that holds data: the first section in table order whose extent
// in memory or in the file, whichever is larger, holds Rva, is neither code nor executable. An
// RVA in no section holds no data.
bool ImageRvaHoldsData(const TLoadedImage& LoadedImage, std::uint32_t Rva);

}  // namespace lintwell::reader
