/*
 * Checks the export queries against DLLs made by a real linker and against files that have nothing
 * to list. The fixture tests compare a 64-bit and a 32-bit build of the same exports, first as
 * collected names and then slot by slot through an opened image. The remaining tests pin down the
 * return values: false for a file that cannot be read as an image, true for an image that has no
 * exports.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Utf8.h"
#include "reader/ExportQueries.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::reader {
namespace {

std::u16string Fixture(const char* Name) {
  return testing::PathText(testing::FixtureDirectory() / Name);
}

// DLLs linked by mingw-w64 from a .def file: named, NONAME, DATA and forwarded exports, and a
// gap at ordinals 4 and 5.
TEST(MingwExportsTest, ListsEverySlotOfThe64BitDll) {
  // Ordinal 3 has no name and 4 and 5 are gaps, so three empty lines stand between "Beta" and
  // "MessageBoxA".
  TStringList List;
  ASSERT_TRUE(CollectExportedNames(Fixture("exports64.dll"), List));
  EXPECT_EQ(List.Text(u"|"), u"Alpha|Beta||||MessageBoxA|MessageBoxW|Counter|Sleepy|");
}

TEST(MingwExportsTest, LeavesDataOutOfThe32BitDllButKeepsItsForwarder) {
  // "Counter" is the one line fewer than in the 64-bit listing. "Sleepy" stays, since a forwarder
  // is not a variable.
  TStringList List;
  ASSERT_TRUE(CollectExportedNames(Fixture("exports32.dll"), List));
  EXPECT_EQ(List.Text(u"|"), u"Alpha|Beta||||MessageBoxA|MessageBoxW|Sleepy|");
}

TEST(MingwExportsTest, FindsForwardersAndOrdinalsInBothBuilds) {
  for (const char* Dll : {"exports64.dll", "exports32.dll"}) {
    std::u16string Forwarded;
    EXPECT_TRUE(FindExportForward(Fixture(Dll), u"Sleepy", Forwarded)) << Dll;
    EXPECT_EQ(Forwarded, u"KERNEL32.Sleep");
    // "MessageBoxA" answers to this name once its last letter is stripped, but it is no forwarder.
    EXPECT_FALSE(FindExportForward(Fixture(Dll), u"MessageBox", Forwarded)) << Dll;
    const auto Image = CreatePeImageForFile(Fixture(Dll));
    const TPeExportFuncList& List = Image->ExportList();
    // Nine in both builds: the 32-bit list still holds "Counter", and leaving it out is the work
    // of CollectExportedNames.
    ASSERT_EQ(List.Count(), 9) << Dll;
    EXPECT_EQ(List.GetItemFromOrdinal(6)->Name(), u"MessageBoxA");
    EXPECT_EQ(List.GetItemFromOrdinal(3)->Name(), u"");  // NONAME
    // The names of ordinals 3 and 4 are both empty, so the address is what tells an unnamed export
    // from a gap.
    EXPECT_NE(List.GetItemFromOrdinal(3)->Address(), 0u);
    EXPECT_EQ(List.GetItemFromOrdinal(4)->Address(), 0u);  // gap
    EXPECT_EQ(List.GetItemFromOrdinal(10), nullptr);
  }
}

TEST(ExportQueriesTest, FilesThatAreNotUsableImagesGiveEmptyAnswers) {
  const testing::TTempFile Text(std::vector<std::uint8_t>(500, 'x'));
  TStringList List;
  List.Add(u"before");
  EXPECT_FALSE(CollectExportedNames(Text.Name(), List));
  // A missing file gets the same answer as one that is no image, without an error.
  EXPECT_FALSE(CollectExportedNames(Text.Name() + u".missing", List));
  EXPECT_EQ(List.Text(u"|"), u"before|");
  std::u16string Forwarded = u"stale";
  EXPECT_FALSE(FindExportForward(Text.Name(), u"x", Forwarded));
  EXPECT_EQ(Forwarded, u"");
}

TEST(ExportQueriesTest, ImageWithoutExportDirectoryListsNothing) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  Builder.AppendString(Builder.AddSection(".text"), "x");
  const testing::TTempFile File(Builder.Build());
  TStringList List;
  EXPECT_TRUE(CollectExportedNames(File.Name(), List));
  EXPECT_EQ(List.Count(), 0);
  std::u16string Forwarded;
  // With no slots at all, even the empty name finds nothing.
  EXPECT_FALSE(FindExportForward(File.Name(), u"", Forwarded));
}

}  // namespace
}  // namespace lintwell::reader
