#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileMapping.h"
#include "reader/ByteReader.h"
#include "reader/ImageWidth.h"

namespace lintwell::reader {

// A run of RVAs [Start, End) that one section holds: the first section in table order whose
// raw data covers them (sections may overlap). Kept sorted by Start, without overlaps, so that
// an RVA is converted by bisection however many sections the image has.
struct TSectionSpan {
  std::uint32_t Start = 0;
  std::uint64_t End = 0;
  std::uint32_t VirtualAddress = 0;
  std::uint32_t PointerToRawData = 0;
};

// A run of RVAs [Start, End).
struct TRvaRun {
  std::uint32_t Start = 0;
  std::uint64_t End = 0;
};

// The record a successful MapAndLoad fills: the whole file mapped read-only, the offsets of the
// NT headers and of the section table, the section count and the file's length. An image read
// into memory (LoadFromMemory) holds its bytes instead of a mapping.
struct TLoadedImage {
  std::unique_ptr<platform::TFileMapping> Mapping;
  std::shared_ptr<const std::vector<std::uint8_t>> Memory;
  TByteReader MappedAddress;
  TFileOffset FileHeader = 0;
  // The image's width, by its machine; null for a machine the reader does not read, or NT
  // headers too short for the PE32 layout.
  const TImageWidth* Width = nullptr;
  std::uint32_t NumberOfSections = 0;
  TFileOffset Sections = 0;
  TFileOffset SizeOfImage = 0;
  std::vector<TSectionSpan> SectionSpans;
  // Sorted runs of RVAs whose section holds data: neither code nor executable.
  std::vector<TRvaRun> DataRuns;
};

// Error codes MapAndLoad reports besides the system's own.
constexpr int kErrorNotAnImage = 0;
constexpr int kErrorFileNotFound = 2;

// Maps the file and checks, once for every later step, that its DOS header, NT headers (with the
// whole optional header the file header announces) and section table lie inside it, and decides
// the image's width. On failure LastError is
// kErrorNotAnImage for a file that is not a PE image, kErrorFileNotFound for a missing file, or
// the system's code. The mapping is always read-only: the reader never writes a file.
bool MapAndLoad(const std::u16string& ImageName, TLoadedImage& LoadedImage, int& LastError);

// The same checks on an image held in memory (read from a pipe): the record keeps Bytes alive.
// On failure LastError is kErrorNotAnImage.
bool LoadFromMemory(std::shared_ptr<const std::vector<std::uint8_t>> Bytes,
                    TLoadedImage& LoadedImage, int& LastError);

// Releases the mapping and clears the record.
void UnMapAndLoad(TLoadedImage& LoadedImage);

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
