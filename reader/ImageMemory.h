#pragma once

#include <cstdint>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/SectionTable.h"

namespace lintwell::reader {

// Where the loader takes the bytes of a run of an image's memory from.
enum class TMemoryFill : std::uint8_t {
  // Bytes the headers say the file holds (a section's raw data, the headers): a file that ends
  // before them is cut short.
  mfStored,
  // The file's bytes as far as it has them, zeros past its end: the rest of the 512-byte sector
  // that ends a section's raw data, which the loader reads whole, and the whole file of an image
  // whose sections are aligned below a page, which the loader maps as it lies.
  mfFileOrZeros,
  // Zeros: a section's memory past its raw data, up to its size in memory.
  mfZeros,
};

// A run of RVAs [Start, End) that the loader fills one way; File is the file offset of Start's
// byte (none for mfZeros).
struct TMemoryRun {
  std::uint32_t Start = 0;
  std::uint64_t End = 0;
  TMemoryFill Fill = TMemoryFill::mfZeros;
  TFileOffset File = 0;
};

// What the optional header says of the image's memory.
struct TImageGeometry {
  std::uint32_t SectionAlignment = 0;
  std::uint32_t SizeOfHeaders = 0;
  std::uint32_t SizeOfImage = 0;
};

// The image's memory as the loader maps it, sorted by Start, without overlaps; RVAs it maps
// nothing at are left out. Where ranges overlap (hostile tables), bytes the file stores come
// first (sections in table order, then the headers), then the zeros, so that every RVA whose
// byte comes from the file reads as the section table places it. An image aligned below a page
// is its file as it lies, up to SizeOfImage, where its sections do not say otherwise. The runs are
// ranges, never bytes: a huge VirtualSize costs nothing.
std::vector<TMemoryRun> BuildImageMemory(const std::vector<TSectionFields>& Sections,
                                         const TImageGeometry& Geometry);

// The run that holds Rva, or null where the loader maps nothing.
const TMemoryRun* MemoryRunAt(const std::vector<TMemoryRun>& Runs, std::uint64_t Rva);

}  // namespace lintwell::reader
