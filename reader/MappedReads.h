#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "reader/ByteReader.h"
#include "reader/ImageMemory.h"
#include "reader/LoadedImage.h"

namespace lintwell::reader {

// Reads fields at RVAs as the loader maps the image: the file's bytes where its memory comes
// from the file, zeros where the loader maps zeros (past a section's raw data, past a small
// image's file), so that a table whose terminating entry lies in those zeros ends there. A field
// whose stored bytes the file ends before fails as cut short, one the loader maps nothing at as
// outside the image; both messages start with What. Walks read entry after entry: the run of the
// last read is kept, so that a walk inside one run costs what a walk of the file costs.
class TMappedReader {
 public:
  TMappedReader(const TLoadedImage& Image, std::string_view What);

  // Fails as cut short, saying it lies past the end of the file, when Rva's byte is one the file
  // should store but ends before; for the start of a table.
  void RequireStart(std::uint64_t Rva);
  // Fails as Word would when any of the Size bytes from Rva on cannot be read.
  void Require(std::uint64_t Rva, std::uint64_t Size);
  // Whether the loader maps Rva's byte.
  bool Mapped(std::uint64_t Rva) const { return MemoryRunAt(FImage->ImageMemory, Rva) != nullptr; }
  // A little-endian field of Size (1 to 8) bytes.
  std::uint64_t Word(std::uint64_t Rva, std::uint64_t Size);
  std::uint16_t U16(std::uint64_t Rva) { return static_cast<std::uint16_t>(Word(Rva, 2)); }
  std::uint32_t U32(std::uint64_t Rva) { return static_cast<std::uint32_t>(Word(Rva, 4)); }

 private:
  // Rva's byte, run by run: for a field that spans runs.
  std::uint8_t Byte(std::uint64_t Rva);

  const TLoadedImage* FImage;
  std::string_view FWhat;
  const TMemoryRun* FRun = nullptr;
};

// The little-endian value of the Size (1 to 8) bytes at Rva as the loader maps them, zeros where
// the file ends or the loader maps nothing: never fails, for quick looks ahead of a real read.
std::uint64_t MappedBytesOrZeros(const TLoadedImage& Image, std::uint64_t Rva, std::uint64_t Size);

// The bytes of the name stored at Rva, up to its terminating zero, which may be the first zero
// the loader maps past the file's bytes: a view of the file. Empty when Rva lies in zeros, none
// when the loader maps nothing there. A name the file ends inside fails as cut short; one that
// runs on into memory mapped from another part of the file, or into memory the loader does not
// map, fails too: it could only be listed cut or joined. Messages start with What.
std::optional<std::string_view> MappedNameBytes(const TLoadedImage& Image, std::uint64_t Rva,
                                                std::string_view What);

}  // namespace lintwell::reader
