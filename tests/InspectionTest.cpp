/*
 * Runs whole inspections, from a file or from bytes in memory to finished text lines, and checks
 * lines, status and failure. The images here are built so that a shortcut in the lookup of names
 * and forwarders would give a different answer from a plain search. One test compares the results
 * with a separate step-by-step listing over many files and settings, while others state the
 * expected lines outright. Patches to exports follow the build and use the table addresses that
 * the builder returned, so those are kept until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "platform/Utf8.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/StepByStepListing.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::inspect {
namespace {

using testing::AddExports;
using testing::AddImports;
using testing::TExportLayout;
using testing::TImportFunction;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

// Takes no hint, since the lines compared here do not show one.
TImportFunction Named(std::string Name) { return TImportFunction::ByName(std::move(Name)); }

// Exports and imports built to trip a fast path: a stripped name in a slot before the exact
// one, duplicates, names differing only in case, unnamed forwarders and gaps, mangled names,
// a forwarder at the end of the export range, an "=" inside a name.
std::vector<std::uint8_t> TrickyImage(TPeKind Kind) {
  // Slots and name entries are separate lists, joined by the number after each name. Looking up
  // "Foo" meets "FooA" in slot 0 first and gives X.FooA, not X.Foo. "Bar" meets "BarW" in slot 9,
  // which is no forwarder, so X.Bar in slot 10 is not reached. Slots 5 and 6 have no name entry:
  // one is a forwarder, the other a gap.
  const TExportLayout Layout{1,
                             {{0, "X.FooA"},
                              {0, "X.Foo"},
                              {0x2000},
                              {0, "X.Dup1"},
                              {0, "X.Dup2"},
                              {0, "X.Unnamed"},
                              {0},
                              {0x2010},
                              {0, "X.Msvc"},
                              {0x2020},
                              {0, "X.Bar"},
                              {0x2030},
                              {0x2040},
                              {0x2050},
                              {0x2060},
                              {0x2070}},
                             {{"FooA", 0},
                              {"Foo", 1},
                              {"foo", 2},
                              {"Dup", 3},
                              {"Dup", 4},
                              {"@Unit@Proc$qqrv", 7},
                              {"?Foo@Bar@@QAEXXZ", 8},
                              {"BarW", 9},
                              {"Bar", 10},
                              {"b", 11},
                              {"A", 12},
                              {"C", 13},
                              {"??4Foo@@QAEAAV0@ABV0@@Z", 14},
                              {"RangeEnd", 15}}};
  TPeBuilder Builder(Kind);
  const int Exports = Builder.AddSection(".edata", 0x1000);
  const testing::TExportTables Tables = AddExports(Builder, Exports, Layout);
  // Must follow the exports directly, so that the text starts at Tables.End.
  Builder.AppendString(Exports, "After.Range");
  // Most of these names are exported by the same image, which gives the import listing forwarders
  // to find. "Odd=Name.dll" puts the separator of library and function inside the library name.
  AddImports(Builder, Builder.AddSection(".idata"),
             {{"KERNEL32.dll",
               {Named("Foo"), Named("FooA"), Named("BarW"), Named("Dup"), Named("exit"),
                Named("_initterm"), Named("GetProcAddress"), Named("ExitProcess")}},
              {"Odd=Name.dll", {Named("Plain"), Named("??4Foo@@QAEAAV0@ABV0@@Z")}},
              {"user32.dll", {Named("@Unit@Proc$qqrv"), Named("?Foo@Bar@@QAEXXZ"), Named("Foo")}}});
  auto Full = Builder.Build();
  // Slot 15, "RangeEnd", is 60 bytes into the table. Its address now lies on the inclusive end of
  // the export range, which turns it into a forwarder to "After.Range".
  testing::PatchU32(Full, Builder.FileOffsetOf(Tables.Functions + 15 * 4), Tables.End);
  return Full;
}

// Names that are not ASCII: one text from different bytes (UTF-8 in the export table, an ANSI
// byte in the import table), and a stripped UTF-8 name in a slot before the exact one.
std::vector<std::uint8_t> NonAsciiImage() {
  // The bytes C3 A9 in the export table and E9 in the import table stand for the same letter, so
  // names have to be compared as text and not as bytes. The last pair has it the other way round,
  // with the single byte on the export side. The name ending in "W" is in slot 1, before the same
  // name without it in slot 2.
  const TExportLayout Layout{
      1,
      {{0, "X.Utf8"}, {0, "X.Wide"}, {0x2000}, {0, "X.Ansi"}},
      {{"Caf\xC3\xA9", 0}, {"\xC3\x84pfelW", 1}, {"\xC3\x84pfel", 2}, {"Na\xEFve", 3}}};
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Exports = Builder.AddSection(".edata", 0x1000);
  AddExports(Builder, Exports, Layout);
  AddImports(Builder, Builder.AddSection(".idata"),
             {{"KERNEL32.dll",
               {Named("Caf\xE9"), Named("\xC3\x84pfel"), Named("Na\xC3\xAFve"), Named("Plain")}}});
  return Builder.Build();
}

// A forwarder slot named by two entries: the later one names it, and only that name may find
// it. Shared, the last entry points at the string of an earlier one, so that the name RVAs do
// not rise.
std::vector<std::uint8_t> AliasImage(bool Shared) {
  // Entries 0 and 1 both name slot 0, so it is called "Real", and a search for "Alias" must find
  // nothing.
  const TExportLayout Layout{1,
                             {{0, "X.Slot0"}, {0x2000}, {0, "X.Slot2"}},
                             {{"Alias", 0}, {"Real", 0}, {"Code", 1}, {"Other", 2}}};
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Exports = Builder.AddSection(".edata", 0x1000);
  const testing::TExportTables Tables = AddExports(Builder, Exports, Layout);
  // "Real" should get the note of slot 0, while "Code" is an ordinary function and should get
  // none.
  AddImports(Builder, Builder.AddSection(".idata"),
             {{"KERNEL32.dll", {Named("Real"), Named("Code")}}});
  auto Full = Builder.Build();
  if (Shared) {
    // Gives the file offset of a name table entry, which is 4 bytes wide.
    const auto Entry = [&](std::uint32_t At) {
      return Builder.FileOffsetOf(Tables.Names + At * 4);
    };
    std::uint32_t RealRva = 0;
    // The address is stored low byte first, so it is put together from the highest byte down: 34
    // 12 00 00 becomes 0x1234.
    for (int Byte = 3; Byte >= 0; --Byte) RealRva = (RealRva << 8) | Full[Entry(1) + Byte];
    // "Other" now shares the string of "Real", so slots 0 and 2 have the same name. The last entry
    // also holds a lower address than the one before it, which defeats a search that expects them
    // to rise.
    testing::PatchU32(Full, Entry(3), RealRva);
  }
  return Full;
}

// Keeps the order of the entries, so a comparison of two results covers sorting as well as text.
std::vector<std::u16string> Lines(const TInspection& Inspection) {
  std::vector<std::u16string> Out;
  for (const TListedEntry& Entry : Inspection.Entries) Out.push_back(Entry.Text());
  return Out;
}

// Sets the two options that change the text of a line: readable names for mangled ones, and notes
// on forwarders.
TInspection InspectWith(const std::u16string& File, TInspectMode Mode, bool Unmangle,
                        bool Forwarders) {
  TRunOptions Options;
  Options.SetResolveMangledNames(Unmangle);
  Options.SetIdentifyForwarders(Forwarders);
  return Inspect(File, Mode, Options);
}

// The step-by-step listing serves as the reference. Eleven files, two modes and two options that
// are on or off make 88 comparisons, so a shortcut that is wrong for one combination shows up with
// the file and settings in the message.
TEST(InspectionTest, GivesTheSameLinesAsTheStepByStepRun) {
  const TTempFile File64(TrickyImage(TPeKind::Pe32Plus));
  const TTempFile File32(TrickyImage(TPeKind::Pe32));
  const TTempFile NonAscii(NonAsciiImage());
  const TTempFile Alias(AliasImage(false));
  const TTempFile SharedAlias(AliasImage(true));
  // These two DLLs come from the machine that runs the tests and not from the fixtures.
  const std::u16string Winpthread = testing::PathText(testing::HostPath(
      "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll"));  // installed with the cross compiler
  // Thousands of GCC-mangled names, listed and sorted by their readable text.
  const std::u16string Libstdcxx = testing::PathText(
      testing::HostPath("/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll"));
  const auto Fixture = [](const std::filesystem::path& Name) {
    return testing::PathText(testing::FixtureDirectory() / Name);
  };
  for (const std::u16string& File :
       {File64.Name(), File32.Name(), NonAscii.Name(), Alias.Name(), SharedAlias.Name(), Winpthread,
        Libstdcxx, Fixture(std::filesystem::path("win32") / "importer.exe"),
        Fixture(std::filesystem::path("win64") / "importer.exe"), Fixture("exports32.dll"),
        Fixture("exports64.dll")}) {
    for (const bool Imports : {false, true}) {
      for (const bool Unmangle : {false, true}) {
        for (const bool Forwarders : {false, true}) {
          const TInspection Fast =
              InspectWith(File, Imports ? TInspectMode::imImports : TInspectMode::imExports,
                          Unmangle, Forwarders);
          // Compares whole lists of lines, so a missing, extra or misplaced line fails as surely
          // as a wrong text.
          EXPECT_EQ(Lines(Fast), testing::StepByStepListing(File, Imports, Unmangle, Forwarders))
              << platform::Utf16ToUtf8(File) << " imports " << Imports << " unmangle " << Unmangle
              << " forwarders " << Forwarders;
        }
      }
    }
  }
}

TEST(InspectionTest, ExportLinesAreSortedIgnoringCaseWithNotesAndReadableNames) {
  const TTempFile File(TrickyImage(TPeKind::Pe32Plus));
  // Both options are on, so the mangled names are sorted by their readable form: "Bar::Foo" stands
  // between "Bar" and "BarW" because ":" comes before "W".
  const TInspection Result = InspectWith(File.Name(), TInspectMode::imExports, true, true);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioListed);
  EXPECT_EQ(Result.StatusFormat, u"[%u] Exported Functions");
  // Foo and Bar find an earlier slot through its stripped name (FooA, BarW); duplicates keep
  // the note of the first slot of their name; unnamed slots get no note.
  const std::vector<std::u16string> Expected = {u"",
                                                u"",
                                                u"A",
                                                u"b",
                                                u"Bar",
                                                u"Bar::Foo (Forward --> X.Msvc)",
                                                u"BarW",
                                                u"C",
                                                u"Dup (Forward --> X.Dup1)",
                                                u"Dup (Forward --> X.Dup1)",
                                                u"foo",
                                                u"Foo (Forward --> X.FooA)",
                                                u"Foo::operator=",
                                                u"FooA (Forward --> X.FooA)",
                                                u"RangeEnd (Forward --> After.Range)",
                                                u"Unit.Proc"};
  EXPECT_EQ(Lines(Result), Expected);

  // With both options off the names appear as stored. The lines are searched for and not compared
  // in order, since mangled names sort to other places.
  const TInspection Raw = InspectWith(File.Name(), TInspectMode::imExports, false, false);
  const std::vector<std::u16string> RawLines = Lines(Raw);
  EXPECT_NE(std::find(RawLines.begin(), RawLines.end(), u"@Unit@Proc$qqrv"), RawLines.end());
  EXPECT_NE(std::find(RawLines.begin(), RawLines.end(), u"Bar"), RawLines.end());
}

TEST(InspectionTest, ImportLinesKeepTheReaderOrderAndReplaceEveryEquals) {
  const TTempFile File(TrickyImage(TPeKind::Pe32));
  const TInspection Result = InspectWith(File.Name(), TInspectMode::imImports, true, true);
  EXPECT_EQ(Result.StatusFormat, u"[%u] Imported Functions");
  const std::vector<std::u16string> Got = Lines(Result);
  // Code-unit order of the function names; the library name "Odd=Name.dll" keeps its function
  // whole (the function is unmangled and looked up, not "name.dll=...").
  const std::vector<std::u16string> Expected = {u"odd-->name.dll-->Foo::operator-->",
                                                u"user32.dll-->Bar::Foo (Forward --> X.Msvc)",
                                                u"user32.dll-->Unit.Proc",
                                                u"kernel32.dll-->BarW",
                                                u"kernel32.dll-->Dup (Forward --> X.Dup1)",
                                                u"kernel32.dll-->ExitProcess",
                                                u"kernel32.dll-->Foo (Forward --> X.FooA)",
                                                u"user32.dll-->Foo (Forward --> X.FooA)",
                                                u"kernel32.dll-->FooA (Forward --> X.FooA)",
                                                u"kernel32.dll-->GetProcAddress",
                                                u"odd-->name.dll-->Plain",
                                                u"kernel32.dll-->_initterm",
                                                u"kernel32.dll-->exit"};
  EXPECT_EQ(Got, Expected);
}

// A function in a code section and a variable in a data section.
std::vector<std::uint8_t> DataImage(TPeKind Kind) {
  // Gives the two kinds of image a visible difference: as an exported variable, "Counter" is
  // listed for one and left out for the other.
  TPeBuilder Builder(Kind);
  const int Code = Builder.AddSection(".text", 0x1000);
  Builder.SetCharacteristics(Code, testing::kCodeSection);
  Builder.Append(Code, std::vector<std::uint8_t>(16, 0xC3));
  Builder.Append(Builder.AddSection(".data", 0x2000), std::vector<std::uint8_t>(16, 0));
  AddExports(Builder, Builder.AddSection(".edata", 0x3000),
             {1, {{0x1000}, {0x2000}}, {{"Code", 0}, {"Counter", 1}}});
  return Builder.Build();
}

// The bytes of a file, held in memory, list as the file does: the same lines, the same entries
// left out, the same failures. (The tricky images name no library beside them.)
TEST(InspectionTest, ImageHeldInMemoryListsAsItsFileDoes) {
  TPeBuilder Broken(TPeKind::Pe32);
  const testing::TExportTables Tables =
      AddExports(Broken, Broken.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  std::vector<std::uint8_t> BrokenBytes = Broken.Build();
  // Offset 24 of the directory is the number of names. 0x10000000 entries cannot fit in the file,
  // so the exports run fails.
  testing::PatchU32(BrokenBytes, Broken.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  // Covers the outcomes as well as the contents: images that list, one with a broken table, bytes
  // that are no image, and no bytes at all.
  const std::vector<std::uint8_t> Images[] = {DataImage(TPeKind::Pe32),
                                              TrickyImage(TPeKind::Pe32),
                                              TrickyImage(TPeKind::Pe32Plus),
                                              NonAsciiImage(),
                                              BrokenBytes,
                                              std::vector<std::uint8_t>(400, 'x'),
                                              {}};
  TRunOptions Options;
  for (const std::vector<std::uint8_t>& Bytes : Images) {
    const TTempFile File(Bytes);
    for (const TInspectMode Mode : {TInspectMode::imExports, TInspectMode::imImports}) {
      const TInspection FromFile = Inspect(File.Name(), Mode, Options);
      // The name "-" is no path to the data, so what is listed has to come from the bytes.
      const TInspection FromMemory = InspectBytes(
          u"-", std::make_shared<const std::vector<std::uint8_t>>(Bytes), Mode, Options);
      EXPECT_EQ(FromMemory.Outcome, FromFile.Outcome);
      EXPECT_EQ(FromMemory.Status, FromFile.Status);
      EXPECT_EQ(FromMemory.Target, FromFile.Target);
      EXPECT_EQ(FromMemory.Failure, FromFile.Failure);
      EXPECT_EQ(Lines(FromMemory), Lines(FromFile));
      // Ends the test when the sizes differ, because the loop below uses one index for both lists.
      ASSERT_EQ(FromMemory.Unlisted.size(), FromFile.Unlisted.size());
      for (std::size_t I = 0; I < FromFile.Unlisted.size(); ++I) {
        EXPECT_EQ(FromMemory.Unlisted[I].Text(), FromFile.Unlisted[I].Text());
      }
    }
  }
  // A 32-bit image's exported data is what its listing leaves out; a 64-bit one lists it.
  const TTempFile File32(DataImage(TPeKind::Pe32));
  // Entries left out of a listing are not lost: they are kept in Unlisted with their export, so a
  // caller can still show them.
  const TInspection Exports32 = Inspect(File32.Name(), TInspectMode::imExports, Options);
  EXPECT_EQ(Lines(Exports32), std::vector<std::u16string>{u"Code"});
  ASSERT_EQ(Exports32.Unlisted.size(), 1u);
  // Asserted first to make sure that the entry stands for an export before its text is compared.
  ASSERT_NE(Exports32.Unlisted[0].Export(), nullptr);
  EXPECT_EQ(Exports32.Unlisted[0].Text(), u"Counter");
  const TTempFile File64(DataImage(TPeKind::Pe32Plus));
  const TInspection Exports64 = Inspect(File64.Name(), TInspectMode::imExports, Options);
  EXPECT_EQ(Lines(Exports64), (std::vector<std::u16string>{u"Code", u"Counter"}));
  EXPECT_TRUE(Exports64.Unlisted.empty());
}

TEST(InspectionTest, FilesThatCannotBeListed) {
  const TTempFile Text(std::vector<std::uint8_t>(400, 'x'));
  // The file exists and can be read, so the status line for the mode is set even though nothing is
  // listed. For a missing file or a failed run it stays empty.
  const TInspection NotPe = InspectWith(Text.Name(), TInspectMode::imImports, true, true);
  EXPECT_EQ(NotPe.Outcome, TInspectionOutcome::ioNotListed);
  EXPECT_EQ(NotPe.StatusFormat, u"[%u] Imported Functions");
  EXPECT_EQ(NotPe.Failure, u"not a PE image");
  EXPECT_TRUE(NotPe.Entries.empty());

  const TInspection Missing =
      InspectWith(Text.Name() + u".gone", TInspectMode::imExports, true, true);
  // A missing file has the same outcome as a file that is no image; the failure text and the empty
  // status format tell them apart.
  EXPECT_EQ(Missing.Outcome, TInspectionOutcome::ioNotListed);
  EXPECT_EQ(Missing.StatusFormat, u"");
  EXPECT_EQ(Missing.Failure, u"not found");

  TPeBuilder Builder(TPeKind::Pe32Plus);
  const testing::TExportTables Tables =
      AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  auto Bytes = Builder.Build();
  // Offset 20 is the number of functions. The directory itself can still be read, so this is a
  // failure within an image and not a file of the wrong type.
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory + 20), 0x10000000);
  const TTempFile Broken(Bytes);
  const TInspection Failed = InspectWith(Broken.Name(), TInspectMode::imExports, true, true);
  EXPECT_EQ(Failed.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Failed.StatusFormat, u"");
  EXPECT_EQ(Failed.Failure, u"The export address table does not fit in the file");
  // Imports mode reads the export table only to find forwarders of listed names: a broken one
  // fails the run then, and only then.
  TPeBuilder Both(TPeKind::Pe32Plus);
  // One image with a broken export table and a sound import table, run twice with a single option
  // changed.
  const testing::TExportTables BothTables =
      AddExports(Both, Both.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  testing::AddImports(Both, Both.AddSection(".idata"),
                      {{"LIB.DLL", {testing::TImportFunction::ByName("A")}}});
  auto BothBytes = Both.Build();
  testing::PatchU32(BothBytes, Both.FileOffsetOf(BothTables.Directory + 20), 0x10000000);
  const TTempFile BrokenImporter(BothBytes);
  // To add forwarder notes the run has to look "A" up among the exports, and the broken table
  // stops it before any result.
  const TInspection Refused =
      InspectWith(BrokenImporter.Name(), TInspectMode::imImports, true, true);
  EXPECT_EQ(Refused.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Refused.Failure, u"The export address table does not fit in the file");
  // Without forwarder notes the export table is not needed, and the same file lists its import.
  const TInspection Plain =
      InspectWith(BrokenImporter.Name(), TInspectMode::imImports, true, false);
  EXPECT_EQ(Plain.Outcome, TInspectionOutcome::ioListed);
  ASSERT_EQ(Plain.Entries.size(), 1u);
  EXPECT_EQ(Plain.Entries[0].Text(), u"lib.dll-->A");
  // An image without imports is a success with no entries, unlike the files above that could not
  // be listed.
  TPeBuilder NoImports(TPeKind::Pe32Plus);
  NoImports.AppendString(NoImports.AddSection(".text"), "x");
  const TTempFile Empty(NoImports.Build());
  const TInspection None = InspectWith(Empty.Name(), TInspectMode::imImports, true, true);
  EXPECT_EQ(None.Outcome, TInspectionOutcome::ioListed);
  EXPECT_TRUE(None.Entries.empty());
  // The status keeps its placeholder until the count is known; here 0 entries give "[0]".
  EXPECT_EQ(FormatCount(None.StatusFormat, None.Entries.size()), u"[0] Imported Functions");
}

}  // namespace
}  // namespace lintwell::inspect
