/*
 * Builds PE images in memory whose import, export or bound-import tables ask far more of a reader
 * than their file size suggests, mostly by pointing many entries at shared strings and arrays.
 * Strings are appended before the tables that name them, table positions are worked out from
 * NextRva, and each table is registered with SetDirectory before Build. Nothing may be appended to
 * the section between NextRva and the matching Append, or the RVAs computed from it point
 * elsewhere.
 */
#include "tests/support/HostileImages.h"

#include <string>

#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"

namespace lintwell::testing {

namespace {

// Low byte first whatever the host's byte order, as PE fields are stored: 0x1000 becomes 00 10 00
// 00.
void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t Value) {
  for (int K = 0; K < 4; ++K) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * K)));
}

}  // namespace

std::vector<std::uint8_t> MakeManyDescriptors(std::uint32_t Descriptors) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Library = Builder.AppendString(Section, "KERNEL32.dll");
  // The length is given because the literal starts with zero bytes, which would end a plain C
  // string: 2 hint bytes and 11 letters make 13.
  const std::uint32_t Function = Builder.AppendString(Section, std::string("\0\0ExitProcess", 13));
  Builder.Align(Section, 8);
  const std::uint32_t Thunks = Builder.NextRva(Section);
  // The 12 bytes left out are zero: 4 complete the 64-bit thunk, keeping its top bit clear so that
  // it imports by name, and 8 form the terminating thunk.
  const std::uint8_t Thunk[16] = {
      static_cast<std::uint8_t>(Function), static_cast<std::uint8_t>(Function >> 8),
      static_cast<std::uint8_t>(Function >> 16), static_cast<std::uint8_t>(Function >> 24)};
  Builder.Append(Section, Thunk);
  std::vector<std::uint8_t> Table;
  Table.reserve((static_cast<std::size_t>(Descriptors) + 1) * 20);
  for (std::uint32_t I = 0; I < Descriptors; ++I) {
    for (const std::uint32_t Value : {Thunks, 0u, 0u, Library, Thunks}) PutU32(Table, Value);
  }
  Table.resize(Table.size() + 20, 0);
  Builder.SetDirectory(1, Builder.Append(Section, Table), static_cast<std::uint32_t>(Table.size()));
  return Builder.Build();
}

// Thunks must be at least 1 when there are descriptors, because each start is taken modulo it;
// once Descriptors exceeds Thunks the starts begin again at the front. With 3 descriptors over 4
// thunks the walks read 4, 3 and 2 entries, 9 in all from a run of 4.
std::vector<std::uint8_t> MakeOverlappingThunks(std::uint32_t Descriptors, std::uint32_t Thunks) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Library = Builder.AppendString(Section, "KERNEL32.dll");
  const std::uint32_t Function = Builder.AppendString(Section, std::string("\0\0ExitProcess", 13));
  Builder.Align(Section, 4);
  std::vector<std::uint8_t> Run;
  Run.reserve((static_cast<std::size_t>(Thunks) + 1) * 4);
  for (std::uint32_t I = 0; I < Thunks; ++I) PutU32(Run, Function);
  PutU32(Run, 0);
  const std::uint32_t RunRva = Builder.Append(Section, Run);
  std::vector<std::uint8_t> Table;
  Table.reserve((static_cast<std::size_t>(Descriptors) + 1) * 20);
  for (std::uint32_t I = 0; I < Descriptors; ++I) {
    // Each descriptor starts a little further into the run: no two share their start.
    const std::uint32_t Start = RunRva + 4 * (I % Thunks);
    for (const std::uint32_t Value : {Start, 0u, 0u, Library, Start}) PutU32(Table, Value);
  }
  Table.resize(Table.size() + 20, 0);
  Builder.SetDirectory(1, Builder.Append(Section, Table), static_cast<std::uint32_t>(Table.size()));
  return Builder.Build();
}

