/*
 * Collects section contents in memory and lays them out as a PE file. A section's address is fixed
 * when it is added, so the Append methods can give final RVAs at once, and tables can refer to
 * data already written. File offsets depend on the number of sections and their sizes, so they are
 * worked out on demand and are final only when the content is. AddExports builds on those methods,
 * while the Patch functions change the bytes of a finished file.
 */
#include "tests/support/PeBuilder.h"

#include <algorithm>

namespace lintwell::testing {

namespace {

constexpr std::uint32_t kFileAlignment = 0x200;
// A section can grow after the next one is added, but past 0x100000 bytes its RVAs would run into
// that section's default address.
constexpr std::uint32_t kSectionSpacing = 0x100000;

// Overwrites bytes in place, so Out must already reach past the last byte written; the same holds
// for Put32 and Put64.
void Put16(std::vector<std::uint8_t>& Out, std::uint64_t At, std::uint16_t V) {
  Out[At] = static_cast<std::uint8_t>(V);
  Out[At + 1] = static_cast<std::uint8_t>(V >> 8);
}
void Put32(std::vector<std::uint8_t>& Out, std::uint64_t At, std::uint32_t V) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<std::uint8_t>(V >> (8 * I));
}
void Put64(std::vector<std::uint8_t>& Out, std::uint64_t At, std::uint64_t V) {
  for (int I = 0; I < 8; ++I) Out[At + I] = static_cast<std::uint8_t>(V >> (8 * I));
}
// 0x201 rounded to 0x200 gives 0x400; 0 and exact multiples stay as they are. A must not be 0.
std::uint64_t AlignUp(std::uint64_t V, std::uint64_t A) { return (V + A - 1) / A * A; }

}  // namespace

TPeBuilder::TPeBuilder(TPeKind AKind)
    : Kind(AKind),
      Machine(AKind == TPeKind::Pe32 ? 0x014C : 0x8664),
      ImageBase(AKind == TPeKind::Pe32 ? 0x10000000 : 0x180000000) {}

// Default addresses run 0x1000, 0x101000, 0x201000. The index returned is what the other methods
// take as Section.
int TPeBuilder::AddSection(std::string Name, std::optional<std::uint32_t> VirtualAddress) {
  const std::uint32_t Va = VirtualAddress.value_or(
      FSections.empty() ? 0x1000 : FSections.back().VirtualAddress + kSectionSpacing);
  FSections.push_back({std::move(Name), Va, {}, kReadOnlyDataSection, std::nullopt});
  return static_cast<int>(FSections.size()) - 1;
}

// The address the next appended byte will get. A bad index, negative ones included, makes at()
// throw.
std::uint32_t TPeBuilder::NextRva(int Section) const {
  const TSection& S = FSections.at(static_cast<std::size_t>(Section));
  return S.VirtualAddress + static_cast<std::uint32_t>(S.Data.size());
}

// The RVA is read before the insert moves the end. Bytes must not view this section's own data,
// which the insert may reallocate.
std::uint32_t TPeBuilder::Append(int Section, std::span<const std::uint8_t> Bytes) {
  const std::uint32_t Rva = NextRva(Section);
  auto& Data = FSections.at(static_cast<std::size_t>(Section)).Data;
  Data.insert(Data.end(), Bytes.begin(), Bytes.end());
  return Rva;
}

std::uint32_t TPeBuilder::AppendString(int Section, std::string_view Text) {
  const std::uint32_t Rva = NextRva(Section);
  auto& Data = FSections.at(static_cast<std::size_t>(Section)).Data;
  Data.insert(Data.end(), Text.begin(), Text.end());
  Data.push_back(0);
  return Rva;
}

