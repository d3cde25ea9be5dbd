/*
 * Checks the tables made from export listings, import listings and load checks, and the sorting,
 * filtering and text output built on them. The listing tests write a small PE image to a temporary
 * file, inspect it, pass the result to MakeListingTable and compare its cells with rows written
 * out by hand. The dependency test fills a TLoadCheck in memory instead. Sorting, filtering and
 * TSV or CSV output run mostly on tables of given cells, so that ties, empty cells and special
 * characters can be placed exactly. TTableOrder holds the sort and the filter, and maps shown
 * positions back to table rows.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/ListingTable.h"
#include "inspect/SignatureStore.h"
#include "inspect/TableCells.h"
#include "names/Signature.h"
#include "platform/Utf8.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "viewer/RowsTable.h"

namespace lintwell::inspect {
namespace {

using testing::AddExports;
using testing::AddImports;
using testing::TImportFunction;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;
using TRowCells = std::vector<std::u16string>;

// Functions in a code section, one variable in a data section, names of each scheme, a
// forwarder and a gap.
std::vector<std::uint8_t> ExportImage(TPeKind Kind) {
  // Slot i gets ordinal 1 + i, and the number beside a name is its slot. The bare {0} in slot 5 is
  // the gap, ordinal 6. The tests below depend on these positions, so a slot added or moved
  // changes their expected rows.
  TPeBuilder Builder(Kind);
  const int Code = Builder.AddSection(".text", 0x1000);
  Builder.SetCharacteristics(Code, testing::kCodeSection);
  // 0x40 bytes cover RVAs 0x1000 to 0x103F, so the four function slots up to 0x1030 point into
  // this section.
  Builder.Append(Code, std::vector<std::uint8_t>(0x40, 0xC3));
  Builder.Append(Builder.AddSection(".data", 0x2000), std::vector<std::uint8_t>(16, 0));
  AddExports(Builder, Builder.AddSection(".edata", 0x3000),
             {1,
              {{0x1000}, {0x1010}, {0x1020}, {0x1030}, {0, "KERNEL32.Sleep"}, {0}, {0x2000}},
              {{"Plain", 0},
               {"?Foo@Bar@@QAEXXZ", 1},
               {"_Z3fooi", 2},
               {"@Unit@Proc$qqrv", 3},
               {"Sleepy", 4},
               {"Counter", 6}}});
  return Builder.Build();
}

std::shared_ptr<const TInspection> Listed(const std::u16string& File, TInspectMode Mode,
                                          bool Unmangle = true) {
  // With Unmangle false the listing keeps names as the image stores them, which the export test
  // uses to compare both forms.
  TRunOptions Options;
  Options.SetResolveMangledNames(Unmangle);
  return std::make_shared<const TInspection>(Inspect(File, Mode, Options));
}

// Takes the row width from the table's own columns, so one comparison with the expected rows also
// catches a missing or extra column.
std::vector<TRowCells> AllCells(const TListingTable& Table) {
  std::vector<TRowCells> Rows;
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) {
    TRowCells Cells;
    for (std::size_t C = 0; C < Table.Columns().size(); ++C) Cells.push_back(Table.Cell(Row, C));
    Rows.push_back(Cells);
  }
  return Rows;
}

std::vector<std::u16string> Titles(const TListingTable& Table) {
  std::vector<std::u16string> Out;
  for (const TColumnInfo& Info : Table.Columns()) Out.emplace_back(Info.Title);
  return Out;
}

std::vector<bool> UnlistedFlags(const TListingTable& Table) {
  std::vector<bool> Out;
  for (std::size_t Row = 0; Row < Table.RowCount(); ++Row) Out.push_back(Table.Unlisted(Row));
  return Out;
}

// "0x" and eight digits make 10 characters for any 32-bit value, so Text + 10 ends just before the
// terminating zero. 0x1010 gives "0x00001010".
std::u16string RvaCell(std::uint32_t Rva) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%08X", Rva);
  return std::u16string(Text, Text + 10);
}

// Computed rather than written out, so the row checks show that the tables carry this text
// unchanged. Its content is checked separately in the export test.
const std::u16string kFooSignature =
    names::SignatureOf(u"?Foo@Bar@@QAEXXZ", names::TNameMangling::nmMicrosoft);

// Listed rows run by shown name without regard to case, the nameless gap first: "foo" comes before
// "Plain". Counter would stand between "Bar::Foo" and "foo" by that order, but it is left out of
// the listing and so comes last.
TEST(ListingTableTest, ExportRowsInTheListingsOrderThenTheDataItLeftOut) {
  const TTempFile File(ExportImage(TPeKind::Pe32));
  const auto Listing = Listed(File.Name(), TInspectMode::imExports);
  const auto Table = MakeListingTable(Listing, TInspectMode::imExports);
  EXPECT_EQ(Titles(*Table),
            (std::vector<std::u16string>{u"Ordinal", u"Name", u"Signature", u"RVA", u"Hint",
                                         u"Forwarder", u"Kind", u"Scheme", u"Stored Name"}));
  // The forwarder's slot holds the RVA of its string.
  const std::uint32_t ForwarderRva = Listing->Entries[4].Export()->Address();
  // Hint is the position in the image's name list, not the slot: Counter sits in slot 6, which
  // makes its ordinal 7, but it is the sixth name, so its hint is 5. The forwarder's RVA depends
  // on where the builder puts the string, so it is taken from the listing.
  const std::vector<TRowCells> Expected = {
      {u"6", u"", u"", u"", u"", u"", u"function", u"", u""},
      {u"2", u"Bar::Foo", kFooSignature, u"0x00001010", u"1", u"", u"function", u"microsoft",
       u"?Foo@Bar@@QAEXXZ"},
      {u"3", u"foo", u"foo(int)", u"0x00001020", u"2", u"", u"function", u"itanium", u"_Z3fooi"},
      {u"1", u"Plain", u"", u"0x00001000", u"0", u"", u"function", u"", u"Plain"},
      // The name without the listing's forwarder note: the note has its own column.
      {u"5", u"Sleepy", u"", RvaCell(ForwarderRva), u"4", u"KERNEL32.Sleep", u"function", u"",
       u"Sleepy"},
      {u"4", u"Unit.Proc", u"", u"0x00001030", u"3", u"", u"function", u"borland",
       u"@Unit@Proc$qqrv"},
      // A 32-bit image's exported data, left out of the listing.
      {u"7", u"Counter", u"", u"0x00002000", u"5", u"", u"data", u"", u"Counter"}};
  EXPECT_EQ(AllCells(*Table), Expected);
  EXPECT_EQ(UnlistedFlags(*Table),
            (std::vector<bool>{false, false, false, false, false, false, true}));
  // The listing joins name and forwarder into one text, which the table splits over its Name and
  // Forwarder columns.
  EXPECT_EQ(Listing->Entries[4].Text(), u"Sleepy (Forward --> KERNEL32.Sleep)");
  // Without these two checks, a signature that came out empty would match an equally empty cell
  // and the row comparison would still pass.
  EXPECT_NE(kFooSignature, u"");
  EXPECT_NE(kFooSignature.find(u"Bar::Foo("), std::u16string::npos);
  // Numbers as numbers; none where the cell is empty.
  EXPECT_EQ(Table->Number(4, 3), ForwarderRva);
  EXPECT_EQ(Table->Number(1, 0), 2u);
  // Row 0 is the gap: its RVA and hint are unknown, which must stay distinct from the number 0.
  EXPECT_EQ(Table->Number(0, 3), std::nullopt);
  EXPECT_EQ(Table->Number(0, 4), std::nullopt);
  // The Name column is not numeric, so it gives no number even for a filled cell.
  EXPECT_EQ(Table->Number(1, 1), std::nullopt);

  // Names as stored when the listing leaves them mangled; scheme and signature are the same.
  const auto Stored = MakeListingTable(Listed(File.Name(), TInspectMode::imExports, false),
                                       TInspectMode::imExports);
  // The signature and scheme are checked only inside the if below, so this flag makes the test
  // fail when the row is absent instead of passing with nothing checked.
  bool SawMicrosoft = false;
  for (const TRowCells& Row : AllCells(*Stored)) {
    // Column 1 is the shown name and column 8 the stored one. They also agree for the gap, where
    // both are empty.
    EXPECT_EQ(Row[1], Row[8]);
    if (Row[8] == u"?Foo@Bar@@QAEXXZ") {
      SawMicrosoft = true;
      EXPECT_EQ(Row[2], kFooSignature);
      EXPECT_EQ(Row[7], u"microsoft");
    }
  }
  EXPECT_TRUE(SawMicrosoft);

  // A 64-bit listing shows its data: no row is left out.
  const TTempFile File64(ExportImage(TPeKind::Pe32Plus));
  const auto Table64 =
      MakeListingTable(Listed(File64.Name(), TInspectMode::imExports), TInspectMode::imExports);
  // One row per slot, the gap included. ASSERT stops the test here on a wrong count, since the
  // loop below would otherwise ask for rows that do not exist.
  ASSERT_EQ(Table64->RowCount(), 7u);
  for (std::size_t Row = 0; Row < 7; ++Row) EXPECT_FALSE(Table64->Unlisted(Row));
}

TEST(ListingTableTest, ImportRowsIncludeOrdinalsNoLibraryNamed) {
  // The export image beside the importer names its ordinal 1; its ordinal 9 does not exist.
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".idata");
  // Ordinal 1 is slot 0 of exports.dll, named "Plain". Ordinal 9 would be slot 8, past the seven
  // slots that ExportImage makes.
  AddImports(
      Builder, Section,
      {{"KERNEL32.dll",
        {TImportFunction::ByName("ExitProcess", 5), TImportFunction::ByName("?Foo@Bar@@QAEXXZ")}},
       {"exports.dll",
        {TImportFunction::ByOrdinal(1, false), TImportFunction::ByOrdinal(9, false)}},
       {"gdi32.dll", {TImportFunction::ByName("TextOutW", 3)}}});
  testing::AddDelayImports(Builder, Section,
                           {{"USER32.dll", {TImportFunction::ByName("MessageBoxW", 2)}}});
  // This entry is what makes the Kind of both KERNEL32.dll imports "bound", while exports.dll and
  // gdi32.dll stay "import".
  testing::AddBoundImports(Builder, Section, {"KERNEL32.dll"});
  const TTempFile File(Builder.Build(), "importer.exe");
  // Has to be written before Listed runs, because the name for ordinal 1 is read from this file in
  // the importer's own folder.
  testing::WriteFile(File.Path().parent_path() / "exports.dll", ExportImage(TPeKind::Pe32));
  const auto Table =
      MakeListingTable(Listed(File.Name(), TInspectMode::imImports), TInspectMode::imImports);
  EXPECT_EQ(Titles(*Table),
            (std::vector<std::u16string>{u"Library", u"Name", u"Signature", u"Ordinal", u"Hint",
                                         u"Kind", u"Named from Library"}));
  // Capitals sort before small letters among the libraries here, so USER32.dll precedes
  // exports.dll. The import made without a hint shows "0", while imports by ordinal have an empty
  // hint cell.
  const std::vector<TRowCells> Expected = {
      {u"KERNEL32.dll", u"Bar::Foo", kFooSignature, u"", u"0", u"bound", u"no"},
      {u"KERNEL32.dll", u"ExitProcess", u"", u"", u"5", u"bound", u"no"},
      {u"USER32.dll", u"MessageBoxW", u"", u"", u"2", u"delay", u"no"},
      {u"exports.dll", u"Plain", u"", u"1", u"", u"import", u"yes"},
      {u"gdi32.dll", u"TextOutW", u"", u"", u"3", u"import", u"no"},
      // An import by ordinal that no library named: no line of the listing, no name.
      {u"exports.dll", u"", u"", u"9", u"", u"import", u"no"}};
  EXPECT_EQ(AllCells(*Table), Expected);
  EXPECT_EQ(UnlistedFlags(*Table), (std::vector<bool>{false, false, false, false, false, true}));
  // Row 3 is the import by ordinal that exports.dll named: it keeps its ordinal as a number beside
  // the name found, and has no hint.
  EXPECT_EQ(Table->Number(3, 3), 1u);
  EXPECT_EQ(Table->Number(3, 4), std::nullopt);
  EXPECT_EQ(Table->Number(1, 4), 5u);
}

// The columns stay even when the file is not a PE image, so a caller can still lay out the
// headings of an empty table.
TEST(ListingTableTest, AFileNotListedGivesNoRows) {
  const TTempFile File(std::vector<std::uint8_t>(300, 'x'));
  for (const TInspectMode Mode : {TInspectMode::imExports, TInspectMode::imImports}) {
    const auto Table = MakeListingTable(Listed(File.Name(), Mode), Mode);
    EXPECT_EQ(Table->RowCount(), 0u);
    EXPECT_FALSE(Table->Columns().empty());
  }
  EXPECT_EQ(MakeDependencyTable(std::make_shared<const TLoadCheck>())->RowCount(), 0u);
}

// No file is read: the paths are only text, and each module or missing import is shaped to bring
// out one wording of the table.
TEST(ListingTableTest, DependencyRowsAreModulesThenUnresolvedImports) {
  auto Check = std::make_shared<TLoadCheck>();
  Check->Checked = true;
  const auto Module = [](std::u16string Library, std::u16string Path, TModuleVia Via) {
    TLoadModule Made;
    Made.Library = std::move(Library);
    Made.Path = std::move(Path);
    Made.Via = Via;
    return Made;
  };
  // The checked program stands first, and the assignments below address modules by index, so a
  // module inserted here shifts them. GONE.dll has an empty path: its Via and Kind cells come out
  // empty although its Via field is set.
  Check->Modules = {
      Module(u"app.exe", u"/w/app.exe", TModuleVia::mvApplication),
      Module(u"KERNEL32.dll", u"/sys/kernel32.dll", TModuleVia::mvSystem),
      Module(u"api-ms-win-crt-runtime-l1-1-0.dll", u"/sys/ucrtbase.dll", TModuleVia::mvSystem),
      Module(u"HELPER.dll", u"/opt/helper.dll", TModuleVia::mvDllPath),
      Module(u"GONE.dll", u"", TModuleVia::mvApplication),
      Module(u"late.dll", u"/w/late.dll", TModuleVia::mvApplication)};
  Check->Modules[2].ApiSet = u"api-ms-win-crt-runtime-l1-1-0";
  Check->Modules[3].Error = u"the file is cut short";
  Check->Modules[5].Delayed = true;
  for (std::size_t I = 0; I < Check->Modules.size(); ++I) {
    // Runs after the loop's modules have their other fields filled in, since the module as it
    // stands is what gets classified. The second argument is true just for the program at index 0.
    Check->Modules[I].Kind = ClassifyModule(Check->Modules[I], I == 0);
  }
  // Importer is a path, and the Module cell shows the library name of the module found at that
  // path: "/opt/helper.dll" appears as "HELPER.dll".
  TMissingImport ByName;
  ByName.Importer = u"/opt/helper.dll";
  ByName.Library = u"KERNEL32.dll";
  ByName.Name = u"NoSuchCall";
  ByName.Reason = TMissingReason::mrExportNotFound;
  TMissingImport ByOrdinal;
  ByOrdinal.Importer = u"/w/app.exe";
  ByOrdinal.Library = u"late.dll";
  // With an ordinal and no name, the function is written as "#12" after the library.
  ByOrdinal.Ordinal = 12;
  ByOrdinal.Reason = TMissingReason::mrExportNotFound;
  ByOrdinal.Delayed = true;
  // No reason is set: the default one must read "library not found". With neither name nor
  // ordinal, the text has no "!" part.
  TMissingImport NoLibrary;
  NoLibrary.Importer = u"/w/app.exe";
  NoLibrary.Library = u"GONE.dll";
  TMissingImport Broken;
  Broken.Importer = u"/elsewhere/other.dll";
  Broken.Library = u"KERNEL32.dll";
  Broken.Name = u"Fwd";
  Broken.Reason = TMissingReason::mrForwarderBroken;
  Broken.Detail = u"NTDLL.Gone: no such export";
  Check->Missing = {ByName, ByOrdinal, NoLibrary, Broken};

  const auto Table = MakeDependencyTable(Check);
  EXPECT_EQ(Titles(*Table),
            (std::vector<std::u16string>{u"Module", u"Found in", u"Via", u"Kind", u"Missing"}));
  const std::vector<TRowCells> Expected = {
      // Where a module was found in the words of the text tree.
      {u"app.exe", u"/w/app.exe", u"beside the program", u"the program's own", u""},
      {u"KERNEL32.dll", u"/sys/kernel32.dll", u"system folder", u"part of Windows", u""},
      {u"api-ms-win-crt-runtime-l1-1-0.dll", u"/sys/ucrtbase.dll",
       u"system folder (API set api-ms-win-crt-runtime-l1-1-0)", u"Universal CRT", u""},
      {u"HELPER.dll", u"/opt/helper.dll", u"--dll-path", u"the program's own",
       u"cannot be read: the file is cut short"},
      {u"GONE.dll", u"not found", u"", u"", u"library not found"},
      {u"late.dll", u"/w/late.dll", u"beside the program, delayed", u"the program's own", u""},
      {u"HELPER.dll", u"/opt/helper.dll", u"", u"", u"KERNEL32.dll!NoSuchCall: export not found"},
      {u"app.exe", u"/w/app.exe", u"", u"", u"late.dll!#12: export not found (delayed)"},
      {u"app.exe", u"/w/app.exe", u"", u"", u"GONE.dll: library not found"},
      // An importer outside the tree is named by its file name.
      {u"other.dll", u"/elsewhere/other.dll", u"", u"",
       u"KERNEL32.dll!Fwd: forwarder broken (NTDLL.Gone: no such export)"}};
  EXPECT_EQ(AllCells(*Table), Expected);
  for (std::size_t Row = 0; Row < Table->RowCount(); ++Row) {
    EXPECT_FALSE(Table->Unlisted(Row));
    EXPECT_EQ(Table->Number(Row, 0), std::nullopt);
  }
}

// Signatures are read once per stored name, and the texts kept stop at the budget: a short name
// may stand for a long declaration.
TEST(ListingTableTest, SignaturesAreSharedAndBounded) {
  const std::u16string Foo = u"_Z3fooi", Bar = u"_Z3bari", Msvc = u"?Foo@Bar@@QAEXXZ",
                       Plain = u"Plain";
  // The budget is 30 characters. "foo(int)" uses 8 of them and leaves 22, less than the Microsoft
  // signature needs.
  TSignatureStore Store(30);
  const std::uint32_t FooAt = Store.Add(Foo, names::TNameMangling::nmItanium);
  EXPECT_EQ(Store.At(FooAt), u"foo(int)");
  // Adding a stored name again returns the same index, so repeated names share one text.
  EXPECT_EQ(Store.Add(Foo, names::TNameMangling::nmItanium), FooAt);
  // Index 0 stands for no signature, which is what a name without a mangling scheme gets.
  EXPECT_EQ(Store.Add(Plain, names::TNameMangling::nmNone), 0u);
  // Makes sure the next check really meets the budget: a signature of 22 characters or fewer would
  // still fit.
  ASSERT_GT(kFooSignature.size(), 30u - 8u);
  EXPECT_EQ(Store.At(Store.Add(Msvc, names::TNameMangling::nmMicrosoft)), u"");
  // "bar(int)" would fit in the 22 characters left, yet it comes back empty: once a text has been
  // refused, a later short one is not kept either. The text kept before stays readable.
  EXPECT_EQ(Store.At(Store.Add(Bar, names::TNameMangling::nmItanium)), u"");
  EXPECT_EQ(Store.At(FooAt), u"foo(int)");
  // Eight characters per name plus a fixed 8 * 2^20: for 1000 names, 8000 + 8388608 = 8396608.
  EXPECT_EQ(SignatureBudget(1000), 8000u + (8u << 20));
}

// A table of given cells: numbers in the numeric columns where the cell is a number.
class TFakeTable final : public TListingTable {
 public:
  TFakeTable(std::vector<TColumnInfo> Columns, std::vector<TRowCells> Rows)
      : FColumns(std::move(Columns)), FRows(std::move(Rows)) {}
  const std::vector<TColumnInfo>& Columns() const override { return FColumns; }
  std::size_t RowCount() const override { return FRows.size(); }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    // Indexes are not checked, so each row given must have a cell for each column.
    return FRows[Row][Column];
  }
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    // An empty cell gives no number rather than 0, so sorting can keep it apart from a real zero.
    if (!FColumns[Column].Numeric || FRows[Row][Column].empty()) return std::nullopt;
    std::uint64_t Value = 0;
    // Expects decimal digits and nothing else: "10" becomes 1, then 1 * 10 + 0.
    for (const char16_t C : FRows[Row][Column]) Value = Value * 10 + (C - u'0');
    return Value;
  }
  bool Unlisted(std::size_t) const override { return false; }

 private:
  std::vector<TColumnInfo> FColumns;
  std::vector<TRowCells> FRows;
};

std::shared_ptr<const TListingTable> SortingTable() {
  // The two flags of a column say whether it is numeric and whether the filter searches it. The
  // rows hold two equal ordinals, an empty ordinal, two empty names, and "Alpha" beside "alpha",
  // so each sort below has ties to settle.
  return std::make_shared<TFakeTable>(
      std::vector<TColumnInfo>{{TTableColumn::tcOrdinal, u"Ordinal", true, false},
                               {TTableColumn::tcName, u"Name", false, true},
                               {TTableColumn::tcKind, u"Kind", false, false}},
      std::vector<TRowCells>{{u"10", u"beta", u"function"},
                             {u"9", u"Alpha", u"data"},
                             {u"", u"", u"function"},
                             {u"100", u"alpha", u"function"},
                             {u"9", u"Gamma", u"data"},
                             {u"2", u"", u"function"}});
}

// Returns table row indexes in shown order. Count is the number of rows left by the filter, not
// the size of the table.
std::vector<std::size_t> ShownRows(const TTableOrder& Order) {
  std::vector<std::size_t> Rows;
  for (std::size_t I = 0; I < Order.Count(); ++I) Rows.push_back(Order.RowAt(I));
  return Rows;
}

TEST(ListingTableTest, SortsNumbersAsNumbersTextCaseBlindTiesInTableOrder) {
  struct TCase {
    std::size_t Column;
    bool Ascending;
    std::vector<std::size_t> Rows;
  };
  // Rows lists the table rows expected from top to bottom. In the Kind column the "data" rows 1
  // and 4 lead when ascending and the four "function" rows when descending, each group still in
  // table order.
  const TCase Cases[] = {
      // 2 < 9 < 10 < 100 as numbers; the empty cell first; the two 9s in table order.
      {0, true, {2, 5, 1, 4, 0, 3}},
      // Descending reverses the values, not the ties; the empty cell goes last.
      {0, false, {3, 0, 1, 4, 5, 2}},
      // Empty names first (in table order); "Alpha" and "alpha" tie, case ignored.
      {1, true, {2, 5, 1, 3, 0, 4}},
      {1, false, {4, 0, 1, 3, 2, 5}},
      {2, true, {1, 4, 0, 2, 3, 5}},
      {2, false, {0, 2, 3, 5, 1, 4}},
  };
  for (const TCase& Case : Cases) {
    // A new order for each case, so that no earlier sort can influence how ties fall.
    TTableOrder Order(SortingTable());
    EXPECT_EQ(Order.SortColumn(), std::nullopt);
    EXPECT_EQ(ShownRows(Order), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    Order.SortBy(Case.Column, Case.Ascending);
    EXPECT_EQ(ShownRows(Order), Case.Rows) << Case.Column << " " << Case.Ascending;
    EXPECT_EQ(Order.SortColumn(), Case.Column);
    EXPECT_EQ(Order.Ascending(), Case.Ascending);
  }
}

TEST(ListingTableTest, FilterIsCaseBlindOverFilteredColumnsAndKeepsTheSort) {
  TTableOrder Order(SortingTable());
  // By ordinal descending, the unfiltered order is 3, 0, 1, 4, 5, 2. Each filter up to the next
  // sort must give a subset of it in that order.
  Order.SortBy(0, false);
  Order.SetFilter(u"ALPH");
  EXPECT_EQ(ShownRows(Order), (std::vector<std::size_t>{3, 1}));
  EXPECT_EQ(Order.CountText(), u"2 of 6");
  // The filter text is returned as it was set, capitals included, although matching ignores case.
  EXPECT_EQ(Order.Filter(), u"ALPH");
  // Narrowing, then widening again: the rows the shorter filter let through come back.
  Order.SetFilter(u"alpha");
  EXPECT_EQ(ShownRows(Order), (std::vector<std::size_t>{3, 1}));
  Order.SetFilter(u"a");
  // "a" occurs in beta, Alpha, alpha and Gamma, whose ordinals 10, 9, 100 and 9 give this order.
  // Rows 2 and 5 have no name to match.
  EXPECT_EQ(ShownRows(Order), (std::vector<std::size_t>{3, 0, 1, 4}));
  // The kind column is not searched.
  Order.SetFilter(u"function");
  EXPECT_EQ(Order.CountText(), u"0 of 6");
  // Sorting keeps the filter.
  Order.SetFilter(u"a");
  Order.SortBy(1, true);
  EXPECT_EQ(ShownRows(Order), (std::vector<std::size_t>{1, 3, 0, 4}));
  Order.SetFilter(u"");
  EXPECT_EQ(Order.CountText(), u"6 of 6");
  // An order made without a table must still answer, with zero counts.
  EXPECT_EQ(TTableOrder().CountText(), u"0 of 0");
}

// The filter also finds a name as stored, an ordinal typed as a number and an RVA typed in hex
// (each whole: "1" is ordinal 1, not 10).
TEST(ListingTableTest, FilterFindsStoredNamesOrdinalsAndRvas) {
  auto Table = std::make_shared<viewer::TRowsTable>(
      ColumnInfos(std::array{TTableColumn::tcOrdinal, TTableColumn::tcName, TTableColumn::tcRva,
                             TTableColumn::tcStoredName}));
  Table->AddRow({u"1", u"Foo::bar", u"0x00001000", u"_ZN3Foo3barEv"});
  Table->AddRow({u"2", u"Alpha", u"0x00002010", u"Alpha"});
  Table->AddRow({u"10", u"Beta", u"0x00000010", u"Beta"});
  TTableOrder Order(Table);
  // Ordinals and RVAs match whole while names match in part. "0x10" finds row 2 but not
  // 0x00002010, and hex digits work without the prefix. "3" is no ordinal here: it finds row 0
  // through the stored name "_ZN3Foo3barEv".
  const std::vector<std::pair<std::u16string, std::vector<std::size_t>>> Cases = {
      {u"_zn3foo", {0}}, {u"1", {0}},    {u"10", {2}},     {u"2", {1}},
      {u"0x2010", {1}},  {u"2010", {1}}, {u"0X1000", {0}}, {u"1000", {0}},
      {u"0x10", {2}},    {u"bar", {0}},  {u"3", {0}},      {u"4", {}},
  };
  for (const auto& [Filter, Rows] : Cases) {
    // The same order takes each filter in turn, which matters for "1" followed by "10": the first
    // lets through row 0 alone, the second needs row 2. A longer filter therefore cannot simply
    // search the rows the shorter one left.
    Order.SetFilter(Filter);
    EXPECT_EQ(ShownRows(Order), Rows) << platform::Utf16ToUtf8(Filter);
  }
}

TEST(ListingTableTest, SortsARealTableByEachColumn) {
  const TTempFile File(ExportImage(TPeKind::Pe32));
  TTableOrder Order(
      MakeListingTable(Listed(File.Name(), TInspectMode::imExports), TInspectMode::imExports));
  Order.SortBy(0, true);
  std::vector<std::u16string> Ordinals;
  for (std::size_t I = 0; I < Order.Count(); ++I) {
    Ordinals.push_back(Order.Table()->Cell(Order.RowAt(I), 0));
  }
  EXPECT_EQ(Ordinals, (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"5", u"6", u"7"}));
  // Column 6 is Kind. Descending puts "function" before "data", so the one data export lands at
  // position 6, the last of seven.
  Order.SortBy(6, false);
  EXPECT_EQ(Order.Table()->Cell(Order.RowAt(6), 6), u"data");
  // Only the Forwarder cell "KERNEL32.Sleep" contains this text, so that column must be searched
  // too.
  Order.SetFilter(u"kernel32");
  ASSERT_EQ(Order.Count(), 1u);
  EXPECT_EQ(Order.Table()->Cell(Order.RowAt(0), 1), u"Sleepy");
}

TEST(ListingTableTest, TsvAndCsvText) {
  const TFakeTable Table({{TTableColumn::tcName, u"Name", false, true},
                          {TTableColumn::tcSignature, u"Signature, in full", false, true}},
                         {{u"plain", u"void f(int, char)"},
                          {u"tab\there", u"say \"hi\""},
                          {u"line\nbreak", u"cr\rlf\r\n"},
                          {u"", u""}});
  // TSV has no quoting, so a tab, CR or LF inside a cell each becomes one space: the final CR LF
  // of the third row leaves two. Quotes and commas stay as they are, and lines end in LF.
  EXPECT_EQ(TableText(Table, {0, 1, 2, 3}, TTableFormat::tfTsv),
            u"Name\tSignature, in full\n"
            u"plain\tvoid f(int, char)\n"
            u"tab here\tsay \"hi\"\n"
            u"line break\tcr lf  \n"
            u"\t\n");
  // CSV keeps the characters and quotes a cell that holds a comma, quote, CR or LF, doubling inner
  // quotes. A tab alone needs no quoting, and lines end in CR LF.
  EXPECT_EQ(TableText(Table, {0, 1, 2, 3}, TTableFormat::tfCsv),
            u"Name,\"Signature, in full\"\r\n"
            u"plain,\"void f(int, char)\"\r\n"
            u"tab\there,\"say \"\"hi\"\"\"\r\n"
            u"\"line\nbreak\",\"cr\rlf\r\n\"\r\n"
            u",\r\n");
  // Only the rows given, in the order given.
  EXPECT_EQ(TableText(Table, {1, 0}, TTableFormat::tfTsv),
            u"Name\tSignature, in full\ntab here\tsay \"hi\"\nplain\tvoid f(int, char)\n");
  // With no rows chosen, the heading line is still written.
  EXPECT_EQ(TableText(Table, {}, TTableFormat::tfCsv), u"Name,\"Signature, in full\"\r\n");
}

// CSV is opened by spreadsheets: a cell that would start a formula there gets a leading
// apostrophe, also when quoted. TSV keeps the stored text but writes control characters as the
// text listing does, so that a table on a terminal cannot be rewritten by a name.
TEST(ListingTableTest, HostileCellsNeitherEvaluateNorRewriteTheTerminal) {
  struct TCase {
    std::u16string Cell;
    std::u16string Csv;
    std::u16string Tsv;
  };
  // Only the first character of a cell decides on the apostrophe, so "a=b-c" stays unchanged.
  // "bell\x07" ends its literal there because the "de" of "del" would be read as more hex digits.
  // U+0085 is escaped in TSV as a control character, while U+00E9 passes through.
  const TCase Cases[] = {
      {u"=1+2", u"'=1+2", u"=1+2"},
      {u"+A1", u"'+A1", u"+A1"},
      {u"-A1", u"'-A1", u"-A1"},
      {u"@SUM(A1)", u"'@SUM(A1)", u"@SUM(A1)"},
      {u"\t=A1", u"'\t=A1", u" =A1"},
      {u"\r=A1", u"\"'\r=A1\"", u" =A1"},
      {u"=A1,B1", u"\"'=A1,B1\"", u"=A1,B1"},
      {u"a=b-c", u"a=b-c", u"a=b-c"},
      {u"esc\x1B[2Jhome", u"esc\x1B[2Jhome", u"esc\\x1B[2Jhome"},
      {u"bell\x07"
       u"del\x7F"
       u"nel\x85",
       u"bell\x07"
       u"del\x7F"
       u"nel\x85",
       u"bell\\x07del\\x7Fnel\\x85"},
      {u"\u00E9t\u00E9", u"\u00E9t\u00E9", u"\u00E9t\u00E9"},
  };
  for (const TCase& Case : Cases) {
    const TFakeTable Table({{TTableColumn::tcName, u"Name", false, true}}, {{Case.Cell}});
    EXPECT_EQ(TableText(Table, {0}, TTableFormat::tfCsv), u"Name\r\n" + Case.Csv + u"\r\n");
    EXPECT_EQ(TableText(Table, {0}, TTableFormat::tfTsv), u"Name\n" + Case.Tsv + u"\n");
  }
}

}  // namespace
}  // namespace lintwell::inspect