// The descriptors go before the thunks so that the thunks can be the last thing in the file. The
// thunk count is Bytes less 8192, divided by 8: 16,384 gives 1,024 thunks, and 8192 or less gives
// one.
std::vector<std::uint8_t> MakeUnterminatedThunks(std::uint64_t Bytes) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Library = Builder.AppendString(Section, "KERNEL32.dll");
  const std::uint32_t Function = Builder.AppendString(Section, std::string("\0\0ExitProcess", 13));
  Builder.Align(Section, 8);
  std::vector<std::uint8_t> Descriptor;
  const std::uint32_t DescriptorRva = Builder.NextRva(Section);
  const std::uint32_t ThunksRva = DescriptorRva + 40;
  for (const std::uint32_t Value : {ThunksRva, 0u, 0u, Library, ThunksRva}) {
    PutU32(Descriptor, Value);
  }
  Descriptor.resize(40, 0);  // the terminating descriptor
  Builder.Append(Section, Descriptor);
  Builder.SetDirectory(1, DescriptorRva, 40);
  // The thunks fill the rest of the section, which is the end of the file.
  const std::uint64_t Count = Bytes > 8192 ? (Bytes - 8192) / 8 : 1;
  // The upper half of each 64-bit thunk stays zero, so bit 63 is clear and the entry reads as an
  // import by name; the loop writes only the low 4 bytes.
  std::vector<std::uint8_t> Thunks(Count * 8, 0);
  for (std::uint64_t I = 0; I < Count; ++I) {
    for (int K = 0; K < 4; ++K) Thunks[I * 8 + K] = static_cast<std::uint8_t>(Function >> (8 * K));
  }
  const std::uint32_t ThunksAt = Builder.Append(Section, Thunks);
  // The file ends with the last thunk: no padding after it reads as a terminator.
  std::vector<std::uint8_t> File = Builder.Build();
  File.resize(Builder.FileOffsetOf(ThunksAt) + Thunks.size());
  return File;
}

std::vector<std::uint8_t> MakeManyExportSlots(std::uint32_t Slots) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".edata");
  const std::uint32_t Name = Builder.AppendString(Section, "HOSTILE.dll");
  Builder.Align(Section, 4);
  const std::uint32_t Directory = Builder.NextRva(Section);
  const std::uint32_t Functions = Directory + 40;
  std::vector<std::uint8_t> Table;
  Table.reserve(40 + static_cast<std::size_t>(Slots) * 4);
  for (const std::uint32_t Value : {0u, 0u, 0u, Name, 1u, Slots, 0u, Functions, 0u, 0u}) {
    PutU32(Table, Value);
  }
  // Every slot exports code at the same place, outside the export directory.
  for (std::uint32_t I = 0; I < Slots; ++I) PutU32(Table, 0x1000);
  Builder.Append(Section, Table);
  // The size covers only the 40-byte header. The section starts at 0x1000 and 12 bytes of name put
  // the directory at 0x100C, so the 0x1000 in each slot lies outside its range and reads as an
  // address rather than a forwarder.
  Builder.SetDirectory(0, Directory, 40);
  return Builder.Build();
}