std::uint32_t TPeBuilder::AppendU32(int Section, std::uint32_t Value) {
  const std::uint8_t Bytes[4] = {
      static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
      static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
  return Append(Section, Bytes);
}

// Never grows the section: the whole range must already have been appended.
void TPeBuilder::ReplaceBytes(int Section, std::uint32_t Rva, std::span<const std::uint8_t> Bytes) {
  TSection& S = FSections.at(static_cast<std::size_t>(Section));
  std::copy(Bytes.begin(), Bytes.end(), S.Data.begin() + (Rva - S.VirtualAddress));
}

// Pads the data size, not the RVA, so the RVA is aligned only if the section's address is. A size
// of 27 aligned to 8 becomes 32.
void TPeBuilder::Align(int Section, std::uint32_t Alignment) {
  auto& Data = FSections.at(static_cast<std::size_t>(Section)).Data;
  Data.resize(AlignUp(Data.size(), Alignment), 0);
}

void TPeBuilder::SetCharacteristics(int Section, std::uint32_t Characteristics) {
  FSections.at(static_cast<std::size_t>(Section)).Characteristics = Characteristics;
}

// Changes what the header claims, not the data; without it Build uses the data size.
void TPeBuilder::SetVirtualSize(int Section, std::uint32_t VirtualSize) {
  FSections.at(static_cast<std::size_t>(Section)).VirtualSize = VirtualSize;
}

void TPeBuilder::SetDirectory(int Index, std::uint32_t Rva, std::uint32_t Size) {
  FDirectories[Index] = {Rva, Size};
}

// 96 or 112 bytes of fixed fields plus 16 directories of 8 bytes.
std::uint32_t TPeBuilder::OptionalHeaderSize() const { return Kind == TPeKind::Pe32 ? 224 : 240; }

// The 24 bytes are the 4-byte signature and the 20-byte file header. Adding a section can push the
// data of all sections further into the file.
std::uint64_t TPeBuilder::HeadersSize() const {
  return AlignUp(kNtOffset + 24 + OptionalHeaderSize() + 40 * FSections.size(), kFileAlignment);
}

std::vector<std::uint64_t> TPeBuilder::RawPointers() const {
  std::vector<std::uint64_t> Pointers;
  Pointers.reserve(FSections.size() + 1);
  std::uint64_t At = HeadersSize();
  for (const TSection& S : FSections) {
    Pointers.push_back(At);
    At += AlignUp(S.Data.size(), kFileAlignment);
  }
  // One extra entry, the end of the last section, gives Build the file size. Headers of 0x400
  // bytes with sections of 0x201 and 0x10 bytes yield 0x400, 0x800 and 0xA00.
  Pointers.push_back(At);
  return Pointers;
}

std::uint64_t TPeBuilder::SectionHeaderOffset(int Section) const {
  return kNtOffset + 24 + OptionalHeaderSize() + 40 * static_cast<std::uint64_t>(Section);
}

// Walks the sections with the same steps as RawPointers, so the two must change together. An empty
// section still matches its start address. The result 0 means that no section's data holds Rva,
// which includes RVAs within the headers.
std::uint64_t TPeBuilder::FileOffsetOf(std::uint32_t Rva) const {
  std::uint64_t At = HeadersSize();
  for (const TSection& S : FSections) {
    if (Rva >= S.VirtualAddress &&
        Rva - S.VirtualAddress < std::max<std::size_t>(S.Data.size(), 1)) {
      return At + (Rva - S.VirtualAddress);
    }
    At += AlignUp(S.Data.size(), kFileAlignment);
  }
  return 0;
}

std::vector<std::uint8_t> TPeBuilder::Build() const {
  const std::vector<std::uint64_t> Raw = RawPointers();
  // Starting from zeros fills the padding and leaves each header field not set below at 0.
  std::vector<std::uint8_t> Out(Raw.back(), 0);
  Put16(Out, 0, 0x5A4D);
  Put32(Out, 0x3C, kNtOffset);
  const std::uint64_t Nt = kNtOffset;
  Put32(Out, Nt, 0x00004550);
  Put16(Out, Nt + 4, Machine);
  Put16(Out, Nt + 6, static_cast<std::uint16_t>(FSections.size()));
  Put16(Out, Nt + 20, static_cast<std::uint16_t>(OptionalHeaderSize()));
  Put16(Out, Nt + 22, 0x2102);  // executable, 32-bit machine word, DLL
  const std::uint64_t Opt = Nt + 24;
  std::uint32_t ImageEnd = 0x1000;
  for (const TSection& S : FSections) {
    // The image must reach the highest section end, whatever order the sections have: 0x201 bytes
    // at 0x1000 end at 0x1201, rounded up to 0x2000.
    ImageEnd = std::max<std::uint32_t>(
        ImageEnd,
        static_cast<std::uint32_t>(AlignUp(
            S.VirtualAddress + std::max<std::uint64_t>(S.Data.size(), S.VirtualSize.value_or(0)),
            0x1000)));
  }
  if (Kind == TPeKind::Pe32) {
    Put16(Out, Opt, 0x10B);
    Put32(Out, Opt + 24, BaseOfData);
    Put32(Out, Opt + 28, static_cast<std::uint32_t>(ImageBase));
    Put32(Out, Opt + 92, NumberOfRvaAndSizes);
  } else {
    Put16(Out, Opt, 0x20B);
    Put64(Out, Opt + 24, ImageBase);
    Put32(Out, Opt + 108, NumberOfRvaAndSizes);
  }
  // From here the offsets suit both kinds, since BaseOfData and the 4-byte base of PE32 fill the
  // same 8 bytes as the wide base of PE32+.
  Put32(Out, Opt + 32, 0x1000);          // SectionAlignment
  Put32(Out, Opt + 36, kFileAlignment);  // FileAlignment
  Put32(Out, Opt + 56, ImageEnd);        // SizeOfImage
  Put32(Out, Opt + 60, static_cast<std::uint32_t>(HeadersSize()));
  const std::uint64_t Directories = Opt + (Kind == TPeKind::Pe32 ? 96 : 112);
  // Writes all 16 entries whatever NumberOfRvaAndSizes says, so that value never moves the section
  // headers.
  for (int I = 0; I < 16; ++I) {
    Put32(Out, Directories + 8 * I, FDirectories[I].Rva);
    Put32(Out, Directories + 8 * I + 4, FDirectories[I].Size);
  }
  for (std::size_t I = 0; I < FSections.size(); ++I) {
    const TSection& S = FSections[I];
    const std::uint64_t Header = SectionHeaderOffset(static_cast<int>(I));
    // The field has 8 bytes: longer names are cut, shorter ones end in zeros.
    std::copy_n(S.Name.begin(), std::min<std::size_t>(S.Name.size(), 8), Out.begin() + Header);
    Put32(Out, Header + 8, S.VirtualSize.value_or(static_cast<std::uint32_t>(S.Data.size())));
    Put32(Out, Header + 12, S.VirtualAddress);
    Put32(Out, Header + 16, static_cast<std::uint32_t>(AlignUp(S.Data.size(), kFileAlignment)));
    Put32(Out, Header + 20, static_cast<std::uint32_t>(Raw[I]));
    Put32(Out, Header + 36, S.Characteristics);
    std::copy(S.Data.begin(), S.Data.end(), Out.begin() + static_cast<std::ptrdiff_t>(Raw[I]));
  }
  return Out;
}

TExportTables AddExports(TPeBuilder& Builder, int Section, const TExportLayout& Layout) {
  TExportTables Tables;
  const std::vector<std::uint8_t> Header(40, 0);
  // Reserves the header and the three tables as zeros first, so they lie together ahead of the
  // strings. With 3 slots and 2 names, the tables start 40, 52 and 60 bytes in and end at 64.
  Tables.Directory = Builder.Append(Section, Header);
  Tables.Functions = Builder.NextRva(Section);
  for (std::size_t I = 0; I < Layout.Slots.size(); ++I) Builder.AppendU32(Section, 0);
  Tables.Names = Builder.NextRva(Section);
  for (std::size_t I = 0; I < Layout.Names.size(); ++I) Builder.AppendU32(Section, 0);
  Tables.Ordinals = Builder.NextRva(Section);
  const std::vector<std::uint8_t> Ordinals(2 * Layout.Names.size(), 0);
  Builder.Append(Section, Ordinals);

  std::vector<std::uint32_t> SlotValues;
  for (const TExportSlot& Slot : Layout.Slots) {
    SlotValues.push_back(Slot.Forwarder.empty() ? Slot.Rva
                                                : Builder.AppendString(Section, Slot.Forwarder));
  }
  std::vector<std::uint32_t> NameRvas;
  for (const TExportName& Name : Layout.Names) {
    NameRvas.push_back(Builder.AppendString(Section, Name.Name));
  }
  // Taken after the strings, so the directory range set below covers the forwarders, as a reader
  // needs to recognise them.
  Tables.End = Builder.NextRva(Section);

  // Fill the directory and its tables in place now that every RVA is known.
  const auto TablesEnd = static_cast<std::uint32_t>(Tables.Ordinals + 2 * Layout.Names.size());
  std::vector<std::uint8_t> Block(TablesEnd - Tables.Directory, 0);
  const std::uint32_t Base = Tables.Directory;
  auto Set32 = [&](std::uint32_t Rva, std::uint32_t V) { Put32(Block, Rva - Base, V); };
  Set32(Base + 16, Layout.Base);
  Set32(Base + 20, static_cast<std::uint32_t>(Layout.Slots.size()));
  Set32(Base + 24, static_cast<std::uint32_t>(Layout.Names.size()));
  Set32(Base + 28, Tables.Functions);
  Set32(Base + 32, Tables.Names);
  Set32(Base + 36, Tables.Ordinals);
  for (std::size_t I = 0; I < SlotValues.size(); ++I)
    Set32(Tables.Functions + 4 * I, SlotValues[I]);
  for (std::size_t I = 0; I < NameRvas.size(); ++I) {
    Set32(Tables.Names + 4 * I, NameRvas[I]);
    // Stores the slot index without the ordinal base: slot 2 with base 5 is ordinal 7. Names keep
    // the order of Layout, so a caller who needs them sorted must pass them sorted.
    Put16(Block, Tables.Ordinals + 2 * I - Base, Layout.Names[I].Slot);
  }
  Builder.ReplaceBytes(Section, Tables.Directory, Block);
  Builder.SetDirectory(0, Tables.Directory, Tables.End - Tables.Directory);
  return Tables;
}

// Offset counts from the start of the file, as FileOffsetOf and SectionHeaderOffset give it, and
// is not checked against the size.
void PatchU16(std::vector<std::uint8_t>& File, std::uint64_t Offset, std::uint16_t Value) {
  Put16(File, Offset, Value);
}
void PatchU32(std::vector<std::uint8_t>& File, std::uint64_t Offset, std::uint32_t Value) {
  Put32(File, Offset, Value);
}

}  // namespace lintwell::testing
