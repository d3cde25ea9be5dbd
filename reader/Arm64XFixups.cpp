/*
 * Builds a patched copy of an image's bytes from the ARM64X records of its dynamic value
 * relocation table. Parsing comes first: ReadFixups walks the records, and ReadBlocks decodes the
 * blocks of the ARM64X ones into one list. ApplyArm64XFixups then maps each address to a file
 * offset and writes the fixups into the copy in table order. Damage travels up as a text, empty on
 * success; when there is any, the caller gets no bytes rather than a half-patched copy.
 */
#include "reader/Arm64XFixups.h"

#include <cstdio>

#include "reader/HybridMetadata.h"
#include "reader/PeLayout.h"

namespace lintwell::reader {

namespace {

enum class TFixupType : std::uint8_t { ftZeroFill = 0, ftValue = 1, ftDelta = 2 };

struct TFixup {
  std::uint32_t Rva;
  TFixupType Type;
  std::uint8_t Size;
  // The value written, or the delta added (as two's complement).
  std::uint64_t Value;
};

// Format must hold exactly one conversion, for an unsigned long long, such as %llX; text past 119
// characters is cut.
std::string Hex(const char* Format, std::uint64_t Value) {
  char Text[120];
  std::snprintf(Text, sizeof Text, Format, static_cast<unsigned long long>(Value));
  return Text;
}

// Reads the fixups of one ARM64X record's blocks [At, End); returns the damage, or "".
std::string ReadBlocks(const TByteReader& Bytes, TFileOffset At, TFileOffset End,
                       std::vector<TFixup>& Out) {
  while (At < End) {
    if (End - At < layout::kRelocBlockHeaderSize) return "an ARM64X fixup block is cut short";
    const std::uint32_t Page = Bytes.U32(At + layout::kRelocBlockPage);
    const std::uint32_t BlockSize = Bytes.U32(At + layout::kRelocBlockSize);
    // The lower bound keeps the loop moving, since a size of 0 would leave At in place, and keeps
    // BlockEnd - Entry from wrapping. The upper one keeps the block inside its record.
    if (BlockSize < layout::kRelocBlockHeaderSize || BlockSize > End - At) {
      return Hex("an ARM64X fixup block gives its size as 0x%llX, which its record cannot hold",
                 BlockSize);
    }
    const TFileOffset BlockEnd = At + BlockSize;
    TFileOffset Entry = At + layout::kRelocBlockHeaderSize;
    // A zero word in first place is a real fixup: it clears one byte at the page's start.
    bool First = true;
    while (BlockEnd - Entry >= 2) {
      const std::uint16_t Word = Bytes.U16(Entry);
      Entry += 2;
      // A zero entry after the first pads the block to four bytes.
      if (Word == 0 && !First) continue;
      First = false;
      // Bits 0 to 11 are the offset in the page, 12 and 13 the type, 14 and 15 the argument. With
      // Page 0x1000, the word 0x9010 gives RVA 0x1010, type 1 and argument 2: a value of 1 << 2 =
      // 4 bytes.
      const auto Type = static_cast<TFixupType>((Word >> 12) & 3);
      const unsigned Argument = Word >> 14;
      TFixup Fixup{Page + (Word & 0xFFFu), Type, 0, 0};
      switch (Type) {
        case TFixupType::ftZeroFill:
          Fixup.Size = static_cast<std::uint8_t>(1u << Argument);
          break;
        case TFixupType::ftValue: {
          Fixup.Size = static_cast<std::uint8_t>(1u << Argument);
          // A one-byte value still takes two bytes in the block, so entries keep to two-byte
          // steps.
          const TFileOffset ValueSize = Fixup.Size < 2 ? 2 : Fixup.Size;
          if (BlockEnd - Entry < ValueSize) return "an ARM64X fixup's value is cut short";
          // The mask cuts shorter values out of a four-byte word, with 0xFFFF for two bytes. Eight
          // bytes need their own case, as a shift by 64 is undefined.
          Fixup.Value =
              Bytes.Word(Entry, Fixup.Size == 8 ? 8 : 4) &
              (Fixup.Size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * Fixup.Size)) - 1);
          Entry += ValueSize;
          break;
        }
        case TFixupType::ftDelta: {
          if (BlockEnd - Entry < 2) return "an ARM64X fixup's delta is cut short";
          // Bit 1 of the argument picks the scale and bit 0 the sign: argument 3 with the word 5
          // subtracts 40.
          const std::uint64_t Scale = (Argument & 2) != 0 ? 8 : 4;
          const std::uint64_t Delta = Bytes.U16(Entry) * Scale;
          Fixup.Size = 4;
          Fixup.Value = (Argument & 1) != 0 ? 0 - Delta : Delta;
          Entry += 2;
          break;
        }
        default:
          return Hex("an ARM64X fixup has the unknown type 3 (entry 0x%04llX)", Word);
      }
      Out.push_back(Fixup);
    }
    At = BlockEnd;
  }
  return {};
}