// Slots must not pass 65,536, since the ordinal table holds 16-bit slot indexes. (Slots - 1) *
// Step must stay below Length + 6, the length of the forwarder string, for every start to fall
// inside it; the mangled name is longer, so the same bound serves there.
std::vector<std::uint8_t> MakeSharedLongNames(std::uint32_t Slots, std::uint32_t Length,
                                              std::uint32_t Step, bool SharedImport) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".edata");
  const std::string Name = "?Long" + std::string(Length, 'x') + "@@YAXXZ";
  const std::uint32_t Library = Builder.AppendString(Section, "HOSTILE.dll");
  const std::uint32_t NameRva = Builder.AppendString(Section, Name);
  Builder.Align(Section, 4);
  const std::uint32_t Directory = Builder.NextRva(Section);
  const std::uint32_t Functions = Directory + 40;
  const std::uint32_t Names = Functions + Slots * 4;
  const std::uint32_t Ordinals = Names + Slots * 4;
  // The tables follow the 40-byte header without gaps: with 100 slots the names start at Directory
  // + 440, the ordinals at + 840 and the forwarder string at + 1040.
  const std::uint32_t Forwarder = Ordinals + Slots * 2;
  std::vector<std::uint8_t> Table;
  for (const std::uint32_t Value :
       {0u, 0u, 0u, Library, 1u, Slots, Slots, Functions, Names, Ordinals}) {
    PutU32(Table, Value);
  }
  for (std::uint32_t I = 0; I < Slots; ++I) PutU32(Table, Forwarder + I * Step);
  for (std::uint32_t I = 0; I < Slots; ++I) PutU32(Table, NameRva + I * Step);
  for (std::uint32_t I = 0; I < Slots; ++I) {
    Table.push_back(static_cast<std::uint8_t>(I));
    Table.push_back(static_cast<std::uint8_t>(I >> 8));
  }
  const std::string ForwardedTo = "OTHER." + std::string(Length, 'y');
  Table.insert(Table.end(), ForwardedTo.begin(), ForwardedTo.end());
  Table.push_back(0);
  Builder.Append(Section, Table);
  // The size takes in the forwarder string: an address slot counts as a forwarder only when its
  // RVA lies within the directory's range.
  Builder.SetDirectory(0, Directory, static_cast<std::uint32_t>(Table.size()));
  // The imports: one hint/name entry, Slots thunks pointing at it.
  // Shared, the one name imported is the long name from its run of "x" on.
  const std::uint32_t HintName = Builder.AppendString(
      Section, std::string("\0\0", 2) + (SharedImport ? Name.substr(5) : Name));
  Builder.Align(Section, 8);
  const std::uint32_t DescriptorRva = Builder.NextRva(Section);
  const std::uint32_t Thunks = DescriptorRva + 40;
  std::vector<std::uint8_t> Imports;
  for (const std::uint32_t Value : {Thunks, 0u, 0u, Library, Thunks}) PutU32(Imports, Value);
  Imports.resize(40, 0);
  for (std::uint32_t I = 0; I < Slots; ++I) {
    // Moving the entry moves its 2-byte hint too, so import I's name starts I * Step bytes into
    // the long name, just as export slot I's does.
    PutU32(Imports, HintName + (SharedImport ? 0 : I * Step));
    PutU32(Imports, 0);
  }
  Imports.resize(Imports.size() + 8, 0);
  Builder.Append(Section, Imports);
  Builder.SetDirectory(1, DescriptorRva, 40);
  return Builder.Build();
}

std::vector<std::uint8_t> MakeSharedForwarder(std::uint32_t Slots, std::uint32_t Length) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".edata");
  const std::uint32_t Library = Builder.AppendString(Section, "HOSTILE.dll");
  std::vector<std::uint32_t> NameRvas;
  for (std::uint32_t I = 0; I < Slots; ++I) {
    NameRvas.push_back(Builder.AppendString(Section, "F" + std::to_string(I)));
  }
  const std::uint32_t HintName = Builder.AppendString(Section, std::string("\0\0F0", 4));
  Builder.Align(Section, 4);
  const std::uint32_t Directory = Builder.NextRva(Section);
  const std::uint32_t Functions = Directory + 40;
  const std::uint32_t Names = Functions + Slots * 4;
  const std::uint32_t Ordinals = Names + Slots * 4;
  const std::uint32_t Forwarder = Ordinals + Slots * 2;
  std::vector<std::uint8_t> Table;
  for (const std::uint32_t Value :
       {0u, 0u, 0u, Library, 1u, Slots, Slots, Functions, Names, Ordinals}) {
    PutU32(Table, Value);
  }
  for (std::uint32_t I = 0; I < Slots; ++I) PutU32(Table, Forwarder);
  for (const std::uint32_t Rva : NameRvas) PutU32(Table, Rva);
  for (std::uint32_t I = 0; I < Slots; ++I) {
    Table.push_back(static_cast<std::uint8_t>(I));
    Table.push_back(static_cast<std::uint8_t>(I >> 8));
  }
  const std::string ForwardedTo = "OTHER." + std::string(Length, 'y');
  Table.insert(Table.end(), ForwardedTo.begin(), ForwardedTo.end());
  Table.push_back(0);
  Builder.Append(Section, Table);
  Builder.SetDirectory(0, Directory, static_cast<std::uint32_t>(Table.size()));
  Builder.Align(Section, 8);
  const std::uint32_t DescriptorRva = Builder.NextRva(Section);
  const std::uint32_t Thunks = DescriptorRva + 40;
  std::vector<std::uint8_t> Imports;
  for (const std::uint32_t Value : {Thunks, 0u, 0u, Library, Thunks}) PutU32(Imports, Value);
  Imports.resize(40, 0);
  for (std::uint32_t I = 0; I < Slots; ++I) {
    PutU32(Imports, HintName);
    PutU32(Imports, 0);
  }
  Imports.resize(Imports.size() + 8, 0);
  Builder.Append(Section, Imports);
  Builder.SetDirectory(1, DescriptorRva, 40);
  return Builder.Build();
}

