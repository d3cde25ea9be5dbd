#include "reader/HybridMetadata.h"

#include <algorithm>

#include "reader/ImageAddresses.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

// The load configuration's first byte in the file and the size it gives itself (cut to what the
// file holds); none for a 32-bit image or one without a load configuration.
struct TLoadConfig {
  TFileOffset Offset = 0;
  std::uint32_t Size = 0;
  bool Holds(std::uint64_t Field, std::uint64_t Width) const { return Field + Width <= Size; }
};

std::optional<TLoadConfig> FindLoadConfig(const TLoadedImage& Image) {
  if (Image.Width == nullptr || !Image.Width->Is64) return std::nullopt;
  const std::optional<TFileOffset> Offset =
      ImageDirectoryEntryToData(Image, layout::kDirectoryLoadConfig);
  const TByteReader& Bytes = Image.MappedAddress;
  if (!Offset || !Bytes.Contains(*Offset, 4)) return std::nullopt;
  TLoadConfig Config{*Offset, Bytes.U32(*Offset + layout::kLoadConfigSize)};
  const TFileOffset InFile = Bytes.Size() - *Offset;
  if (Config.Size > InFile) Config.Size = static_cast<std::uint32_t>(InFile);
  return Config;
}

std::uint64_t ImageBase(const TLoadedImage& Image) {
  const TImageWidth& Width = *Image.Width;
  return Image.MappedAddress.Word(
      Image.FileHeader + layout::kNtOptionalHeader + Width.ImageBaseField, Width.ImageBaseSize);
}

}  // namespace

bool HasChpeMetadata(const TLoadedImage& Image) {
  const std::optional<TLoadConfig> Config = FindLoadConfig(Image);
  if (!Config || !Config->Holds(layout::kLoadConfig64ChpeMetadata, 8)) return false;
  const std::uint64_t Address =
      Image.MappedAddress.U64(Config->Offset + layout::kLoadConfig64ChpeMetadata);
  const std::uint64_t Base = ImageBase(Image);
  return Address != 0 && Address >= Base && Address - Base < Image.SizeOfImage;
}

std::optional<TDynamicRelocations> FindDynamicRelocations(const TLoadedImage& Image) {
  const std::optional<TLoadConfig> Config = FindLoadConfig(Image);
  if (!Config || !Config->Holds(layout::kLoadConfig64DvrtSection, 2)) return std::nullopt;
  const TByteReader& Bytes = Image.MappedAddress;
  const std::uint32_t Offset = Bytes.U32(Config->Offset + layout::kLoadConfig64DvrtOffset);
  const std::uint16_t Section = Bytes.U16(Config->Offset + layout::kLoadConfig64DvrtSection);
  if (Section == 0) return std::nullopt;
  TDynamicRelocations Table;
  if (Section > Image.NumberOfSections) {
    Table.Damage = "the load configuration names section " + std::to_string(Section) +
                   " for its dynamic value relocations, which the image does not have";
    return Table;
  }
  const TFileOffset Header = Image.Sections + (Section - 1) * layout::kSectionHeaderSize;
  const std::uint64_t Raw = Bytes.U32(Header + layout::kSectionPointerToRawData);
  const std::uint64_t RawSize = Bytes.U32(Header + layout::kSectionSizeOfRawData);
  Table.Offset = Raw + Offset;
  if (Offset > RawSize || RawSize - Offset < layout::kDvrtHeaderSize ||
      !Bytes.Contains(Table.Offset, layout::kDvrtHeaderSize)) {
    Table.Damage = "the dynamic value relocation table lies outside its section or the file";
    return Table;
  }
  const std::uint32_t Version = Bytes.U32(Table.Offset + layout::kDvrtVersion);
  Table.Size = Bytes.U32(Table.Offset + layout::kDvrtSize);
  if (Version != 1) {
    Table.Damage =
        "the dynamic value relocation table has version " + std::to_string(Version) + ", not 1";
  } else if (Table.Size > RawSize - Offset - layout::kDvrtHeaderSize ||
             !Bytes.Contains(Table.Offset + layout::kDvrtHeaderSize, Table.Size)) {
    Table.Damage = "the dynamic value relocation table is cut short";
  }
  return Table;
}

bool HasArm64XRelocations(const TLoadedImage& Image) {
  const std::optional<TDynamicRelocations> Table = FindDynamicRelocations(Image);
  const TByteReader& Bytes = Image.MappedAddress;
  if (!Table || !Bytes.Contains(Table->Offset, layout::kDvrtHeaderSize) ||
      Bytes.U32(Table->Offset + layout::kDvrtVersion) != 1) {
    return false;
  }
  // A table cut short is walked as far as the file holds it: its ARM64X record makes the image
  // ARM64X, whose EC view then fails with the table's damage.
  TFileOffset At = Table->Offset + layout::kDvrtHeaderSize;
  const TFileOffset End = std::min<TFileOffset>(At + Table->Size, Bytes.Size());
  // Each record is skipped whole: the walk ends within Size / 12 steps.
  while (End - At >= layout::kDvrtRecordSize) {
    if (Bytes.U64(At + layout::kDvrtRecordSymbol) == layout::kDvrtSymbolArm64X) return true;
    const std::uint64_t Blocks = Bytes.U32(At + layout::kDvrtRecordBaseRelocSize);
    if (Blocks > End - At - layout::kDvrtRecordSize) return false;
    At += layout::kDvrtRecordSize + Blocks;
  }
  return false;
}

}  // namespace lintwell::reader