// Every ARM64X fixup of the table; returns the damage, or "".
std::string ReadFixups(const TLoadedImage& Image, const TDynamicRelocations& Table,
                       std::vector<TFixup>& Out) {
  const TByteReader& Bytes = Image.MappedAddress;
  TFileOffset At = Table.Offset + layout::kDvrtHeaderSize;
  const TFileOffset End = At + Table.Size;
  bool Found = false;
  while (At < End) {
    if (End - At < layout::kDvrtRecordSize) return "a dynamic value relocation record is cut short";
    const std::uint64_t Symbol = Bytes.U64(At + layout::kDvrtRecordSymbol);
    const std::uint64_t Blocks = Bytes.U32(At + layout::kDvrtRecordBaseRelocSize);
    At += layout::kDvrtRecordSize;
    if (Blocks > End - At) {
      return Hex(
          "a dynamic value relocation record gives its size as 0x%llX, more than its "
          "table holds",
          Blocks);
    }
    if (Symbol == layout::kDvrtSymbolArm64X) {
      Found = true;
      std::string Damage = ReadBlocks(Bytes, At, At + Blocks, Out);
      if (!Damage.empty()) return Damage;
    }
    // The size counts the bytes after the record's own header, so a record of another symbol is
    // stepped over whole.
    At += Blocks;
  }
  return Found ? std::string() : "the image has no ARM64X dynamic value relocations";
}

}  // namespace

TEcViewBytes ApplyArm64XFixups(const TLoadedImage& Image) {
  const std::optional<TDynamicRelocations> Table = FindDynamicRelocations(Image);
  if (!Table) return {nullptr, "the image has no ARM64X dynamic value relocations"};
  if (!Table->Damage.empty()) return {nullptr, Table->Damage};
  std::vector<TFixup> Fixups;
  if (std::string Damage = ReadFixups(Image, *Table, Fixups); !Damage.empty()) {
    return {nullptr, std::move(Damage)};
  }
  const TByteReader& Bytes = Image.MappedAddress;
  auto Copy = std::make_shared<std::vector<std::uint8_t>>(Bytes.Size());
  Bytes.CopyTo(0, *Copy);
  // Read from the file and not from the copy, so a fixup that rewrites this field does not move
  // the boundary for those after it.
  const std::uint32_t SizeOfHeaders =
      Bytes.U32(Image.FileHeader + layout::kNtOptionalHeader + layout::kOptSizeOfHeaders);
  for (const TFixup& Fixup : Fixups) {
    // Widened to 64 bits, so an RVA near 4 GB cannot wrap round and pass the check.
    const std::uint64_t Last = std::uint64_t{Fixup.Rva} + Fixup.Size - 1;
    if (Last >= Image.SizeOfImage) {
      return {nullptr, Hex("an ARM64X fixup at RVA 0x%llX lies outside the image", Fixup.Rva)};
    }
    std::optional<TFileOffset> Offset;
    // In the headers an RVA is itself the file offset. Elsewhere the section spans map it, and
    // both ends must land Size - 1 bytes apart for the fixup to be one run in the file.
    if (Last < SizeOfHeaders) {
      Offset = Fixup.Rva;
    } else {
      Offset = SpanFileOffset(Image.SectionSpans, Fixup.Rva);
      const std::optional<TFileOffset> End =
          SpanFileOffset(Image.SectionSpans, static_cast<std::uint32_t>(Last));
      // A fixup of memory the file does not hold (zeros past a section's raw data) patches
      // nothing that a listing reads from the file.
      if (!Offset || !End || *End != *Offset + Fixup.Size - 1) continue;
    }
    if (!Bytes.Contains(*Offset, Fixup.Size)) {
      return {nullptr,
              Hex("an ARM64X fixup at RVA 0x%llX lies past the end of the file", Fixup.Rva)};
    }
    std::uint64_t Value = Fixup.Value;
    if (Fixup.Type == TFixupType::ftZeroFill) Value = 0;
    // The delta is added to what the copy holds by now, so it builds on earlier fixups of the same
    // bytes. Four bytes are written back, so a negative delta subtracts: 0x100 with -8 becomes
    // 0xF8.
    if (Fixup.Type == TFixupType::ftDelta) Value += TByteReader(*Copy).U32(*Offset);
    for (std::uint8_t I = 0; I < Fixup.Size; ++I) {
      (*Copy)[static_cast<std::size_t>(*Offset + I)] = static_cast<std::uint8_t>(Value >> (8 * I));
    }
  }
  return {std::move(Copy), {}};
}

}  // namespace lintwell::reader
