/*
 * Builds small PE images in memory, damages chosen header bytes, writes them to temporary files
 * and checks what the reader makes of them. SimpleImage gives a well-formed image and Patched
 * changes one field of it, so that an expected failure can be traced to a single value. The open
 * tests compare the status, target, system code and failure text. The later tests open images laid
 * out for the purpose and check section names, the conversion of RVAs to file positions, and the
 * data directories. Image files are declared before the image that opens them, so the image is
 * released first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "reader/OpenFailure.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::reader {
namespace {

using testing::PatchU16;
using testing::PatchU32;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;
using enum TPeImageStatus;
using enum TPeTarget;

// Gives the well-formed base that Patched damages: one section holding a short string. The offset
// of a patched field is therefore the same for each case of one Kind.
std::vector<std::uint8_t> SimpleImage(TPeKind Kind) {
  TPeBuilder Builder(Kind);
  const int Text = Builder.AddSection(".text");
  Builder.AppendString(Text, "code");
  return Builder.Build();
}

// One row of the open table. Make is a function and not a byte vector, so the bytes are built
// inside the test body when that row runs.
struct TStatusCase {
  const char* Title;
  std::function<std::vector<std::uint8_t>()> Make;
  TPeImageStatus Status;
  TPeTarget Target;
};

class OpenStatusTest : public ::testing::TestWithParam<TStatusCase> {};

TEST_P(OpenStatusTest, GivesTheStatusAndTarget) {
  // File has to outlive Image. Locals are destroyed in reverse order, so the image lets go of the
  // file first, which matters on Windows, where a mapped file cannot be removed.
  const TTempFile File(GetParam().Make());
  const auto Image = CreatePeImageForFile(File.Name());
  EXPECT_EQ(Image->Status(), GetParam().Status);
  EXPECT_EQ(Image->Target(), GetParam().Target);
  // An image that did not open must still answer as an empty one: no sections, no mapped bytes and
  // an export list that can be asked for its count.
  if (Image->Status() != stOk) {
    EXPECT_EQ(Image->ImageSectionCount(), 0);
    EXPECT_EQ(Image->MappedAddress(), nullptr);
    EXPECT_EQ(Image->ExportList().Count(), 0);
  }
}

// Overwrites one little-endian field of a simple image. Width 2 writes 16 bits and any other width
// writes 32, so a 16-bit field needs an explicit 2: a 32-bit write to the machine at kNt + 4 would
// also overwrite the section count at kNt + 6.
std::vector<std::uint8_t> Patched(TPeKind Kind, std::uint64_t Offset, std::uint32_t Value,
                                  int Width = 4) {
  auto Bytes = SimpleImage(Kind);
  if (Width == 2) {
    PatchU16(Bytes, Offset, static_cast<std::uint16_t>(Value));
  } else {
    PatchU32(Bytes, Offset, Value);
  }
  return Bytes;
}

// Where the four-byte PE signature starts. The offsets below count from here: the machine is at +
// 4, the section count at + 6, and the optional header's magic at + 24, after the signature and
// the 20-byte file header.
constexpr std::uint64_t kNt = TPeBuilder::kNtOffset;

// The field at 0x3C holds the offset of the NT headers. With 0xFFFFFFF0 there, adding 24 in 32
// bits would wrap to 8 and look like a valid position, so the sum has to be checked without
// wrapping. A section count of 0xFFFF asks for 65,535 headers of 40 bytes, 2,621,400 bytes, far
// more than the file has. The title lambda at the end names each test, so titles must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenStatusTest,
    ::testing::Values(
        TStatusCase{"Pe32", [] { return SimpleImage(TPeKind::Pe32); }, stOk, taWin32},
        TStatusCase{"Pe32Plus", [] { return SimpleImage(TPeKind::Pe32Plus); }, stOk, taWin64},
        TStatusCase{"EmptyFile", [] { return std::vector<std::uint8_t>{}; }, stNotPE, taUnknown},
        TStatusCase{"OneByte", [] { return std::vector<std::uint8_t>{'M'}; }, stNotPE, taUnknown},
        TStatusCase{"ShorterThanDosHeader",
                    [] {
                      auto B = SimpleImage(TPeKind::Pe32);
                      // 0x3F is 63 bytes, one less than the 64-byte DOS header, so the last byte
                      // of the field at 0x3C is cut off.
                      B.resize(0x3F);
                      return B;
                    },
                    stNotPE, taUnknown},
        TStatusCase{"TextFile",
                    [] {
                      // 300 bytes are more than a DOS header needs, so unlike the case above this
                      // one cannot be refused for lacking that header's 64 bytes.
                      const std::string T(300, 'x');
                      return std::vector<std::uint8_t>(T.begin(), T.end());
                    },
                    stNotPE, taUnknown},
        TStatusCase{"LfanewZero", [] { return Patched(TPeKind::Pe32, 0x3C, 0); }, stNotPE,
                    taUnknown},
        TStatusCase{"LfanewPastTheEnd", [] { return Patched(TPeKind::Pe32, 0x3C, 0x100000); },
                    stNotPE, taUnknown},
        TStatusCase{"LfanewNearFourGiB", [] { return Patched(TPeKind::Pe32, 0x3C, 0xFFFFFFF0); },
                    stNotPE, taUnknown},
        TStatusCase{"NoPeSignature", [] { return Patched(TPeKind::Pe32, kNt, 0x00004551); },
                    stNotPE, taUnknown},
        TStatusCase{"NtHeadersCutShort",
                    [] {
                      auto B = SimpleImage(TPeKind::Pe32Plus);
                      // The signature and file header take 24 of these 100 bytes, which leaves 76
                      // for an optional header that is 240 bytes long in a PE32+ image with 16
                      // directories.
                      B.resize(kNt + 100);
                      return B;
                    },
                    stNotPE, taUnknown},
        TStatusCase{"SectionTablePastTheEnd",
                    [] { return Patched(TPeKind::Pe32, kNt + 6, 0xFFFF, 2); }, stNotPE, taUnknown},
        TStatusCase{"MachineMips", [] { return Patched(TPeKind::Pe32, kNt + 4, 0x0166, 2); },
                    stNotSupported, taUnknown},
        // The ARM machines: the width follows from the machine and is checked against the magic.
        TStatusCase{"MachineArm64", [] { return Patched(TPeKind::Pe32Plus, kNt + 4, 0xAA64, 2); },
                    stOk, taWin64},
        TStatusCase{"MachineArm64ECObjectValue",
                    [] { return Patched(TPeKind::Pe32Plus, kNt + 4, 0xA641, 2); }, stOk, taWin64},
        TStatusCase{"MachineArmThumb2", [] { return Patched(TPeKind::Pe32, kNt + 4, 0x01C4, 2); },
                    stOk, taWin32},
        TStatusCase{"Arm64WithPe32Header",
                    [] { return Patched(TPeKind::Pe32, kNt + 4, 0xAA64, 2); }, stNotPE, taUnknown},
        TStatusCase{"ArmThumb2WithPe32PlusHeader",
                    [] { return Patched(TPeKind::Pe32Plus, kNt + 4, 0x01C4, 2); }, stNotPE,
                    taUnknown},
        TStatusCase{"MachineItanium", [] { return Patched(TPeKind::Pe32Plus, kNt + 4, 0x0200, 2); },
                    stNotSupported, taUnknown},
        // The machine decides the layout; an optional header of the other one is damage.
        TStatusCase{"I386WithPe32PlusHeader",
                    [] { return Patched(TPeKind::Pe32Plus, kNt + 4, 0x014C, 2); }, stNotPE,
                    taUnknown},
        TStatusCase{"Amd64WithPe32Header",
                    [] { return Patched(TPeKind::Pe32, kNt + 4, 0x8664, 2); }, stNotPE, taUnknown},
        TStatusCase{"MagicOfNoLayout", [] { return Patched(TPeKind::Pe32, kNt + 24, 0x107, 2); },
                    stNotPE, taUnknown}),
    [](const auto& Info) { return Info.param.Title; });

// The failure text has to name both values that disagree, the magic and the machine, and the
// layout that the machine calls for. Both directions are tried, because each has its own pair of
// values.
TEST(PeImageOpenTest, MagicThatContradictsTheMachineIsADamagedHeader) {
  const TTempFile Amd64(Patched(TPeKind::Pe32, kNt + 4, 0x8664, 2));
  EXPECT_EQ(DescribeOpenFailure(*CreatePeImageForFile(Amd64.Name())),
            u"damaged header: the optional header's magic 0x010B (PE32) contradicts the machine "
            u"0x8664, whose images are PE32+");
  const TTempFile I386(Patched(TPeKind::Pe32Plus, kNt + 4, 0x014C, 2));
  EXPECT_EQ(DescribeOpenFailure(*CreatePeImageForFile(I386.Name())),
            u"damaged header: the optional header's magic 0x020B (PE32+) contradicts the machine "
            u"0x014C, whose images are PE32");
  // Without a PE header there is no machine or magic to quote, so the text stays general.
  const TTempFile Text(std::vector<std::uint8_t>(300, 'x'));
  EXPECT_EQ(DescribeOpenFailure(*CreatePeImageForFile(Text.Name())), u"not a PE image");
}

// Tells two failures apart: a path that names nothing is stNotFound, while an existing folder is
// stError because the system refuses to open it as a file.
TEST(PeImageOpenTest, MissingFileAndFolderGiveNotFoundAndError) {
  const auto Folder = testing::MakeTempDirectory();
  const auto Missing = CreatePeImageForFile(testing::PathText(Folder / "none.dll"));
  EXPECT_EQ(Missing->Status(), stNotFound);
  const auto Directory = CreatePeImageForFile(testing::PathText(Folder));
  EXPECT_EQ(Directory->Status(), stError);
  std::filesystem::remove_all(Folder);
}

TEST(PeImageOpenTest, OpensUnicodeFileNamesAndNeverWritesTheFile) {
  const auto Bytes = SimpleImage(TPeKind::Pe32);
  // The name is UTF-8 for an accented word, a space and the euro sign. The euro sign, U+20AC, lies
  // outside Latin-1, so a conversion that keeps one byte per character would lose it.
  const TTempFile File(Bytes, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.dll");
  const auto Before = std::filesystem::last_write_time(File.Path());
  {
    // The inner block ends the image's life before the time and size are read again, so a write
    // made while closing would show as well.
    const auto Image = CreatePeImageForFile(File.Name());
    EXPECT_EQ(Image->Status(), stOk);
  }
  EXPECT_EQ(std::filesystem::last_write_time(File.Path()), Before);
  EXPECT_EQ(std::filesystem::file_size(File.Path()), Bytes.size());
}

// SetFileName compares the new name with the one it holds and does nothing when they are equal,
// even if the earlier open failed. To retry a file, a caller has to assign a different name in
// between.
TEST(PeImageOpenTest, SameNameDoesNothingUntilAnotherNameIsAssigned) {
  const auto Folder = testing::MakeTempDirectory();
  const auto Path = Folder / "late.dll";
  const std::u16string Name = testing::PathText(Path);
  TPeImage Image;
  Image.SetFileName(Name);
  EXPECT_EQ(Image.Status(), stNotFound);
  testing::WriteFile(Path, SimpleImage(TPeKind::Pe32));
  Image.SetFileName(Name);  // not retried
  EXPECT_EQ(Image.Status(), stNotFound);
  // The empty name serves as that different name: it resets the status to stNotLoaded, and the
  // next assignment of Name then counts as a change and opens the file.
  Image.SetFileName(u"");
  EXPECT_EQ(Image.Status(), stNotLoaded);
  Image.SetFileName(Name);
  EXPECT_EQ(Image.Status(), stOk);
  Image.SetFileName(u"");  // a mapped file cannot be removed on Windows
  std::filesystem::remove_all(Folder);
}

TEST(PeImageOpenTest, EmptyNameReleasesAnOpenImageWithoutRaising) {
  const TTempFile File(SimpleImage(TPeKind::Pe32Plus));
  TPeImage Image;
  Image.SetFileName(File.Name());
  ASSERT_EQ(Image.Status(), stOk);
  // The list is fetched before the image is released, so the release runs with a list already
  // handed out. Two calls must give the same object, which shows that the list is not made anew
  // for each call.
  TPeExportFuncList* First = &Image.ExportList();
  EXPECT_EQ(First, &Image.ExportList());
  EXPECT_NO_THROW(Image.SetFileName(u""));
  EXPECT_EQ(Image.Status(), stNotLoaded);
  EXPECT_EQ(Image.ImageSectionCount(), 0);
  EXPECT_EQ(Image.MappedAddress(), nullptr);
  // With no image open, a directory lookup yields a zeroed entry and does not fail.
  EXPECT_EQ(Image.GetDirectories(0).VirtualAddress, 0u);
}

// A failed open is an ordinary outcome: it sets the status (and, for a system error only, the
// system's code) and raises nothing; the next open of the same image starts afresh.
TEST(PeImageOpenTest, FailedOpensSetTheStatusAndOnlySystemCodes) {
  const TTempFile Text(std::vector<std::uint8_t>(100, 'x'));
  const TTempFile Itanium(Patched(TPeKind::Pe32Plus, kNt + 4, 0x0200, 2));
  const TTempFile Unnamed(Patched(TPeKind::Pe32Plus, kNt + 4, 0x1234, 2));
  const TTempFile Good(SimpleImage(TPeKind::Pe32));
  // Both paths are derived from the first temporary file's location: a name in its folder that is
  // expected not to exist, and the folder itself.
  const std::u16string Missing = testing::PathText(Text.Path().parent_path() / "gone.dll");
  const std::u16string Folder = testing::PathText(Text.Path().parent_path());
  struct TCase {
    std::u16string Name;
    TPeImageStatus Status;
    std::u16string Why;
  };
  // One image goes through all the cases, so state left by one open would show in the next. The
  // folder, which sets a system code, comes just before the good file, whose open must clear both
  // the code and the failure text.
  TPeImage Image;
  for (const TCase& C :
       {TCase{Text.Name(), stNotPE, u"not a PE image"},
        TCase{Itanium.Name(), stNotSupported, u"unsupported machine 0x0200 (Itanium)"},
        TCase{Unnamed.Name(), stNotSupported, u"unsupported machine 0x1234"},
        TCase{Missing, stNotFound, u"not found"}, TCase{Folder, stError, u"is a folder"},
        TCase{Good.Name(), stOk, u""}}) {
    EXPECT_NO_THROW(Image.SetFileName(C.Name));
    EXPECT_EQ(Image.Status(), C.Status) << platform::Utf16ToUtf8(C.Why);
    EXPECT_EQ(Image.FileName(), C.Name);
    EXPECT_EQ(DescribeOpenFailure(Image), C.Why);
    // A folder fails with the system's own code; no other outcome leaves one.
    EXPECT_EQ(Image.LastError() != 0, C.Status == stError) << platform::Utf16ToUtf8(C.Why);
  }
  Image.SetFileName(u"");
}

TEST(PeImageSectionsTest, NamesAreCutAtZeroAndDecoded) {
  TPeBuilder Builder(TPeKind::Pe32);
  // A section name is a field of eight bytes. "LONGNAME" fills it and leaves no room for a zero,
  // so reading must stop at eight. The third name is UTF-8 and the fourth holds the same text with
  // one byte per letter, which is not valid UTF-8; both must decode alike. Empty and repeated
  // names are allowed.
  for (const char* Name : {".text", "LONGNAME", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9", "", ".text"}) {
    Builder.AppendString(Builder.AddSection(Name), "x");
  }
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  ASSERT_EQ(Image->ImageSectionCount(), 6);
  const std::u16string Expected[] = {u".text",         u"LONGNAME", u"\u00E9t\u00E9",
                                     u"\u00E9t\u00E9", u"",         u".text"};
  for (int I = 0; I < 6; ++I) {
    EXPECT_EQ(Image->GetImageSectionNames(I), Expected[I]) << I;
  }
  EXPECT_EQ(Image->GetImageSectionHeaders(1).VirtualAddress(), 0x101000u);
  // Valid indexes run from 0 to 5 here. The count itself and a negative index must both throw and
  // not read beside the table.
  EXPECT_THROW((void)Image->GetImageSectionNames(6), EListError);
  EXPECT_THROW((void)Image->GetImageSectionHeaders(-1), EListError);
}

// An RVA converts only if some section has bytes for it in the file. "hello" starts .text at
// 0x1000, so Rva + 2 lands on "llo", while 0x1200 is past that section's 0x200 raw bytes.
TEST(PeImageRvaTest, ConvertsThroughTheSectionTableAndStaysInTheFile) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Text = Builder.AddSection(".text", 0x1000);
  const std::uint32_t Rva = Builder.AppendString(Text, "hello");
  const int Tail = Builder.AddSection(".tail", 0x3000);
  Builder.AppendString(Tail, "tail");
  auto Bytes = Builder.Build();
  // Let the last section claim more raw data than the file holds.
  PatchU32(Bytes, Builder.SectionHeaderOffset(Tail) + 16, 0x10000);
  const TTempFile File(Bytes);
  const auto Image = CreatePeImageForFile(File.Name());
  ASSERT_TRUE(Image->StatusOK());
  const TByteReader& Mapped = *Image->MappedAddress();
  ASSERT_TRUE(Image->RvaToVa(Rva).has_value());
  EXPECT_EQ(Mapped.CString(*Image->RvaToVa(Rva)), "hello");
  EXPECT_EQ(Mapped.CString(*Image->RvaToVa(Rva + 2)), "llo");
  EXPECT_FALSE(Image->RvaToVa(0).has_value());
  EXPECT_FALSE(Image->RvaToVa(0x40).has_value());            // inside the headers
  EXPECT_FALSE(Image->RvaToVa(0x1000 + 0x200).has_value());  // past the raw data
  EXPECT_EQ(Mapped.CString(*Image->RvaToVa(0x3000)), "tail");
  // 0x3200 lies within the 0x10000 bytes that the patched header claims for .tail, so only a check
  // against the file's real length can refuse it.
  EXPECT_FALSE(Image->RvaToVa(0x3000 + 0x200).has_value());  // raw data past the end of the file
  EXPECT_FALSE(Image->RvaToVa(0xFFFFFFFF).has_value());
}

// The section listed first has the higher address, so a lookup ordered by address would give other
// answers. The first covers 0x3000 to 0x31FF and the second 0x2000 to 0x37FF. Where both match,
// the first in the table wins; from 0x3200 on, the second answers again.
TEST(PeImageRvaTest, OverlappingSectionsGoToTheFirstInTableOrder) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int First = Builder.AddSection(".first", 0x3000);
  Builder.AppendString(First, "first");
  const int Second = Builder.AddSection(".second", 0x2000);
  std::vector<std::uint8_t> Fill(0x1800, 's');
  Fill[0x1000] = 0;  // a string "ss..." ends at RVA 0x3000
  Builder.Append(Second, Fill);
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  const TByteReader& Mapped = *Image->MappedAddress();
  EXPECT_EQ(Mapped.CString(*Image->RvaToVa(0x3000)), "first");
  EXPECT_EQ(Mapped.U8(*Image->RvaToVa(0x3100)), 0);    // the first section's padding
  EXPECT_EQ(Mapped.U8(*Image->RvaToVa(0x3200)), 's');  // past it: the second section
  EXPECT_EQ(Mapped.U8(*Image->RvaToVa(0x2FFF)), 's');
  EXPECT_EQ(Mapped.U8(*Image->RvaToVa(0x37FF)), 's');
  EXPECT_FALSE(Image->RvaToVa(0x3800).has_value());
}

// RvaToVaEx accepts either a plain RVA or an absolute address from ImageBase up to, but not
// including, ImageBase + SizeOfImage. With base 0x400000, the value 0x400200 becomes RVA 0x200,
// while 0x401000 is the first address outside.
TEST(PeImageRvaTest, RvaToVaExTakesAbsoluteAddressesInsideTheImage) {
  struct TCase {
    TPeKind Kind;
    std::uint64_t ImageBase;
    // This is 32 bits wide, so an address above 4 GiB does not fit: 0x180000200 would be cut to
    // 0x80000200, which must not convert. In the wrapping case 0xFFFFFC00 + 0x1000 becomes 0xC00,
    // and no address is both above the base and below that end.
    std::uint32_t Value;
    bool Converts;
  };
  // The image is 0x1000 bytes long in memory (its SizeOfImage), its one section at RVA 0x200;
  // the file is 0x400 bytes long.
  for (const TCase& C : {
           TCase{TPeKind::Pe32, 0x400000, 0x400200, true},
           TCase{TPeKind::Pe32, 0x400000, 0x200, true},      // a plain RVA
           TCase{TPeKind::Pe32, 0x400000, 0x401000, false},  // past the image's end
           TCase{TPeKind::Pe32Plus, 0x400000, 0x400200, true},
           TCase{TPeKind::Pe32Plus, 0x180000000, 0x200, true},
           TCase{TPeKind::Pe32Plus, 0x180000000, 0x80000200, false},
           // Base plus image size passes 2^32: the 32-bit end wraps and nothing converts.
           TCase{TPeKind::Pe32, 0xFFFFFC00, 0xFFFFFE00, false},
           TCase{TPeKind::Pe32, 0xFFFFE000, 0xFFFFE200, true},
       }) {
    TPeBuilder Builder(C.Kind);
    Builder.ImageBase = C.ImageBase;
    Builder.AppendString(Builder.AddSection(".text", 0x200), "x");
    const TTempFile File(Builder.Build());
    const auto Image = CreatePeImageForFile(File.Name());
    // The expected results depend on this size, so the test stops if the builder lays the image
    // out differently.
    ASSERT_EQ(Image->LoadedImage().SizeOfImage, 0x1000u);
    EXPECT_EQ(Image->RvaToVaEx(C.Value).has_value(), C.Converts)
        << std::hex << C.ImageBase << " " << C.Value;
  }
}

TEST(PeImageDirectoriesTest, ReadsTheFixedTableAndNothingWhenClosed) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int Data = Builder.AddSection(".rdata");
  const std::uint32_t Rva = Builder.AppendString(Data, "directory");
  // The size of 10 covers the nine letters of "directory" and the closing zero.
  Builder.SetDirectory(1, Rva, 10);
  Builder.SetDirectory(15, 0x1234, 0x5678);
  // Declares only entries 0 and 1 as present, although the table has room for 16. GetDirectories
  // reads any of the 16 slots regardless, while DirectoryEntryToData keeps to this count.
  Builder.NumberOfRvaAndSizes = 2;
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  EXPECT_EQ(Image->GetDirectories(1).VirtualAddress, Rva);
  EXPECT_EQ(Image->GetDirectories(15).Size, 0x5678u);  // whatever NumberOfRvaAndSizes says
  // The slots run from 0 to 15, so 16 gives a zeroed entry and does not read past the table.
  EXPECT_EQ(Image->GetDirectories(16).VirtualAddress, 0u);
  EXPECT_EQ(Image->DirectoryEntryToData(1), Image->RvaToVa(Rva));
  EXPECT_FALSE(Image->DirectoryEntryToData(0).has_value());
  EXPECT_FALSE(Image->DirectoryEntryToData(15).has_value());  // beyond NumberOfRvaAndSizes
  // Each accessor answers for its own layout only: asked of a PE32 image, the 64-bit header reads
  // as zero.
  EXPECT_EQ(Image->OptionalHeader32().ImageBase(), 0x10000000u);
  EXPECT_EQ(Image->OptionalHeader64().ImageBase(), 0u);  // not a PE32+ image
}

}  // namespace
}  // namespace lintwell::reader
