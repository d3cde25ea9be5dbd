/*
 * Builds small PE images in memory, writes them to temporary files and checks what the export
 * reader makes of them: slots, ordinals, hints, forwarders, exported data and broken tables. A
 * test describes its exports as a base ordinal, address slots and name entries, and a helper turns
 * that into bytes. Where an odd address or a fault is wanted, the finished bytes are patched or
 * cut before the file is written, at offsets taken from the builder that TExportImage keeps. The
 * file is then read through the list itself, through the queries that take a file name, or through
 * both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "reader/ExportQueries.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace lintwell::reader {
namespace {

using testing::AddExports;
using testing::PatchU16;
using testing::PatchU32;
using testing::TExportLayout;
using testing::TExportTables;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

// An image with one section holding some code bytes, then the export directory.
struct TExportImage {
  // Kept after the build because it turns an address in the image into an offset in Bytes, which
  // the tests need in order to patch or cut them.
  TPeBuilder Builder;
  TExportTables Tables;
  // Changing these bytes leaves Builder and Tables as they were, so offsets taken from those two
  // still hold after a patch.
  std::vector<std::uint8_t> Bytes;

  // The strings on both sides give the edges of the directory something to point at: the first
  // keeps it away from the start of the section, and the second begins at Tables.End, where the
  // forwarder range test reads it back.
  TExportImage(TPeKind Kind, const TExportLayout& Layout) : Builder(Kind) {
    const int Section = Builder.AddSection(".edata", 0x1000);
    Builder.AppendString(Section, "padding before the directory");
    Tables = AddExports(Builder, Section, Layout);
    Builder.AppendString(Section, "After.Range");
    Bytes = Builder.Build();
  }
  // Offset counts from the start of the 40-byte export directory: 20 is the number of slots, 24
  // the number of names, and 28, 32 and 36 are the addresses of the slot, name and ordinal tables.
  std::uint64_t DirectoryField(std::uint32_t Offset) const {
    return Builder.FileOffsetOf(Tables.Directory) + Offset;
  }
};

// Goes by slot and not by name entry, so a slot without a name gives an empty text and the result
// is as long as the list.
std::vector<std::u16string> Names(const TPeExportFuncList& List) {
  std::vector<std::u16string> Out;
  for (int I = 0; I < List.Count(); ++I) Out.push_back(List.Items(I).Name().Text());
  return Out;
}

// The ordinal follows the slot and the hint follows the name table: Third is in slot 2, so its
// ordinal is 5 + 2 = 7, but it is the second name entry, so its hint is 1. The empty slot between
// them still gets an item, with ordinal 6, address 0 and 0xFFFF in place of a hint.
TEST(ExportListTest, OneItemPerSlotWithOrdinalsHintsAndGaps) {
  const TExportImage Image(TPeKind::Pe32Plus,
                           {5, {{0x2000}, {0}, {0x2010}}, {{"First", 0}, {"Third", 2}}});
  const TTempFile File(Image.Bytes);
  const auto Pe = CreatePeImageForFile(File.Name());
  const TPeExportFuncList& List = Pe->ExportList();
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List.Base(), 5u);
  EXPECT_EQ(List.FunctionCount(), 3u);
  EXPECT_EQ(Names(List), (std::vector<std::u16string>{u"First", u"", u"Third"}));
  EXPECT_EQ(List.Items(0).Ordinal(), 5);
  EXPECT_EQ(List.Items(1).Ordinal(), 6);
  EXPECT_EQ(List.Items(2).Ordinal(), 7);
  EXPECT_EQ(List.Items(0).Hint(), 0);
  EXPECT_EQ(List.Items(1).Hint(), 0xFFFF);
  EXPECT_EQ(List.Items(2).Hint(), 1);
  EXPECT_EQ(List.Items(1).Address(), 0u);
  EXPECT_THROW((void)List.Items(3), EListError);

  // The names are added after what the caller's list already holds, and the empty slot adds an
  // empty entry between First and Third.
  TStringList Collected;
  Collected.Add(u"kept");
  EXPECT_TRUE(CollectExportedNames(File.Name(), Collected));
  EXPECT_EQ(Collected.Text(u"|"), u"kept|First||Third|");
}

// An ordinal is Base + the slot's index in 32 bits: past 65535 it goes on (and wraps only at
// 2^32, as the loader's subtraction does).
TEST(ExportListTest, OrdinalsAre32BitsAndTheLastNameEntryForASlotWins) {
  // Both entries name slot 1, and the item keeps one of them: Late, together with that entry's
  // hint of 1. With base 65535 the second slot is 65536, one more than 16 bits can hold.
  const TExportImage Image(TPeKind::Pe32,
                           {65535, {{0x2000}, {0x2004}}, {{"Early", 1}, {"Late", 1}}});
  const TTempFile File(Image.Bytes);
  const auto Pe = CreatePeImageForFile(File.Name());
  const TPeExportFuncList& List = Pe->ExportList();
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List.Items(0).Ordinal(), 65535u);
  EXPECT_EQ(List.Items(1).Ordinal(), 65536u);
  EXPECT_EQ(List.Items(1).Name(), u"Late");
  EXPECT_EQ(List.Items(1).Hint(), 1);
  // 0xFFFFFFFF + 0 is still the highest ordinal, and 0xFFFFFFFF + 1 comes round to 0.
  const TExportImage Top(TPeKind::Pe32, {0xFFFFFFFF, {{0x2000}, {0x2004}}, {}});
  const TTempFile TopFile(Top.Bytes);
  const auto TopPe = CreatePeImageForFile(TopFile.Name());
  EXPECT_EQ(TopPe->ExportList().Items(0).Ordinal(), 0xFFFFFFFFu);
  EXPECT_EQ(TopPe->ExportList().Items(1).Ordinal(), 0u);
}

// A slot is a forwarder when its address lies in the range of the export directory, and the
// address just past the last byte still counts. Slot 0 is an ordinary forwarder and slot 3 an
// ordinary address outside the range, so the two patched slots test the edges.
TEST(ExportListTest, ForwarderRangeIncludesBothEnds) {
  TExportLayout Layout{1, {{0, "KERNEL32.Sleep"}, {0}, {0}, {0x2000}}, {}};
  // Not const, because the addresses at the edges are known once the layout is built and have to
  // be patched in afterwards.
  TExportImage Image(TPeKind::Pe32Plus, Layout);
  // Slot 1 points at the byte after the range, slot 2 at the byte before it.
  PatchU32(Image.Bytes, Image.Builder.FileOffsetOf(Image.Tables.Functions + 4), Image.Tables.End);
  PatchU32(Image.Bytes, Image.Builder.FileOffsetOf(Image.Tables.Functions + 8),
           Image.Tables.Directory - 1);
  const TTempFile File(Image.Bytes);
  const auto Pe = CreatePeImageForFile(File.Name());
  const TPeExportFuncList& List = Pe->ExportList();
  EXPECT_EQ(List.Items(0).ForwardedName(), u"KERNEL32.Sleep");
  EXPECT_TRUE(List.Items(1).IsForwarded());
  EXPECT_EQ(List.Items(1).ForwardedName(), u"After.Range");
  EXPECT_FALSE(List.Items(2).IsForwarded());
  EXPECT_FALSE(List.Items(3).IsForwarded());
}

// An image whose exports point into sections of every kind; BaseOfData is 0, as many linkers
// write it, so that only the sections can tell data from code.
std::vector<std::uint8_t> SectionKindsImage(TPeKind Kind) {
  TPeBuilder Builder(Kind);
  const std::vector<std::uint8_t> Bytes(0x10, 0xCC);
  const int Text = Builder.AddSection(".text", 0x1000);
  Builder.SetCharacteristics(Text, testing::kCodeSection);
  Builder.Append(Text, Bytes);
  // Data, 0x10 bytes in memory but 0x200 in the file: the larger extent counts.
  Builder.Append(Builder.AddSection(".data", 0x2000), Bytes);
  const int Bss = Builder.AddSection(".bss", 0x3000);
  Builder.SetCharacteristics(Bss, testing::kBssSection);
  // No bytes are appended to this section, so its extent comes from the size in memory: 0x30F0
  // lies below 0x3000 + 0x100 and counts as inside.
  Builder.SetVirtualSize(Bss, 0x100);
  const int LateCode = Builder.AddSection(".text2", 0x4000);
  Builder.SetCharacteristics(LateCode, testing::kCodeSection);
  Builder.Append(LateCode, Bytes);
  const int Executable = Builder.AddSection(".xdata", 0x5000);
  Builder.SetCharacteristics(Executable, testing::kExecutableDataSection);
  Builder.Append(Executable, Bytes);
  const int Exports = Builder.AddSection(".edata", 0x6000);
  // Code that overlaps .data: the first section in table order decides.
  const int Overlap = Builder.AddSection(".over", 0x2000);
  // The Data export at 0x2100 would turn into code if this later section won over .data.
  Builder.SetCharacteristics(Overlap, testing::kCodeSection);
  Builder.Append(Overlap, Bytes);
  // 0x2100 is past the 0x10 bytes that .data has in memory yet within its 0x200 in the file, and
  // 0x9000 is in no section. The last slot has address 0 and no name.
  AddExports(Builder, Exports,
             {1,
              {{0x1004}, {0x2100}, {0x30F0}, {0x4004}, {0x5004}, {0x9000}, {0, "OTHER.Fn"}, {0}},
              {{"Code", 0},
               {"Data", 1},
               {"Bss", 2},
               {"LateCode", 3},
               {"ExecutableData", 4},
               {"NoSection", 5},
               {"Forwarded", 6}}});
  return Builder.Build();
}

// The list keeps all eight items for both kinds, each with its own verdict; it is
// CollectExportedNames that drops the variables, and just for the 32-bit image. An address in
// executable data or in no section does not count as a variable, nor does a forwarder.
TEST(ExportListTest, ExportedDataIsJudgedBySectionAndLeftOutOf32BitListings) {
  const std::u16string Data[] = {u"Data", u"Bss"};
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    const TTempFile File(SectionKindsImage(Kind));
    const auto Pe = CreatePeImageForFile(File.Name());
    const TPeExportFuncList& List = Pe->ExportList();
    ASSERT_EQ(List.Count(), 8);
    for (int I = 0; I < List.Count(); ++I) {
      const TPeExportFuncItem& Item = List.Items(I);
      const bool IsData =
          std::find(std::begin(Data), std::end(Data), Item.Name().Text()) != std::end(Data);
      EXPECT_EQ(Item.IsExportedVariable(), IsData) << platform::Utf16ToUtf8(Item.Name().Text());
    }
    TStringList Names;
    ASSERT_TRUE(CollectExportedNames(File.Name(), Names));
    // The nameless last slot is listed too, as an empty entry, hence the two separators at the
    // end.
    EXPECT_EQ(Names.Text(u"|"),
              Kind == TPeKind::Pe32
                  ? u"Code|LateCode|ExecutableData|NoSection|Forwarded||"
                  : u"Code|Data|Bss|LateCode|ExecutableData|NoSection|Forwarded||");
  }
}

// Without options the comparison is loose: Foo accepts FooA, and as slot 0 comes before slot 2,
// the loose match there beats the exact one further on. scSimpleCompare turns that off and finds
// the exact Foo in slot 2.
TEST(ExportListTest, SmartFindNameTriesEachSlotFullyBeforeTheNext) {
  const TExportImage Image(
      TPeKind::Pe32Plus,
      {1, {{0x2000}, {0}, {0, "X.Foo"}, {0, "X.Gap"}}, {{"FooA", 0}, {"Foo", 2}, {"Bar", 1}}});
  const TTempFile File(Image.Bytes);
  const auto Pe = CreatePeImageForFile(File.Name());
  const TPeExportFuncList& List = Pe->ExportList();
  EXPECT_EQ(List.SmartFindName(u"Foo", {}), &List.Items(0));
  EXPECT_EQ(List.SmartFindName(u"Foo", {TSmartCompOption::scSimpleCompare}), &List.Items(2));
  EXPECT_EQ(List.SmartFindName(u"fooa", {TSmartCompOption::scIgnoreCase}), &List.Items(0));
  // An empty name finds a slot that has no name, which here is slot 3.
  EXPECT_EQ(List.SmartFindName(u"", {}), &List.Items(3));
  EXPECT_EQ(List.SmartFindName(u"Missing", {}), nullptr);

  // The stale text shows that a failed query clears its output. The loose search settles on slot
  // 0, which forwards nowhere, so the answer is false although the exact Foo in slot 2 has a
  // forwarder.
  std::u16string Forwarded = u"stale";
  EXPECT_FALSE(FindExportForward(File.Name(), u"Foo", Forwarded));
  EXPECT_EQ(Forwarded, u"");
  EXPECT_TRUE(
      FindExportForward(File.Name(), u"Foo", Forwarded, {TSmartCompOption::scSimpleCompare}));
  EXPECT_EQ(Forwarded, u"X.Foo");
  EXPECT_TRUE(FindExportForward(File.Name(), u"", Forwarded));
  EXPECT_EQ(Forwarded, u"X.Gap");
  EXPECT_FALSE(FindExportForward(File.Name(), u"Missing", Forwarded));
}

TEST(ExportListTest, OrdinalIndexAnswersAsTheLinearScanDoes) {
  // 65,537 slots from ordinal 1: the last two are 65536 and 65537, which no import names.
  TExportLayout Layout{1, std::vector<testing::TExportSlot>(65537, {0x2000}), {}};
  const TExportImage Image(TPeKind::Pe32Plus, Layout);
  const TTempFile File(Image.Bytes);
  const auto Pe = CreatePeImageForFile(File.Name());
  const TPeExportFuncList& List = Pe->ExportList();
  // The comparison below is by pointer, so the index has to return the very item of the list that
  // this scan finds, or null where it finds none.
  auto Linear = [&](std::uint32_t Ordinal) -> const TPeExportFuncItem* {
    for (int I = 0; I < List.Count(); ++I)
      if (List.Items(I).Ordinal() == Ordinal) return &List.Items(I);
    return nullptr;
  };
  for (const std::uint32_t Ordinal : {0u, 1u, 2u, 65535u}) {
    EXPECT_EQ(List.GetItemFromOrdinal(Ordinal), Linear(Ordinal)) << Ordinal;
  }
  EXPECT_EQ(List.ItemFromOrdinal(1), &List.Items(0));
  EXPECT_EQ(List.ItemFromOrdinal(65535), &List.Items(65534));
  EXPECT_EQ(List.ItemFromOrdinal(0), nullptr);
  // Slot 65535 does have the ordinal 1 + 65535 = 65536, so the null comes from the 16-bit limit
  // and not from a lack of slots.
  EXPECT_EQ(List.ItemFromOrdinal(65536), nullptr);
}

// Directories whose tables cannot be trusted fail the list; the queries pass the error on.
struct TBrokenCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* Title;
  // Runs on the finished image and takes the whole of it, since finding the place to patch needs
  // Builder and Tables as well as Bytes.
  std::function<void(TExportImage&)> Damage;
  std::string Message;
};

class BrokenExportDirectoryTest : public ::testing::TestWithParam<TBrokenCase> {};

// The try block is there to compare the message, which EXPECT_THROW alone would not do;
// ADD_FAILURE covers the case where nothing is thrown.
TEST_P(BrokenExportDirectoryTest, FailsTheListWithAClearError) {
  TExportImage Image(TPeKind::Pe32Plus, {1, {{0x2000}, {0x2004}}, {{"A", 0}, {"B", 1}}});
  GetParam().Damage(Image);
  const TTempFile File(Image.Bytes);
  TStringList List;
  try {
    CollectExportedNames(File.Name(), List);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& Error) {
    EXPECT_EQ(Error.what(), GetParam().Message);
  }
  // A failure leaves no partial set of names in the caller's list and no update still open on it.
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(List.UpdateCount(), 0);
  std::u16string Forwarded;
  // A broken table is an error here too, not the false that stands for no forwarder found.
  EXPECT_THROW(FindExportForward(File.Name(), u"A", Forwarded), std::runtime_error);
  // The image that failed keeps no list and asks again.
  TPeImage Pe;
  Pe.SetFileName(File.Name());
  EXPECT_THROW(Pe.ExportList(), std::runtime_error);
  EXPECT_THROW(Pe.ExportList(), std::runtime_error);
}

// The large slot counts catch different slips in working out the table's size: 0x10000000 entries
// of 4 bytes take 0x40000000 bytes, far more than the file has, while 0x80000000 is negative as a
// signed 32-bit number and, times 4, comes to 0 in 32 bits. The address 0x7FFF0000 is far above
// the single section at 0x1000, and 0 is below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenExportDirectoryTest,
    ::testing::Values(
        TBrokenCase{"HugeFunctionCount",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(20), 0x10000000); },
                    "The export address table does not fit in the file"},
        TBrokenCase{"NegativeFunctionCount",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(20), 0x80000000); },
                    "The export address table does not fit in the file"},
        TBrokenCase{"HugeNameCount",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(24), 0x10000000); },
                    "The export name table does not fit in the file"},
        TBrokenCase{"NamesOutsideEverySection",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(32), 0x7FFF0000); },
                    "The export name table does not fit in the file"},
        TBrokenCase{"FunctionsOutsideEverySection",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(28), 0x7FFF0000); },
                    "The export address table does not fit in the file"},
        TBrokenCase{"OrdinalsOutsideEverySection",
                    [](TExportImage& I) { PatchU32(I.Bytes, I.DirectoryField(36), 0); },
                    "The export ordinal table does not fit in the file"},
        TBrokenCase{"OrdinalEntryPastTheSlots",
                    [](TExportImage& I) {
                      // Ordinal entries are 2 bytes, so + 2 is the one for B. With two slots the
                      // valid indexes are 0 and 1, and 2 is the first outside.
                      PatchU16(I.Bytes, I.Builder.FileOffsetOf(I.Tables.Ordinals + 2), 2);
                    },
                    "An export name refers to a slot outside the address table"}),
    [](const auto& Info) { return Info.param.Title; });

TEST(ExportListTest, DirectoryCutByTheEndOfTheFileFails) {
  TExportImage Image(TPeKind::Pe32, {1, {{0x2000}}, {{"A", 0}}});
  // Keeps 20 of the directory's 40 bytes, which ends the file just before the slot count.
  Image.Bytes.resize(Image.Builder.FileOffsetOf(Image.Tables.Directory) + 20);
  const TTempFile File(Image.Bytes);
  TStringList List;
  EXPECT_THROW(CollectExportedNames(File.Name(), List), EPeImageError);
}

TEST(ExportListTest, NamesAndForwardersEndingAtTheEndOfTheFileFailAsCutShort) {
  // The last string written runs to the end of the file with no zero byte: "Omega" and
  // "KERNEL32.Sleep" would be listed as "Om" and "KERNEL32.Sl", so the list fails instead.
  TExportImage Named(TPeKind::Pe32Plus, {1, {{0x2000}, {0x2004}}, {{"Alpha", 0}, {"Omega", 1}}});
  // Omega and its zero byte are the 6 bytes before Tables.End, and 2 of them stay. The cut also
  // removes the string the constructor puts after the tables, so no later zero byte can end the
  // name.
  Named.Bytes.resize(Named.Builder.FileOffsetOf(Named.Tables.End - 6) + 2);
  TExportImage Forwarder(TPeKind::Pe32Plus, {1, {{0x2000}, {0, "KERNEL32.Sleep"}}, {}});
  // The forwarder is 14 characters and a zero byte, 15 in all, of which 11 stay. The layout has no
  // names, which makes the forwarder the last string before Tables.End.
  Forwarder.Bytes.resize(Forwarder.Builder.FileOffsetOf(Forwarder.Tables.End - 15) + 11);

  const TTempFile NamedFile(Named.Bytes);
  const auto NamedPe = CreatePeImageForFile(NamedFile.Name());
  // The inner handler checks the text and throws the error again, so that EXPECT_THROW can check
  // its type.
  EXPECT_THROW(
      try { NamedPe->ExportList(); } catch (const EPeImageError& Error) {
        EXPECT_STREQ(Error.what(),
                     "An export name does not fit in the file: the file is cut short");
        throw;
      },
      EPeImageError);
  const TTempFile ForwarderFile(Forwarder.Bytes);
  const auto ForwarderPe = CreatePeImageForFile(ForwarderFile.Name());
  EXPECT_THROW(
      try { ForwarderPe->ExportList(); } catch (const EPeImageError& Error) {
        EXPECT_STREQ(Error.what(),
                     "A forwarder string does not fit in the file: the file is cut short");
        throw;
      },
      EPeImageError);
}

TEST(ExportListTest, NameWhoseAddressResolvesNowhereIsEmpty) {
  TExportImage Image(TPeKind::Pe32, {1, {{0x2000}, {0x2004}}, {{"A", 0}, {"B", 1}}});
  // Name entries are 4 bytes, so + 4 is the address of B's name. The table itself can be read, so
  // one bad address costs that name alone: its slot becomes an empty entry and the list does not
  // fail.
  PatchU32(Image.Bytes, Image.Builder.FileOffsetOf(Image.Tables.Names + 4), 0x7FFF0000);
  const TTempFile File(Image.Bytes);
  TStringList List;
  ASSERT_TRUE(CollectExportedNames(File.Name(), List));
  EXPECT_EQ(List.Text(u"|"), u"A||");
}

}  // namespace
}  // namespace lintwell::reader
