#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileMapping.h"
#include "reader/ByteReader.h"
#include "reader/DataRuns.h"
#include "reader/ImageWidth.h"
#include "reader/SectionSpans.h"

namespace lintwell::reader {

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
  // The image's size in memory, as its optional header gives it.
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

}  // namespace lintwell::reader
