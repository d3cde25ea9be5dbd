/*
 * Checks the one-line description of a PE image and the grouping of digits in large numbers. An
 * image case is a row of header values with the text expected from them: ImageOf builds the bytes,
 * a temporary file carries them to the reader, ReadFileFacts takes the facts from the opened image
 * and FactsText puts them into words. Bytes that are no PE image go through the same reader to
 * show that they give no facts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "inspect/FileFacts.h"
#include "reader/PeImage.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace lintwell::inspect {
namespace {

constexpr std::uint64_t kNt = testing::TPeBuilder::kNtOffset;
// The optional header follows the 4-byte signature and the 20-byte file header.
constexpr std::uint64_t kOptional = kNt + 24;

// An image of Kind with the header fields given (the builder writes a DLL with no subsystem and
// no time stamp), importing from Libraries.
struct TImageCase {
  const char* What;
  testing::TPeKind Kind;
  std::uint16_t Characteristics;
  std::uint16_t Subsystem;
  std::uint16_t DllCharacteristics;
  std::uint32_t TimeDateStamp;
  std::vector<std::string> Libraries;
  bool ClrHeader;
  // How many data directories the header counts: 14 covers the indexes 0 to 13, which leaves out
  // the CLR header at index 14.
  std::uint32_t Directories;
  std::u16string Facts;
};

// Imports and directories go in through the builder, which lays them out; the plain header fields
// are written over the finished bytes. The offsets 68 and 70 in the optional header hold for both
// kinds, since the 64-bit form drops one 4-byte field and widens the image base by 4.
std::vector<std::uint8_t> ImageOf(const TImageCase& Case) {
  testing::TPeBuilder Builder(Case.Kind);
  Builder.NumberOfRvaAndSizes = Case.Directories;
  const int Section = Builder.AddSection(".rdata");
  if (!Case.Libraries.empty()) {
    std::vector<testing::TImportLibrary> Libraries;
    for (const std::string& Name : Case.Libraries) {
      Libraries.push_back({Name, {testing::TImportFunction::ByName("Entry")}});
    }
    testing::AddImports(Builder, Section, Libraries);
  }
  // Just the first field of the CLR header is written, its own size of 72 bytes; with the
  // directory entry that is enough for the image to count as managed.
  if (Case.ClrHeader) Builder.SetDirectory(14, Builder.AppendU32(Section, 72), 72);
  std::vector<std::uint8_t> Bytes = Builder.Build();
  testing::PatchU16(Bytes, kNt + 22, Case.Characteristics);
  testing::PatchU32(Bytes, kNt + 8, Case.TimeDateStamp);
  testing::PatchU16(Bytes, kOptional + 68, Case.Subsystem);
  testing::PatchU16(Bytes, kOptional + 70, Case.DllCharacteristics);
  return Bytes;
}

TEST(FileFactsTest, TellMachineKindSubsystemLinkTimeAndManagedCode) {
  using testing::TPeKind;
  // 0x0002 marks an executable image and 0x0100 a 32-bit machine; the 0x2000 added in kDll marks a
  // DLL.
  constexpr std::uint16_t kExe = 0x0102;
  constexpr std::uint16_t kDll = 0x2102;
  // Subsystem 0 and time stamp 0 add no text. Link times are cut to the minute, so 86400 + 59
  // seconds shows as 00:00 on the second day. With subsystem 1, an import from NTOSKRNL.EXE or
  // from a .sys file makes the image a driver, and so does the flag 0x2000 without imports;
  // ntdll.dll alone does not.
  const TImageCase Cases[] = {
      {"a DLL with nothing else set",
       TPeKind::Pe32Plus,
       kDll,
       0,
       0,
       0,
       {},
       false,
       16,
       u"x64 (64-bit) DLL"},
      {"a program",
       TPeKind::Pe32,
       kExe,
       2,
       0,
       1700000000,
       {},
       false,
       16,
       u"x86 (32-bit) EXE \u00B7 Windows GUI \u00B7 linked 2023-11-14 22:13 UTC"},
      {"a console DLL at the start of the epoch's second day",
       TPeKind::Pe32Plus,
       kDll,
       3,
       0,
       86400 + 59,
       {},
       false,
       16,
       u"x64 (64-bit) DLL \u00B7 Windows console \u00B7 linked 1970-01-02 00:00 UTC"},
      {"a native program imports from ntdll.dll only",
       TPeKind::Pe32Plus,
       kExe,
       1,
       0,
       0,
       {"ntdll.dll"},
       false,
       16,
       u"x64 (64-bit) EXE \u00B7 native"},
      {"a kernel driver imports from the kernel",
       TPeKind::Pe32Plus,
       kExe,
       1,
       0,
       0,
       {"ntdll.dll", "NTOSKRNL.EXE"},
       false,
       16,
       u"x64 (64-bit) driver \u00B7 native"},
      {"a driver importing from another driver",
       TPeKind::Pe32,
       kExe,
       1,
       0,
       0,
       {"ndis.sys"},
       false,
       16,
       u"x86 (32-bit) driver \u00B7 native"},
      {"a WDM driver, whatever it imports",
       TPeKind::Pe32Plus,
       kDll,
       1,
       0x2000,
       0,
       {},
       false,
       16,
       u"x64 (64-bit) driver \u00B7 native"},
      {"an EFI runtime driver",
       TPeKind::Pe32Plus,
       kExe,
       12,
       0,
       0,
       {},
       false,
       16,
       u"x64 (64-bit) driver \u00B7 EFI runtime driver"},
      {"a subsystem without a name",
       TPeKind::Pe32,
       kExe,
       99,
       0,
       0,
       {},
       false,
       16,
       u"x86 (32-bit) EXE \u00B7 subsystem 99"},
      {"managed code",
       TPeKind::Pe32,
       kDll,
       3,
       0,
       0,
       {},
       true,
       16,
       u"x86 (32-bit) DLL \u00B7 Windows console \u00B7 managed (.NET)"},
      {"a CLR header past the directories the header counts",
       TPeKind::Pe32,
       kDll,
       3,
       0,
       0,
       {},
       true,
       14,
       u"x86 (32-bit) DLL \u00B7 Windows console"},
  };
  for (const TImageCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const testing::TTempFile File(ImageOf(Case));
    const std::unique_ptr<reader::TPeImage> Image = reader::CreatePeImageForFile(File.Name());
    const std::optional<TFileFacts> Facts = ReadFileFacts(*Image);
    // Has to stop the test on failure, since the next line reads through the optional.
    ASSERT_TRUE(Facts);
    EXPECT_EQ(FactsText(*Facts), Case.Facts);
  }

  // A file that is no PE image has no facts.
  const testing::TTempFile Text(std::vector<std::uint8_t>(300, 'x'), "notes.txt");
  // The reader still returns an image object for such a file, so it is the empty optional, not a
  // null pointer, that tells there are no facts.
  EXPECT_FALSE(ReadFileFacts(*reader::CreatePeImageForFile(Text.Name())));
}

// The cases sit where a comma first appears or a type runs out: 999 and 1000, a value that needs
// more than 32 bits, and the largest 64-bit one, whose first group has two digits.
TEST(FileFactsTest, SizesAreGroupedInThrees) {
  const std::pair<std::uint64_t, std::u16string> Cases[] = {
      {0, u"0"},
      {999, u"999"},
      {1000, u"1,000"},
      {1234567, u"1,234,567"},
      {(std::uint64_t{1} << 32) + 16, u"4,294,967,312"},
      {~std::uint64_t{0}, u"18,446,744,073,709,551,615"}};
  for (const auto& [Value, Text] : Cases) EXPECT_EQ(GroupedNumber(Value), Text);
}

}  // namespace
}  // namespace lintwell::inspect