namespace {

// A PE32+ image importing ExitProcess from KERNEL32.dll, whose bound-import directory is Table
// (placed last in the file).
std::vector<std::uint8_t> WithBoundImports(const std::vector<std::uint8_t>& Table) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Library = Builder.AppendString(Section, "KERNEL32.dll");
  const std::uint32_t Function = Builder.AppendString(Section, std::string("\0\0ExitProcess", 13));
  Builder.Align(Section, 8);
  const std::uint32_t Descriptor = Builder.NextRva(Section);
  const std::uint32_t Thunks = Descriptor + 40;
  std::vector<std::uint8_t> Imports;
  for (const std::uint32_t Value : {Thunks, 0u, 0u, Library, Thunks}) PutU32(Imports, Value);
  Imports.resize(40, 0);
  PutU32(Imports, Function);
  // 4 zero bytes complete the 64-bit thunk and 8 make the terminator.
  Imports.resize(Imports.size() + 12, 0);
  Builder.Append(Section, Imports);
  Builder.SetDirectory(1, Descriptor, 40);
  // Has to be the last append, or the cut below would drop what came after it.
  const std::uint32_t Bound = Builder.Append(Section, Table);
  Builder.SetDirectory(11, Bound, static_cast<std::uint32_t>(Table.size()));
  // The section's raw data ends where the table does: nothing pads the file after it.
  std::vector<std::uint8_t> File = Builder.Build();
  File.resize(Builder.FileOffsetOf(Bound) + Table.size());
  return File;
}

}  // namespace

// Bytes of 10,000 gives a table of 5,904 bytes; 4096 or less gives 1,024. Read as a descriptor,
// the fill also holds a forwarder reference count of 0x0101, so a reader that skips those 257
// references moves on by 258 entries at a time.
std::vector<std::uint8_t> MakeBoundImportRun(std::uint64_t Bytes) {
  return WithBoundImports(std::vector<std::uint8_t>(Bytes > 4096 ? Bytes - 4096 : 1024, 0x01));
}

// Name offsets count from the start of the table and are stored in 16 bits, so 8 * (Descriptors +
// 1) + (Descriptors - 1) * Step has to stay below 65,536. With 3 descriptors and Step 1 the
// strings start at 32, 33 and 34.
std::vector<std::uint8_t> MakeSharedBoundNames(std::uint32_t Descriptors, std::uint32_t Length,
                                               std::uint32_t Step) {
  std::vector<std::uint8_t> Table;
  const std::uint32_t Names = 8 * (Descriptors + 1);
  for (std::uint32_t I = 0; I < Descriptors; ++I) {
    PutU32(Table, 0);
    const std::uint32_t Offset = Names + I * Step;
    Table.push_back(static_cast<std::uint8_t>(Offset));
    Table.push_back(static_cast<std::uint8_t>(Offset >> 8));
    Table.push_back(0);
    Table.push_back(0);
  }
  // Adds the 8 zero bytes of the terminating descriptor, which brings the table to the offset
  // where the names start.
  Table.resize(Names, 0);
  Table.resize(Names + Length, 'k');
  Table.push_back(0);
  return WithBoundImports(Table);
}

// A module has to be stored under this name for the others' imports to find it.
std::string DenseTreeModuleName(std::uint32_t Index) {
  return "d" + std::to_string(Index) + ".dll";
}

// A module skips itself, so a tree has Count * (Count - 1) imports in all; with Count 3, module 1
// imports from d0.dll and d2.dll.
std::vector<std::uint8_t> MakeDenseTreeModule(std::uint32_t Index, std::uint32_t Count) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  // Far above .edata, which starts at 0x1000, so that F falls outside the export directory's range
  // and is not taken for a forwarder.
  constexpr std::uint32_t kCode = 0x7000000;
  AddExports(Builder, Builder.AddSection(".edata"), TExportLayout{1, {{kCode}}, {{"F", 0}}});
  std::vector<TImportLibrary> Libraries;
  for (std::uint32_t Other = 0; Other < Count; ++Other) {
    if (Other != Index) {
      Libraries.push_back({DenseTreeModuleName(Other), {TImportFunction::ByName("F")}});
    }
  }
  AddImports(Builder, Builder.AddSection(".idata"), Libraries);
  return Builder.Build();
}

}  // namespace lintwell::testing
