#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "reader/ByteReader.h"

namespace lintwell::reader {

class TPeImage;

// Where an image's export tables lie, each checked against the file.
struct TExportTables {
  TFileOffset Directory = 0;
  // The export directory's RVA range: a slot whose RVA lies in it (ends included) points at a
  // forwarder string.
  std::uint32_t RangeStart = 0;
  std::uint32_t RangeEnd = 0;
  std::uint32_t Base = 0;
  std::uint32_t FunctionCount = 0;
  std::uint32_t NameCount = 0;
  TFileOffset Functions = 0;
  TFileOffset Names = 0;
  TFileOffset Ordinals = 0;

  bool IsForwarderRva(std::uint32_t Rva) const { return RangeStart <= Rva && Rva <= RangeEnd; }
};

// The image's export tables, none when it has none or is not open. Every table is checked
// against the file, and every ordinal against the slot count, before anything is allocated: a
// count in the directory is never trusted by itself. A table that cannot be trusted fails with
// EPeImageError, whose message says what is wrong in the file.
std::optional<TExportTables> LocateExportTables(const TPeImage& Image);

// For each slot that a name can reach (the first 65,536), the name-table entry that names it
// (when several do, the last one), or kNoNameEntry.
constexpr std::uint32_t kNoNameEntry = 0xFFFFFFFF;
std::vector<std::uint32_t> NameEntryPerSlot(const TPeImage& Image, const TExportTables& Tables);

// Whether the name table's string RVAs rise strictly, as a linker writes them: then no two name
// entries point at one string.
bool NameRvasRise(const TPeImage& Image, const TExportTables& Tables);

}  // namespace lintwell::reader
