/*
 * Checks that SnapshotTable makes a copy of a listing table that reads exactly like the table
 * itself. Each test inspects a DLL, turns the inspection into a table with TableOf, copies it and
 * hands both to ExpectSameTable, once for exports and once for imports. One DLL is built here to
 * hold awkward rows; the other is a real one, used only where it is installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/ListingTable.h"
#include "platform/Utf8.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "viewer/TableSnapshot.h"

namespace lintwell::viewer {
namespace {

using testing::TImportFunction;
using testing::TPeBuilder;
using testing::TPeKind;

// Every column, cell, number and unlisted mark of Copy is Table's.
void ExpectSameTable(const inspect::TListingTable& Table, const inspect::TListingTable& Copy) {
  // These counts bound the loops below, so a mismatch must end the comparison before a row or
  // column that Copy lacks is read.
  ASSERT_EQ(Copy.RowCount(), Table.RowCount());
  ASSERT_EQ(Copy.Columns().size(), Table.Columns().size());
  for (std::size_t Column = 0; Column < Table.Columns().size(); ++Column) {
    EXPECT_EQ(Copy.Columns()[Column].Column, Table.Columns()[Column].Column);
    EXPECT_EQ(Copy.Columns()[Column].Title, Table.Columns()[Column].Title);
    EXPECT_EQ(Copy.Columns()[Column].Numeric, Table.Columns()[Column].Numeric);
    EXPECT_EQ(Copy.Columns()[Column].Filtered, Table.Columns()[Column].Filtered);
  }
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    EXPECT_EQ(Copy.Unlisted(Row), Table.Unlisted(Row)) << Row;
    for (std::size_t Column = 0; Column < Table.Columns().size(); ++Column) {
      // ASSERT leaves this function at the first wrong cell, so a broken copy of a large table
      // does not print a failure for each cell.
      ASSERT_EQ(Copy.Cell(Row, Column), Table.Cell(Row, Column)) << Row << ", " << Column;
      ASSERT_EQ(Copy.Number(Row, Column), Table.Number(Row, Column)) << Row << ", " << Column;
    }
  }
}

// Builds the table by the ordinary route from a file. The outcome is checked with EXPECT because
// ASSERT works only in functions that return void, and it is checked before Listing is moved into
// the table.
std::shared_ptr<const inspect::TListingTable> TableOf(const std::u16string& File,
                                                      inspect::TInspectMode Mode) {
  auto Listing = std::make_shared<const inspect::TInspection>(inspect::Inspect(File, Mode));
  EXPECT_EQ(Listing->Outcome, inspect::TInspectionOutcome::ioListed) << int(Mode);
  return inspect::MakeListingTable(std::move(Listing), Mode);
}

// Long texts that several rows share (a forwarder, a library) and short ones, a 32-bit image's
// data export that the list leaves out, a slot without a name, a mangled name's signature, and
// imports by name and by ordinal: the copy reads as the table does.
TEST(TableSnapshotTest, CopiesEveryCellNumberAndUnlistedRow) {
  // Two export slots forward to this text, so the copy meets the same long string in more than one
  // row.
  const std::string LongTarget =
      "SOMELIBRARY.AFunctionWhoseNameIsLongerThanAnyShortTextTheCopyStoresWhereItComes";
  TPeBuilder Builder(TPeKind::Pe32);
  // The section's kind separates code from data: slots at 0x1000, 0x1010 and 0x1020 point into
  // this code section, while "Counter" points to 0x2000 in .data and so is the data export. Slot
  // 4, at 0x1010, gets no name.
  const int Code = Builder.AddSection(".text", 0x1000);
  Builder.SetCharacteristics(Code, testing::kCodeSection);
  Builder.Append(Code, std::vector<std::uint8_t>(0x40, 0xC3));
  Builder.Append(Builder.AddSection(".data", 0x2000), std::vector<std::uint8_t>(16, 0));
  testing::AddExports(Builder, Builder.AddSection(".edata", 0x3000),
                      {1,
                       {{0x1000}, {0, LongTarget}, {0, LongTarget}, {0x2000}, {0x1010}, {0x1020}},
                       {{"Plain", 0},
                        {"ForwardedOnce", 1},
                        {"ForwardedTwice", 2},
                        {"Counter", 3},
                        {"?Foo@Bar@@QAEXXZ", 5}}});
  // 74 characters long, and shared by the two functions imported by name from this library.
  const std::string LongLibrary = std::string(70, 'l') + ".dll";
  testing::AddImports(
      Builder, Builder.AddSection(".idata", 0x4000),
      {{LongLibrary, {TImportFunction::ByName("First", 1), TImportFunction::ByName("Second")}},
       {"nowhere.dll", {TImportFunction::ByOrdinal(7, false)}}});
  const testing::TTempFile File(Builder.Build(), "snapshot.dll");

  for (const inspect::TInspectMode Mode :
       {inspect::TInspectMode::imExports, inspect::TInspectMode::imImports}) {
    SCOPED_TRACE(int(Mode));
    const std::shared_ptr<const inspect::TListingTable> Table = TableOf(File.Name(), Mode);
    ASSERT_TRUE(Table);
    ASSERT_GE(Table->RowCount(), 3u);
    // Makes sure that the sample holds at least one unlisted row in each mode; otherwise comparing
    // those marks would prove little.
    bool AnyUnlisted = false;
    for (std::size_t Row = 0; Row < Table->RowCount(); ++Row) AnyUnlisted |= Table->Unlisted(Row);
    EXPECT_TRUE(AnyUnlisted);  // the data export; the import by ordinal nothing names
    // The snapshot is a temporary that lives until the end of this statement, so the reference
    // passed on stays valid throughout the comparison.
    ExpectSameTable(*Table, *SnapshotTable(*Table));
  }
}

// A real DLL's long signatures and many rows, both modes.
TEST(TableSnapshotTest, CopiesARealDllsTables) {
  const std::filesystem::path Dll = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/msvcp140.dll";
  // GTEST_SKIP returns from the test, so a machine without this Wine DLL reports a skip and not a
  // failure.
  if (!std::filesystem::exists(Dll)) GTEST_SKIP() << "no " << Dll;
  for (const inspect::TInspectMode Mode :
       {inspect::TInspectMode::imExports, inspect::TInspectMode::imImports}) {
    SCOPED_TRACE(int(Mode));
    const auto Table = TableOf(platform::Utf8ToUtf16(Dll.string()), Mode);
    ASSERT_TRUE(Table);
    ExpectSameTable(*Table, *SnapshotTable(*Table));
  }
}

}  // namespace
}  // namespace lintwell::viewer
