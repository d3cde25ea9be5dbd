#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "platform/Utf8.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

// Import tables whose last bytes are zeros the loader maps rather than bytes the file holds:
// past a section's raw data (up to its virtual size, and the rest of the raw data's last
// sector) and past the file of an image aligned below a page (up to SizeOfImage). Such a table
// is whole; a file that lacks bytes its headers say it holds is still cut short.
namespace lintwell::inspect {
namespace {

using testing::PatchU16;
using testing::PatchU32;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

// Which part of the import tables is written last, its terminating zeros ending it.
enum class TTail : std::uint8_t { Descriptors, NameTable, LibraryName, FunctionName };

// How the zeros that end the tail come to be.
enum class TZeros : std::uint8_t {
  // The file ends where the section's raw data ends, inside a 512-byte sector.
  FileEnds,
  // The raw data ends on a sector boundary; its section's virtual size goes on.
  VirtualSize,
  // As VirtualSize, with another section's raw data (0xFF bytes) right after it in the file.
  VirtualSizeThenSection,
  // The image is aligned below a page (mapped as its file lies); the file ends.
  SmallImage,
  // The same image with no section: its tables lie in what the headers' count makes of it.
  HeaderOnlyImage,
};

constexpr std::uint32_t kFileOffsetOfHeaders = 0x200;

struct TImportImage {
  std::vector<std::uint8_t> Whole;
  // The same tables with the tail's zeros left to the loader.
  std::vector<std::uint8_t> EndingInZeros;
};

// Value's bytes, little-endian, then zeros up to Width bytes.
void Put(std::vector<std::uint8_t>& Out, std::uint64_t Value, int Width) {
  for (int I = 0; I < Width; ++I) {
    Out.push_back(I < 8 ? static_cast<std::uint8_t>(Value >> (8 * I)) : std::uint8_t{0});
  }
}

// One library, KERNEL32.dll, importing Sleep by name, its tables laid out so that Tail comes
// last in the one section, after Pad bytes. Gives the image and where Tail's zeros start (RVA).
TImportImage Build(TPeKind Kind, TTail Tail, TZeros Zeros) {
  const int Width = Kind == TPeKind::Pe32 ? 4 : 8;
  const bool Small = Zeros == TZeros::SmallImage || Zeros == TZeros::HeaderOnlyImage;
  const std::uint32_t Va = Small ? kFileOffsetOfHeaders : 0x1000;
  const std::string Library("KERNEL32.dll\0", 13);
  const std::string Function("\0\0Sleep\0", 8);
  // Sizes: library name, hint/name, name table, address table, descriptors (with terminator).
  const std::vector<std::uint32_t> Sizes = {13, 8, 2u * Width, 2u * Width, 40};
  const std::vector<std::uint32_t> Zero = {1, 1, static_cast<std::uint32_t>(Width), 0, 20};
  const int Last = Tail == TTail::LibraryName    ? 0
                   : Tail == TTail::FunctionName ? 1
                   : Tail == TTail::NameTable    ? 2
                                                 : 4;
  std::vector<int> Order = {0, 1, 2, 3, 4};
  Order.erase(Order.begin() + Last);
  Order.push_back(Last);
  std::uint32_t Total = 0;
  for (const std::uint32_t Size : Sizes) Total += Size;
  // Padding up front puts the tail's zeros on a sector boundary (4-byte aligned parts stay
  // aligned: the two names come first or last).
  const std::uint32_t ZeroAt = Total - Zero[Last];
  const std::uint32_t Pad = Zeros == TZeros::FileEnds ? 3 : (0x400 - ZeroAt) % 0x200;
  std::vector<std::uint32_t> Rva(5);
  std::uint32_t At = Va + Pad;
  for (const int Part : Order) {
    Rva[Part] = At;
    At += Sizes[Part];
  }
  std::vector<std::vector<std::uint8_t>> Parts(5);
  Parts[0].assign(Library.begin(), Library.end());
  Parts[1].assign(Function.begin(), Function.end());
  for (const int Table : {2, 3}) {
    Put(Parts[Table], Rva[1], Width);
    Put(Parts[Table], 0, Width);
  }
  Put(Parts[4], Rva[2], 4);
  Put(Parts[4], 0, 8);
  Put(Parts[4], Rva[0], 4);
  Put(Parts[4], Rva[3], 4);
  Put(Parts[4], 0, 20);

  TPeBuilder Builder(Kind);
  const int Section = Builder.AddSection(".idata", Va);
  Builder.Append(Section, std::vector<std::uint8_t>(Pad, 0));
  for (const int Part : Order) Builder.Append(Section, Parts[Part]);
  Builder.SetDirectory(1, Rva[4], 40);
  int Next = -1;
  if (Zeros == TZeros::VirtualSizeThenSection) {
    Next = Builder.AddSection(".other");
    Builder.Append(Next, std::vector<std::uint8_t>(0x200, 0xFF));
  }
  TImportImage Image{Builder.Build(), {}};
  std::vector<std::uint8_t>& Bytes = Image.EndingInZeros;
  Bytes = Image.Whole;
  const std::uint64_t Header = Builder.SectionHeaderOffset(Section);
  const std::uint32_t Raw = Pad + ZeroAt;
  PatchU32(Bytes, Header + 16, Raw);
  const std::uint64_t RawEnd = kFileOffsetOfHeaders + Raw;
  if (Small) {
    // Sections and file aligned to 512 bytes, the section where the file places it.
    PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 32, 0x200);
    if (Zeros == TZeros::HeaderOnlyImage) PatchU16(Bytes, TPeBuilder::kNtOffset + 6, 0);
  }
  if (Next >= 0) {
    // The other section's raw data moves up to where this one's ends.
    const std::uint64_t NextHeader = Builder.SectionHeaderOffset(Next);
    const std::uint64_t NextRaw = Bytes[NextHeader + 20] | Bytes[NextHeader + 21] << 8;
    Bytes.erase(Bytes.begin() + static_cast<std::ptrdiff_t>(RawEnd),
                Bytes.begin() + static_cast<std::ptrdiff_t>(NextRaw));
    PatchU32(Bytes, NextHeader + 20, static_cast<std::uint32_t>(RawEnd));
  } else {
    Bytes.resize(RawEnd);
  }
  return Image;
}

std::vector<std::u16string> Lines(const TInspection& Inspection) {
  std::vector<std::u16string> Out;
  for (const TListedEntry& Entry : Inspection.Entries) Out.push_back(Entry.Text());
  return Out;
}

struct TZeroCase {
  const char* Title;
  TPeKind Kind;
  TTail Tail;
  TZeros Zeros;
};

class ZerosEndTableTest : public ::testing::TestWithParam<TZeroCase> {};

TEST_P(ZerosEndTableTest, ListsAsTheWholeFileDoes) {
  const TZeroCase& Case = GetParam();
  const TImportImage Image = Build(Case.Kind, Case.Tail, Case.Zeros);
  const TTempFile Whole(Image.Whole);
  const TInspection Expected = Inspect(Whole.Name(), TInspectMode::imImports);
  ASSERT_EQ(Expected.Outcome, TInspectionOutcome::ioListed);
  ASSERT_EQ(Lines(Expected).size(), 1u);
  const TTempFile Zeros(Image.EndingInZeros);
  const TInspection Result = Inspect(Zeros.Name(), TInspectMode::imImports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioListed) << platform::Utf16ToUtf8(Result.Failure);
  EXPECT_EQ(Lines(Result), Lines(Expected));

  // One byte less of the tail's last part is a file that lacks what its headers say it holds.
  if (Case.Zeros == TZeros::FileEnds || Case.Zeros == TZeros::VirtualSize) {
    std::vector<std::uint8_t> Cut = Image.EndingInZeros;
    Cut.pop_back();
    const TTempFile Short(Cut);
    const TInspection Failed = Inspect(Short.Name(), TInspectMode::imImports);
    EXPECT_EQ(Failed.Outcome, TInspectionOutcome::ioFailed);
    EXPECT_TRUE(Failed.Failure.ends_with(u": the file is cut short"))
        << platform::Utf16ToUtf8(Failed.Failure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZerosEndTableTest,
    ::testing::Values(
        TZeroCase{"DescriptorsFileEnds", TPeKind::Pe32, TTail::Descriptors, TZeros::FileEnds},
        TZeroCase{"DescriptorsVirtualSize", TPeKind::Pe32Plus, TTail::Descriptors,
                  TZeros::VirtualSize},
        TZeroCase{"DescriptorsBeforeAnotherSection", TPeKind::Pe32, TTail::Descriptors,
                  TZeros::VirtualSizeThenSection},
        TZeroCase{"NameTableFileEnds", TPeKind::Pe32Plus, TTail::NameTable, TZeros::FileEnds},
        TZeroCase{"NameTableVirtualSize", TPeKind::Pe32, TTail::NameTable, TZeros::VirtualSize},
        TZeroCase{"NameTableBeforeAnotherSection", TPeKind::Pe32Plus, TTail::NameTable,
                  TZeros::VirtualSizeThenSection},
        TZeroCase{"LibraryNameVirtualSize", TPeKind::Pe32, TTail::LibraryName, TZeros::VirtualSize},
        TZeroCase{"LibraryNameBeforeAnotherSection", TPeKind::Pe32, TTail::LibraryName,
                  TZeros::VirtualSizeThenSection},
        TZeroCase{"FunctionNameFileEnds", TPeKind::Pe32Plus, TTail::FunctionName, TZeros::FileEnds},
        TZeroCase{"FunctionNameBeforeAnotherSection", TPeKind::Pe32Plus, TTail::FunctionName,
                  TZeros::VirtualSizeThenSection},
        TZeroCase{"SmallImage", TPeKind::Pe32, TTail::Descriptors, TZeros::SmallImage},
        TZeroCase{"SmallImageNameTable", TPeKind::Pe32Plus, TTail::NameTable, TZeros::SmallImage},
        TZeroCase{"HeaderOnlyImage", TPeKind::Pe32Plus, TTail::Descriptors,
                  TZeros::HeaderOnlyImage},
        TZeroCase{"HeaderOnlyImageFunctionName", TPeKind::Pe32, TTail::FunctionName,
                  TZeros::HeaderOnlyImage}),
    [](const auto& Info) { return std::string(Info.param.Title); });

// The first section header's offset in a built image.
std::uint64_t FirstSectionHeader(const std::vector<std::uint8_t>& Bytes) {
  const std::uint64_t Nt = TPeBuilder::kNtOffset;
  return Nt + 24 + (Bytes[Nt + 20] | Bytes[Nt + 21] << 8);
}

// Hostile sizes around the zeros: no runaway, and memory the loader does not map is no zero.
struct THostileZeros {
  const char* Title;
  TZeros Zeros;
  // Patches the image ending in zeros.
  void (*Patch)(std::vector<std::uint8_t>&);
  // The lines listed, or the failure.
  std::size_t Lines;
  std::u16string Failure;
};

TEST(ZerosEndTableTest, HostileSizesNeitherRunAwayNorReadMemoryThatIsNotThere) {
  const std::vector<THostileZeros> Cases = {
      {"a virtual size of nearly 4 GiB", TZeros::VirtualSize,
       [](std::vector<std::uint8_t>& Bytes) {
         PatchU32(Bytes, FirstSectionHeader(Bytes) + 8, 0xFFFFF000);
         PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 56, 0xFFFFFFFF);
       },
       1, u""},
      {"the import directory far into the zeros", TZeros::VirtualSize,
       [](std::vector<std::uint8_t>& Bytes) {
         PatchU32(Bytes, FirstSectionHeader(Bytes) + 8, 0xFFFFF000);
         PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 56, 0xFFFFFFFF);
         PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 96 + 8, 0x80000000);
       },
       0, u""},
      {"a small image of nearly 4 GiB", TZeros::SmallImage,
       [](std::vector<std::uint8_t>& Bytes) {
         PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 56, 0xFFFFFFFF);
       },
       1, u""},
      {"a section that takes no more memory than its raw data", TZeros::VirtualSize,
       [](std::vector<std::uint8_t>& Bytes) {
         const std::uint64_t Header = FirstSectionHeader(Bytes);
         const std::uint32_t Raw = Bytes[Header + 16] | Bytes[Header + 17] << 8;
         PatchU32(Bytes, Header + 8, Raw);
         PatchU32(Bytes, TPeBuilder::kNtOffset + 24 + 56, 0x1000 + Raw);
       },
       0, u"The import directory runs outside the image's memory"},
  };
  for (const THostileZeros& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    std::vector<std::uint8_t> Bytes =
        Build(TPeKind::Pe32, TTail::Descriptors, Case.Zeros).EndingInZeros;
    Case.Patch(Bytes);
    const TTempFile File(Bytes);
    const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
    EXPECT_EQ(Result.Failure, Case.Failure);
    EXPECT_EQ(Lines(Result).size(), Case.Lines);
  }
}

