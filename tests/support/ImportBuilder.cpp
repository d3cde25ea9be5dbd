/*
 * Writes import, delay-load and bound-import tables into a section that the caller has already
 * added to a TPeBuilder. For the first two, names and thunk arrays go straight into the section
 * while the descriptors gather in a separate buffer, which is appended last as one unbroken table.
 * The bound table instead keeps its strings in its own block, because its name offsets count from
 * the table's start. Each Add function also sets its data directory, so a second call replaces the
 * first call's entry.
 */
#include "tests/support/ImportBuilder.h"

namespace lintwell::testing {

namespace {

// Value's bytes, little-endian, then zeros up to Width bytes.
void AppendBytes(std::vector<std::uint8_t>& Out, std::uint64_t Value, int Width) {
  for (int I = 0; I < Width; ++I) {
    // Widths above 8 are used to write runs of zeros; the test avoids shifting a 64-bit value by
    // 64 or more, which is undefined.
    Out.push_back(I < 8 ? static_cast<std::uint8_t>(Value >> (8 * I)) : std::uint8_t{0});
  }
}

// Writes the hint/name entries and the zero-terminated thunk array; gives the array's RVA.
std::uint32_t AppendThunks(TPeBuilder& Builder, int Section,
                           const std::vector<TImportFunction>& Functions) {
  const int Width = Builder.Kind == TPeKind::Pe32 ? 4 : 8;
  std::vector<std::uint64_t> Values;
  for (const TImportFunction& F : Functions) {
    if (F.RawValue) {
      // A raw value goes in as it is, with no hint/name entry. A raw 0 therefore ends the array
      // early for a reader, and a 4-byte thunk keeps only the low half.
      Values.push_back(*F.RawValue);
      continue;
    }
    std::vector<std::uint8_t> Entry;
    AppendBytes(Entry, F.Hint, 2);
    Entry.insert(Entry.end(), F.Name.begin(), F.Name.end());
    Entry.push_back(0);
    Values.push_back(Builder.Append(Section, Entry));
  }
  Builder.Align(Section, 8);
  std::vector<std::uint8_t> Array;
  for (const std::uint64_t V : Values) AppendBytes(Array, V, Width);
  AppendBytes(Array, 0, Width);
  return Builder.Append(Section, Array);
}

}  // namespace

// The top bit of the thunk marks an import by ordinal: ordinal 5 becomes 0x80000005, or
// 0x8000000000000005 when Wide. Wide has to match the builder's kind, or the mark is not in the
// thunk's top bit.
TImportFunction TImportFunction::ByOrdinal(std::uint16_t Ordinal, bool Wide) {
  return Raw(Wide ? (std::uint64_t{1} << 63) | Ordinal : 0x80000000u | Ordinal);
}

std::uint32_t AddImports(TPeBuilder& Builder, int Section,
                         const std::vector<TImportLibrary>& Libraries) {
  std::vector<std::uint8_t> Table;
  for (const TImportLibrary& Library : Libraries) {
    const std::uint32_t Name = Builder.AppendString(Section, Library.Name);
    const std::uint32_t First = AppendThunks(Builder, Section, Library.Functions);
    // A second call writes its own hint/name entries too, so the two arrays share no bytes.
    const std::uint32_t Original =
        Library.OriginalFirstThunk ? AppendThunks(Builder, Section, Library.Functions) : 0;
    AppendBytes(Table, Original, 4);
    AppendBytes(Table, 0, 8);
    AppendBytes(Table, Name, 4);
    AppendBytes(Table, First, 4);
  }
  AppendBytes(Table, 0, 20);
  Builder.Align(Section, 4);
  const std::uint32_t Rva = Builder.Append(Section, Table);
  Builder.SetDirectory(1, Rva, static_cast<std::uint32_t>(Table.size()));
  return Rva;
}

std::uint32_t AddDelayImports(TPeBuilder& Builder, int Section,
                              const std::vector<TImportLibrary>& Libraries,
                              bool ImageBaseAddresses) {
  const std::uint64_t Base = ImageBaseAddresses ? Builder.ImageBase : 0;
  std::vector<std::uint8_t> Table;
  for (const TImportLibrary& Library : Libraries) {
    const std::uint32_t Name = Builder.AppendString(Section, Library.Name);
    const std::uint32_t Names = AppendThunks(Builder, Section, Library.Functions);
    // Attribute 1 says that the fields are RVAs, 0 that they are addresses. With the default PE32
    // base, a name at RVA 0x1000 is stored as 0x10001000.
    AppendBytes(Table, ImageBaseAddresses ? 0 : 1, 4);
    AppendBytes(Table, static_cast<std::uint32_t>(Base + Name), 4);
    AppendBytes(Table, 0, 8);
    AppendBytes(Table, static_cast<std::uint32_t>(Base + Names), 4);
    AppendBytes(Table, 0, 12);
  }
  AppendBytes(Table, 0, 32);
  Builder.Align(Section, 4);
  const std::uint32_t Rva = Builder.Append(Section, Table);
  Builder.SetDirectory(13, Rva, static_cast<std::uint32_t>(Table.size()));
  return Rva;
}

std::uint32_t AddBoundImports(TPeBuilder& Builder, int Section,
                              const std::vector<std::string>& Names) {
  // Descriptors (the first with two forwarder references), terminator, then the names.
  const std::size_t TableSize = 8 * (Names.size() + (Names.empty() ? 0 : 2) + 1);
  std::vector<std::uint8_t> Table;
  std::vector<std::uint8_t> Strings;
  for (std::size_t I = 0; I < Names.size(); ++I) {
    // Offsets count from the table's start and have 16 bits, which limits table and strings
    // together. Two names make TableSize 8 * (2 + 2 + 1) = 40; if the first is "A.dll", the
    // offsets are 40 and 46.
    const auto Offset = static_cast<std::uint16_t>(TableSize + Strings.size());
    Strings.insert(Strings.end(), Names[I].begin(), Names[I].end());
    Strings.push_back(0);
    AppendBytes(Table, 0, 4);
    AppendBytes(Table, Offset, 2);
    AppendBytes(Table, I == 0 ? 2 : 0, 2);
    if (I == 0) {
      // Forwarder references with a zero name offset: read as descriptors, they would end the
      // table before the next library.
      AppendBytes(Table, 0, 16);
    }
  }
  AppendBytes(Table, 0, 8);
  Table.insert(Table.end(), Strings.begin(), Strings.end());
  Builder.Align(Section, 4);
  const std::uint32_t Rva = Builder.Append(Section, Table);
  Builder.SetDirectory(11, Rva, static_cast<std::uint32_t>(Table.size()));
  return Rva;
}

}  // namespace lintwell::testing
