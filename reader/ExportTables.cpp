#include "reader/ExportTables.h"

#include <algorithm>
#include <string>

#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// The file offset of a table of Count entries of EntrySize bytes at Rva; fails the list when
// the table does not lie wholly inside the file.
TFileOffset LocateTable(const TPeImage& Image, std::uint32_t Rva, std::uint64_t Count,
                        std::uint64_t EntrySize, const char* What) {
  const std::string Table = std::string("The export ") + What;
  const std::optional<TFileOffset> Offset = Image.RvaToVaInFile(Rva, Table);
  if (!Offset || !Image.MappedAddress()->Contains(*Offset, Count * EntrySize)) {
    throw EPeImageError::DoesNotFit(Table);
  }
  return *Offset;
}

}  // namespace

std::optional<TExportTables> LocateExportTables(const TPeImage& PeImage) {
  if (!PeImage.StatusOK()) {
    return std::nullopt;
  }
  const TImageDataDirectory Entry = PeImage.GetDirectories(layout::kDirectoryExport);
  const std::optional<TFileOffset> Directory = PeImage.DirectoryTable(
      layout::kDirectoryExport, layout::kExportDirectorySize, "The export directory");
  if (!Directory) {
    return std::nullopt;
  }
  const TByteReader& Bytes = *PeImage.MappedAddress();
  TExportTables Tables;
  Tables.Directory = *Directory;
  Tables.RangeStart = Entry.VirtualAddress;
  Tables.RangeEnd = Entry.VirtualAddress + Entry.Size;
  Tables.Base = Bytes.U32(*Directory + layout::kExpBase);
  Tables.FunctionCount = Bytes.U32(*Directory + layout::kExpNumberOfFunctions);
  Tables.NameCount = Bytes.U32(*Directory + layout::kExpNumberOfNames);
  if (Tables.FunctionCount > 0) {
    Tables.Functions = LocateTable(PeImage, Bytes.U32(*Directory + layout::kExpAddressOfFunctions),
                                   Tables.FunctionCount, 4, "address table");
    // Only a file of 8 GiB or more could hold so many slots; the list counts them in 31 bits.
    if (Tables.FunctionCount > 0x7FFFFFFF) {
      throw EPeImageError("The export address table has more slots than can be listed");
    }
  }
  if (Tables.NameCount > 0) {
    Tables.Names = LocateTable(PeImage, Bytes.U32(*Directory + layout::kExpAddressOfNames),
                               Tables.NameCount, 4, "name table");
    Tables.Ordinals =
        LocateTable(PeImage, Bytes.U32(*Directory + layout::kExpAddressOfNameOrdinals),
                    Tables.NameCount, 2, "ordinal table");
    // An ordinal is 16 bits: with 65,536 slots or more, every one lies inside the table.
    for (std::uint32_t J = 0; Tables.FunctionCount < layout::kOrdinalRange && J < Tables.NameCount;
         ++J) {
      if (Bytes.U16(Tables.Ordinals + TFileOffset{J} * 2) >= Tables.FunctionCount) {
        throw EPeImageError("An export name refers to a slot outside the address table");
      }
    }
  }
  return Tables;
}

std::vector<std::uint32_t> NameEntryPerSlot(const TPeImage& Image, const TExportTables& Tables) {
  const TByteReader& Bytes = *Image.MappedAddress();
  // Entries hold 16-bit slot numbers: only the first 65,536 slots can be named.
  std::vector<std::uint32_t> Entries(std::min(Tables.FunctionCount, layout::kOrdinalRange),
                                     kNoNameEntry);
  for (std::uint32_t J = 0; J < Tables.NameCount; ++J) {
    Entries[Bytes.U16(Tables.Ordinals + TFileOffset{J} * 2)] = J;
  }
  return Entries;
}

bool NameRvasRise(const TPeImage& Image, const TExportTables& Tables) {
  const TByteReader& Bytes = *Image.MappedAddress();
  for (std::uint64_t I = 1; I < Tables.NameCount; ++I) {
    if (Bytes.U32(Tables.Names + I * 4) <= Bytes.U32(Tables.Names + (I - 1) * 4)) return false;
  }
  return true;
}

}  // namespace lintwell::reader