// Export names and forwarder strings read as the loader maps them too: the last string of the
// section ends in the zeros past its raw data, the file ending before them.
TEST(ZerosEndTableTest, ExportStringsEndInZerosToo) {
  for (const bool Forwarder : {false, true}) {
    SCOPED_TRACE(Forwarder ? "forwarder string" : "export name");
    TPeBuilder Builder(TPeKind::Pe32Plus);
    const int Section = Builder.AddSection(".edata");
    testing::TExportLayout Layout{1, {{0x9000}, {0x9010}}, {{"Alpha", 0}, {"OmegaFunction", 1}}};
    if (Forwarder) Layout = {1, {{0x9000}, {0, "OTHER.OmegaFunction"}}, {{"Alpha", 0}}};
    const std::uint32_t End = testing::AddExports(Builder, Section, Layout).End;
    const std::vector<std::uint8_t> Whole = Builder.Build();
    // The raw data ends right before the last string's zero byte; the virtual size covers it.
    std::vector<std::uint8_t> Bytes = Whole;
    const std::uint32_t Raw = End - 1 - 0x1000;
    PatchU32(Bytes, FirstSectionHeader(Bytes) + 16, Raw);
    Bytes.resize(kFileOffsetOfHeaders + Raw);
    const TTempFile WholeFile(Whole);
    const TTempFile Zeros(Bytes);
    const TInspection Expected = Inspect(WholeFile.Name(), TInspectMode::imExports);
    const TInspection Result = Inspect(Zeros.Name(), TInspectMode::imExports);
    ASSERT_EQ(Expected.Outcome, TInspectionOutcome::ioListed);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioListed)
        << platform::Utf16ToUtf8(Result.Failure);
    EXPECT_EQ(Lines(Result), Lines(Expected));
  }
}

}  // namespace
}  // namespace lintwell::inspect
