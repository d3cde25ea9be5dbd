#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "reader/ByteReader.h"

namespace lintwell::reader {

// One section of a COFF object as the import reader needs it.
struct TCoffSection {
  std::string_view Name;
  TFileOffset RawOffset = 0;  // from the object's start
  std::uint32_t RawSize = 0;
  TFileOffset Relocations = 0;
  std::uint16_t RelocationCount = 0;
};

// One symbol of a COFF object's symbol table.
struct TCoffSymbol {
  std::string_view Name;
  std::uint32_t Value = 0;
  std::int16_t Section = 0;  // 1-based; 0 for an undefined symbol
  std::uint8_t StorageClass = 0;
};

// A COFF object file (an archive member), read through the bounds-checked reader: its header,
// section table, symbols and relocations, each checked against the object's bytes when it is
// read. Fails with EArchiveError when its header or section table does not fit.
class TCoffObject {
 public:
  explicit TCoffObject(const TByteReader& Bytes);

  // Whether Bytes hold an object with a section whose name (held in place) starts with Prefix:
  // a look at the section table alone, for passing over the objects of a static library.
  static bool HasSectionStartingWith(const TByteReader& Bytes, std::string_view Prefix);

  std::uint16_t Machine() const { return FMachine; }
  const std::vector<TCoffSection>& Sections() const { return FSections; }
  // The first section of that name; null when there is none.
  const TCoffSection* Find(std::string_view Name) const;
  // 0-based index in the symbol table; none when it lies outside the table or the file.
  std::optional<TCoffSymbol> Symbol(std::uint32_t Index) const;
  // The same without its name, which takes a look into the string table.
  std::optional<TCoffSymbol> SymbolWithoutName(std::uint32_t Index) const;
  std::uint32_t SymbolCount() const { return FSymbolCount; }
  // The symbol table index that the relocation at Offset in Section refers to; none when
  // there is no such relocation.
  std::optional<std::uint32_t> RelocationAt(const TCoffSection& Section,
                                            std::uint32_t Offset) const;
  // A section's bytes from Offset up to a zero byte, within the section; none when no zero
  // byte ends them there.
  std::optional<std::string_view> StringIn(const TCoffSection& Section, std::uint32_t Offset) const;
  // An unsigned word of Size (4 or 8) bytes at Offset in the section; none when it does not fit.
  std::optional<std::uint64_t> WordIn(const TCoffSection& Section, std::uint32_t Offset,
                                      std::uint32_t Size) const;

 private:
  std::string_view NameAt(TFileOffset Offset, std::size_t Length) const;
  std::string_view LongName(std::uint64_t StringOffset) const;

  TByteReader FBytes;
  std::uint16_t FMachine = 0;
  std::vector<TCoffSection> FSections;
  TFileOffset FSymbols = 0;
  std::uint32_t FSymbolCount = 0;
  TFileOffset FStrings = 0;
  std::uint32_t FStringsSize = 0;
};

}  // namespace lintwell::reader
