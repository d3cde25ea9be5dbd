#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileMapping.h"
#include "reader/ByteReader.h"
#include "reader/DataRuns.h"
#include "reader/ImageMemory.h"
#include "reader/ImageWidth.h"
#include "reader/Machine.h"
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
  // The file header's machine field, and the machine it and the load configuration make:
  // maUnknown for a machine the reader does not read, or NT headers too short for the PE32
  // layout.
  std::uint16_t HeaderMachine = 0;
  TMachine Machine = TMachine::maUnknown;
  // The image's width, by its machine; null when the machine is maUnknown.
  const TImageWidth* Width = nullptr;
  std::uint32_t NumberOfSections = 0;
  TFileOffset Sections = 0;
  // The image's size in memory, as its optional header gives it.
  TFileOffset SizeOfImage = 0;
  std::vector<TSectionSpan> SectionSpans;
  // The image's memory as the loader maps it: the file's bytes, or zeros (see ImageMemory.h).
  std::vector<TMemoryRun> ImageMemory;
  // Sorted runs of RVAs whose section holds data: neither code nor executable.
  std::vector<TRvaRun> DataRuns;
};

// How opening an image went: the outcomes of mapping its file, and the reader's own: the bytes
// are no PE image (their headers are missing or do not fit in them).
enum class TLoadOutcome : std::uint8_t { loOk, loNotFound, loError, loNotAnImage };

struct TLoadResult {
  TLoadOutcome Outcome = TLoadOutcome::loOk;
  // The system's error code, for loError only.
  int Code = 0;
};

// Maps the file and checks, once for every later step, that its DOS header, NT headers (with the
// whole optional header the file header announces) and section table lie inside it, and decides
// the image's machine and, by it, its width. The mapping is always read-only: the reader never
// writes a file. Fails with EFileChanged when the file is cut shorter meanwhile.
TLoadResult MapAndLoad(const std::u16string& ImageName, TLoadedImage& LoadedImage);

// The same checks on an image held in memory (read from a pipe): the record keeps Bytes alive.
// Its outcome is loOk or loNotAnImage.
TLoadResult LoadFromMemory(std::shared_ptr<const std::vector<std::uint8_t>> Bytes,
                           TLoadedImage& LoadedImage);

// Releases the mapping and clears the record.
void UnMapAndLoad(TLoadedImage& LoadedImage);

}  // namespace lintwell::reader
