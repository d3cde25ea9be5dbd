#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/ExportTables.h"

namespace lintwell::reader {

class TPeImage;

// An export table's names and forwarders read straight from the file, slot by slot, for lookups
// that need a few of them without building the export list. The texts are those the list would
// hold for the same slots.
class TExportSlotNames {
 public:
  // Fails as building the export list would when a table cannot be trusted.
  explicit TExportSlotNames(const TPeImage& Image);

  std::uint32_t SlotCount() const { return FTables ? FTables->FunctionCount : 0; }
  // The RVA of the name that names Slot (of several name entries, the last); none when no entry
  // names it.
  std::optional<std::uint32_t> NameRva(std::uint32_t Slot) const;
  // Lends Use the bytes of the name at Rva, empty when it lies outside the file; they are a view
  // of the file, which fails with EFileChanged after Use when its reads met a change of the
  // file. The names and forwarder strings read through one object may hold no more text than
  // the file could account for (NameTextAllowance): past that, names start inside one another
  // or are read again and again, and the read fails with EPeImageError.
  template <typename TUse>
  void WithNameBytesAt(std::uint32_t Rva, TUse&& Use) const {
    Use(Read(Rva, "An export name"));
    RequireUnchanged();
  }
  // The first four bytes at Rva, the first in the lowest byte: zeros where the file ends or Rva
  // resolves to nothing. Cheap, for telling most names apart before their end is looked for.
  std::uint32_t NameStartAt(std::uint32_t Rva) const;
  // Whether two name entries may point at one string (the name RVAs do not rise strictly).
  bool NamesMayRepeat() const;
  // The number of name-table entries, and for one of them the slot it names and its name's RVA;
  // none when a later entry names the same slot (the last one names it).
  std::uint32_t NameEntryCount() const { return FTables ? FTables->NameCount : 0; }
  std::optional<std::pair<std::uint32_t, std::uint32_t>> NamedSlotOf(std::uint32_t Entry) const;
  // The slot that name-table entry Entry (below NameEntryCount) names and its name's RVA,
  // whether or not a later entry names the slot too.
  std::pair<std::uint32_t, std::uint32_t> EntryAt(std::uint32_t Entry) const;
  // The number of slots a name can reach (the first 65,536).
  std::uint32_t NameableSlotCount() const;
  // The slot's forwarder string; empty when the slot is no forwarder.
  std::u16string ForwardedName(std::uint32_t Slot) const;
  // Whether any slot's RVA points into the export directory, where forwarder strings lie; and
  // whether Slot's does.
  bool MayHaveForwarders() const;
  bool MayBeForwarded(std::uint32_t Slot) const;

 private:
  // The text at Rva, counted against what the file can hold; What names it in a failure.
  std::string_view Read(std::uint32_t Rva, std::string_view What) const;
  void RequireUnchanged() const;

  const TPeImage& FImage;
  std::optional<TExportTables> FTables;
  mutable std::uint64_t FBytesRead = 0;
  mutable std::vector<std::uint32_t> FNameEntries;  // per slot, made on the first name asked for
};

}  // namespace lintwell::reader
