#include "reader/CoffObject.h"

#include <string>

#include "reader/CoffArchive.h"

namespace lintwell::reader {

namespace {

// The file header: Machine, NumberOfSections, TimeDateStamp, PointerToSymbolTable,
// NumberOfSymbols, SizeOfOptionalHeader, Characteristics.
constexpr TFileOffset kFileHeaderSize = 20;
constexpr TFileOffset kSectionHeaderSize = 40;
constexpr TFileOffset kSymbolSize = 18;
constexpr TFileOffset kRelocationSize = 10;
// A name held in place is at most this long; a longer one is "/N", N its offset in the
// string table.
constexpr std::size_t kShortName = 8;

}  // namespace

TCoffObject::TCoffObject(const TByteReader& Bytes) : FBytes(Bytes) {
  if (!FBytes.Contains(0, kFileHeaderSize)) {
    throw EArchiveError("the object's header does not fit in its member");
  }
  FMachine = FBytes.U16(0);
  const std::uint16_t SectionCount = FBytes.U16(2);
  const TFileOffset Table = kFileHeaderSize + FBytes.U16(16);
  if (!FBytes.Contains(Table, SectionCount * kSectionHeaderSize)) {
    throw EArchiveError("the object's section table does not fit in its member");
  }
  FSymbols = FBytes.U32(8);
  FSymbolCount = FBytes.U32(12);
  if (!FBytes.Contains(FSymbols, FSymbolCount * kSymbolSize)) {
    FSymbolCount = 0;
  } else {
    FStrings = FSymbols + FSymbolCount * kSymbolSize;
    FStringsSize = FBytes.Contains(FStrings, 4) ? FBytes.U32(FStrings) : 0;
  }
  FSections.reserve(SectionCount);
  for (std::uint16_t I = 0; I < SectionCount; ++I) {
    const TFileOffset At = Table + I * kSectionHeaderSize;
    TCoffSection Section;
    Section.Name = NameAt(At, kShortName);
    if (!Section.Name.empty() && Section.Name[0] == '/') {
      std::uint64_t Offset = 0;
      bool Digits = Section.Name.size() > 1;
      for (char C : Section.Name.substr(1)) {
        if (C < '0' || C > '9') Digits = false;
        Offset = Offset * 10 + static_cast<std::uint64_t>(C - '0');
      }
      if (Digits) Section.Name = LongName(Offset);
    }
    Section.RawSize = FBytes.U32(At + 16);
    Section.RawOffset = FBytes.U32(At + 20);
    Section.Relocations = FBytes.U32(At + 24);
    Section.RelocationCount = FBytes.U16(At + 32);
    // A section whose data or relocations lie outside the object has neither.
    if (!FBytes.Contains(Section.RawOffset, Section.RawSize)) Section.RawSize = 0;
    if (!FBytes.Contains(Section.Relocations, Section.RelocationCount * kRelocationSize)) {
      Section.RelocationCount = 0;
    }
    FSections.push_back(Section);
  }
}

bool TCoffObject::HasSectionStartingWith(const TByteReader& Bytes, std::string_view Prefix) {
  if (!Bytes.Contains(0, kFileHeaderSize) || Prefix.size() > kShortName) return false;
  const std::uint16_t SectionCount = Bytes.U16(2);
  const TFileOffset Table = kFileHeaderSize + Bytes.U16(16);
  if (!Bytes.Contains(Table, SectionCount * kSectionHeaderSize)) return false;
  for (std::uint16_t I = 0; I < SectionCount; ++I) {
    const TFileOffset At = Table + I * kSectionHeaderSize;
    bool Same = true;
    for (std::size_t C = 0; C < Prefix.size() && Same; ++C) {
      Same = Bytes.U8(At + C) == static_cast<std::uint8_t>(Prefix[C]);
    }
    if (Same) return true;
  }
  return false;
}

std::string_view TCoffObject::NameAt(TFileOffset Offset, std::size_t Length) const {
  std::string_view Name = FBytes.CString(Offset);
  return Name.substr(0, Length);
}

std::string_view TCoffObject::LongName(std::uint64_t StringOffset) const {
  if (StringOffset < 4 || StringOffset >= FStringsSize) return {};
  const std::optional<std::string_view> Name = FBytes.TerminatedString(FStrings + StringOffset);
  if (!Name || Name->size() >= FStringsSize - StringOffset) return {};
  return *Name;
}

const TCoffSection* TCoffObject::Find(std::string_view Name) const {
  for (const TCoffSection& Section : FSections) {
    if (Section.Name == Name) return &Section;
  }
  return nullptr;
}

std::optional<TCoffSymbol> TCoffObject::Symbol(std::uint32_t Index) const {
  std::optional<TCoffSymbol> Symbol = SymbolWithoutName(Index);
  if (!Symbol) return Symbol;
  const TFileOffset At = FSymbols + Index * kSymbolSize;
  Symbol->Name = FBytes.U32(At) == 0 ? LongName(FBytes.U32(At + 4)) : NameAt(At, kShortName);
  return Symbol;
}

std::optional<TCoffSymbol> TCoffObject::SymbolWithoutName(std::uint32_t Index) const {
  if (Index >= FSymbolCount) return std::nullopt;
  const TFileOffset At = FSymbols + Index * kSymbolSize;
  TCoffSymbol Symbol;
  Symbol.Value = FBytes.U32(At + 8);
  Symbol.Section = static_cast<std::int16_t>(FBytes.U16(At + 12));
  Symbol.StorageClass = FBytes.U8(At + 16);
  return Symbol;
}

std::optional<std::uint32_t> TCoffObject::RelocationAt(const TCoffSection& Section,
                                                       std::uint32_t Offset) const {
  for (std::uint16_t I = 0; I < Section.RelocationCount; ++I) {
    const TFileOffset At = Section.Relocations + I * kRelocationSize;
    if (FBytes.U32(At) == Offset) return FBytes.U32(At + 4);
  }
  return std::nullopt;
}

std::optional<std::string_view> TCoffObject::StringIn(const TCoffSection& Section,
                                                      std::uint32_t Offset) const {
  if (Offset >= Section.RawSize) return std::nullopt;
  const std::string_view Text = FBytes.CString(Section.RawOffset + Offset);
  if (Text.size() >= Section.RawSize - Offset) return std::nullopt;
  return Text;
}

std::optional<std::uint64_t> TCoffObject::WordIn(const TCoffSection& Section, std::uint32_t Offset,
                                                 std::uint32_t Size) const {
  if (Offset > Section.RawSize || Size > Section.RawSize - Offset) return std::nullopt;
  return FBytes.Word(Section.RawOffset + Offset, Size);
}

}  // namespace lintwell::reader
