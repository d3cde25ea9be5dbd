/*
 * Checks how a PE image's ordinary, delay and bound imports are read, sorted, filtered and refused
 * when cut short. Each test lays out import tables in a TPeBuilder, sometimes patches or truncates
 * the built bytes, and writes them to a temporary file. The file is then read in one or both of
 * two ways: CollectImportedNames gives the flat text that Collect joins, and CreatePeImageForFile
 * gives the image whose ImportList exposes libraries and functions. Patching has to follow Build,
 * because it works on file offsets in the finished bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/ImportQueries.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace lintwell::reader {
namespace {

using testing::AddBoundImports;
using testing::AddDelayImports;
using testing::AddImports;
using testing::TImportFunction;
using testing::TImportLibrary;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

TImportFunction Named(std::string Name, std::uint16_t Hint = 0) {
  return TImportFunction::ByName(std::move(Name), Hint);
}

// Expects the collection to succeed, so an empty result from here means "no imports matched", not
// "unreadable". Each line is followed by "|", the last one too.
std::u16string Collect(const std::u16string& File, const std::u16string& Filter = u"",
                       bool WithLibraries = true) {
  TStringList List;
  EXPECT_TRUE(CollectImportedNames(File, List, Filter, WithLibraries));
  return List.Text(u"|");
}

TEST(ImportListTest, ReadsBothDescriptorFormsAndSortsByCodeUnits) {
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    TPeBuilder Builder(Kind);
    const int Section = Builder.AddSection(".idata");
    // The flag after the functions says whether the descriptor has an OriginalFirstThunk.
    // msvcrt.dll has none, so its names can only come from FirstThunk.
    AddImports(Builder, Section,
               {{"KERNEL32.dll", {Named("GetProcAddress", 7), Named("ExitProcess")}, true},
                {"msvcrt.dll", {Named("exit"), Named("_initterm"), Named("ExitProcess")}, false}});
    const TTempFile File(Builder.Build());
    // Code unit order puts "_" (0x5F) after the capitals and before the small letters, hence
    // "_initterm" between "GetProcAddress" and "exit". The library decides between equal names.
    EXPECT_EQ(Collect(File.Name()),
              u"kernel32.dll=ExitProcess|msvcrt.dll=ExitProcess|kernel32.dll=GetProcAddress|"
              u"msvcrt.dll=_initterm|msvcrt.dll=exit|");
    // Without libraries the two ExitProcess entries look the same, and both are kept.
    EXPECT_EQ(Collect(File.Name(), u"", false),
              u"ExitProcess|ExitProcess|GetProcAddress|_initterm|exit|");

    const auto Image = CreatePeImageForFile(File.Name());
    TPeImportList& List = Image->ImportList();
    // Repeated calls return the same list object, so references taken from it stay comparable.
    EXPECT_EQ(&List, &Image->ImportList());
    ASSERT_EQ(List.Count(), 2);
    // The last descriptor has no OriginalFirstThunk.
    EXPECT_EQ(List.LinkerProducer(), TPeLinkerProducer::lrBorland);
    TPeImportLibItem& Kernel = List.Items(0);
    // The spelling in the file is kept beside the lower-case name used for listing.
    EXPECT_EQ(Kernel.OriginalName(), u"KERNEL32.dll");
    EXPECT_EQ(Kernel.Name(), u"kernel32.dll");
    EXPECT_EQ(Kernel.ImportKind(), TPeImportKind::ikImport);
    EXPECT_EQ(List.Items(1).ImportDirectoryIndex(), 1);
    ASSERT_EQ(Kernel.Count(), 2);
    EXPECT_EQ(Kernel.Items(0).Hint(), 7);
    // Each function refers back to the library object that holds it, not to a copy.
    EXPECT_EQ(&Kernel.Items(0).ImportLib(), &Kernel);
  }
}

TEST(ImportListTest, SortsByNameThenLibraryThenOrdinalEitherWay) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  AddImports(Builder, Builder.AddSection(".idata"),
             {{"b.dll", {Named("Same"), Named("Zeta"), Named("Same")}, true},
              {"a.dll", {Named("Same"), Named("Alpha")}, true}});
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  TPeImportList& List = Image->ImportList();
  // Reads the list in its current order, so it has to be called again after each sort.
  const auto Listed = [&List] {
    std::u16string Text;
    for (int I = 0; I < List.AllItemCount(); ++I) {
      const TPeImportFuncItem& Item = List.GetAllItems(I);
      Text += Item.ImportLib().Name() + u":" + Item.Name() + u"|";
    }
    return Text;
  };
  List.SortAllItemsList(TPeImportSort::isName, false);
  EXPECT_EQ(Listed(), u"a.dll:Alpha|a.dll:Same|b.dll:Same|b.dll:Same|b.dll:Zeta|");
  // The flag reverses the library order within equal names too: b.dll's "Same" entries now come
  // before a.dll's.
  List.SortAllItemsList(TPeImportSort::isName, true);
  EXPECT_EQ(Listed(), u"b.dll:Zeta|b.dll:Same|b.dll:Same|a.dll:Same|a.dll:Alpha|");
}

TEST(ImportListTest, LastDescriptorWithOriginalFirstThunkMeansMicrosoftLinker) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".idata");
  // Only the second library has an OriginalFirstThunk. The answer follows the last descriptor, not
  // the first; the opposite arrangement above gives lrBorland.
  AddImports(Builder, Section, {{"a.dll", {Named("F")}, false}, {"b.dll", {Named("G")}, true}});
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  EXPECT_EQ(Image->ImportList().LinkerProducer(), TPeLinkerProducer::lrMicrosoft);
}

TEST(ImportListTest, OrdinalFlagsAndIgnoredBitsInBothWidths) {
  TPeBuilder Builder32(TPeKind::Pe32);
  int Section = Builder32.AddSection(".idata");
  // The two dots stand where the hint belongs: "." is 0x2E, so the hint reads as 0x2E2E and the
  // name starts after them.
  const std::uint32_t NameRva = Builder32.AppendString(Section, "..Hidden");  // hint "..", name
  // In a 4-byte thunk bit 31 marks an ordinal, held in the low 16 bits: 0x80000010 is ordinal 16
  // and 0xFFFF0011 is 0x11. NameRva has the bit clear and so points at the hint and name.
  AddImports(Builder32, Section,
             {{"x.dll",
               {TImportFunction::Raw(0x80000010), TImportFunction::Raw(0x80000000),
                TImportFunction::Raw(0xFFFF0011), TImportFunction::Raw(NameRva)}}});
  const TTempFile File32(Builder32.Build());
  const auto Image32 = CreatePeImageForFile(File32.Name());
  TPeImportLibItem& Lib32 = Image32->ImportList().Items(0);
  ASSERT_EQ(Lib32.Count(), 4);
  EXPECT_EQ(Lib32.Items(0).Ordinal(), 16);
  EXPECT_TRUE(Lib32.Items(0).IsByOrdinal());
  // The ordinal flag with ordinal 0: slot 0 of a DLL whose Base is 0.
  EXPECT_TRUE(Lib32.Items(1).IsByOrdinal());
  EXPECT_EQ(Lib32.Items(1).Ordinal(), 0);
  EXPECT_EQ(Lib32.Items(1).Name(), u"");
  EXPECT_EQ(Lib32.Items(2).Ordinal(), 0x11);  // other bits ignored
  EXPECT_EQ(Lib32.Items(3).Name(), u"Hidden");
  EXPECT_EQ(Lib32.Items(3).Hint(), 0x2E2E);
  // The three ordinal imports have no name and are left out of the collected list, though the
  // image counts four functions.
  EXPECT_EQ(Collect(File32.Name()), u"x.dll=Hidden|");

  TPeBuilder Builder64(TPeKind::Pe32Plus);
  Section = Builder64.AddSection(".idata", 0x2000);
  // The length is given because the literal holds a zero byte that would otherwise end it. Bytes
  // 01 00 are the hint 1, followed by the four letters.
  const std::uint32_t Entry = Builder64.AppendString(Section, std::string("\x01\x00Wide", 6));
  AddImports(Builder64, Section,
             {{"x.dll",
               {TImportFunction::Raw(0x8000000000000010), TImportFunction::Raw(0x80000010),
                TImportFunction::Raw(0x100000000 | Entry)}}});
  const TTempFile File64(Builder64.Build());
  const auto Image64 = CreatePeImageForFile(File64.Name());
  TPeImportLibItem& Lib64 = Image64->ImportList().Items(0);
  ASSERT_EQ(Lib64.Count(), 3);
  // In an 8-byte thunk the ordinal flag is bit 63; the low 16 bits again give 16.
  EXPECT_EQ(Lib64.Items(0).Ordinal(), 16);
  // Bit 31 means nothing in an 8-byte thunk: an import by name at RVA 0x80000010, unresolved.
  EXPECT_FALSE(Lib64.Items(1).IsByOrdinal());
  EXPECT_EQ(Lib64.Items(1).Name(), u"");
  // Bit 32 set, bit 63 clear: by name at the low 32 bits.
  EXPECT_EQ(Lib64.Items(2).Name(), u"Wide");
  EXPECT_EQ(Lib64.Items(2).Hint(), 1);
}

TEST(ImportListTest, DescriptorWithNameZeroEndsTheTable) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Table =
      AddImports(Builder, Section, {{"a.dll", {Named("A")}}, {"b.dll", {Named("B")}}});
  auto Bytes = Builder.Build();
  // Skips a.dll's 20-byte descriptor and goes to offset 12 of the next. The rest of b.dll's
  // descriptor stays filled in, so a zero name alone must end the walk.
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Table + 20 + 12), 0);  // b.dll's Name field
  const TTempFile File(Bytes);
  EXPECT_EQ(Collect(File.Name()), u"a.dll=A|");
}

TEST(ImportListTest, DelayDescriptorsOfBothFormsReadTheSame) {
  // The two forms differ in what the descriptor holds: RVAs, or addresses with the image base
  // added, which the reader has to subtract again.
  for (const bool ImageBaseAddresses : {false, true}) {
    TPeBuilder Builder(TPeKind::Pe32);
    // Set before the tables are added, since the address form depends on it.
    Builder.ImageBase = 0x400000;
    const int Section = Builder.AddSection(".idata", 0x200);
    AddImports(Builder, Section, {{"USER32.dll", {Named("MessageBoxW")}}});
    AddDelayImports(Builder, Section, {{"Comdlg32.DLL", {Named("GetOpenFileNameW")}}},
                    ImageBaseAddresses);
    const TTempFile File(Builder.Build());
    // One expected text for both passes is the point of the loop. The delay import comes first
    // only because "G" sorts before "M".
    EXPECT_EQ(Collect(File.Name()), u"comdlg32.dll=GetOpenFileNameW|user32.dll=MessageBoxW|")
        << ImageBaseAddresses;
    const auto Image = CreatePeImageForFile(File.Name());
    ASSERT_EQ(Image->ImportList().Count(), 2);
    // In the image's own list, delay libraries follow the ordinary ones.
    EXPECT_EQ(Image->ImportList().Items(1).ImportKind(), TPeImportKind::ikDelayImport);
  }
  TPeBuilder Builder(TPeKind::Pe32Plus);
  // This image has a delay table and no ordinary one, so the delay table must be read even when it
  // stands alone.
  AddDelayImports(Builder, Builder.AddSection(".didat"), {{"late.dll", {Named("Late")}}});
  const TTempFile File(Builder.Build());
  EXPECT_EQ(Collect(File.Name()), u"late.dll=Late|");
}

// The older form's addresses are taken within the image's size in memory, not the file's: a
// table placed far past the file's length in memory reads all the same.
TEST(ImportListTest, OldFormDelayTablesReadThroughTheImagesOwnLayout) {
  TPeBuilder Builder(TPeKind::Pe32);
  Builder.ImageBase = 0x400000;
  // A section in front pushes .didat further up in memory, while the file grows only by the bytes
  // stored.
  Builder.AppendString(Builder.AddSection(".text"), "x");
  // 1 MiB further in memory; the file holds a few kilobytes.
  AddDelayImports(Builder, Builder.AddSection(".didat"),
                  {{"Comdlg32.DLL", {Named("GetOpenFileNameW")}}}, true);
  const TTempFile File(Builder.Build());
  EXPECT_EQ(Collect(File.Name()), u"comdlg32.dll=GetOpenFileNameW|");
}

TEST(ImportListTest, BoundLibrariesAreMarkedAndReadAlike) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  AddImports(Builder, Section,
             {{"KERNEL32.dll", {Named("Sleep")}},
              {"USER32.dll", {Named("MessageBoxW")}},
              {"kernel32.dll", {Named("ExitProcess")}},
              {"gdi32.dll", {Named("TextOutW")}}});
  // The spelling "kernel32.DLL" differs in case from the descriptor's "KERNEL32.dll" and must
  // still match it.
  AddBoundImports(Builder, Section, {"kernel32.DLL", "USER32.dll"});
  const TTempFile File(Builder.Build());
  const auto Image = CreatePeImageForFile(File.Name());
  TPeImportList& List = Image->ImportList();
  ASSERT_EQ(List.Count(), 4);
  EXPECT_EQ(List.Items(0).ImportKind(), TPeImportKind::ikBoundImport);
  EXPECT_EQ(List.Items(1).ImportKind(), TPeImportKind::ikBoundImport);
  EXPECT_EQ(List.Items(2).ImportKind(), TPeImportKind::ikImport);  // only the first of a name
  EXPECT_EQ(List.Items(3).ImportKind(), TPeImportKind::ikImport);
  // Being bound changes only the kind: bound libraries list their functions like the others, and
  // both kernel32.dll descriptors contribute.
  EXPECT_EQ(Collect(File.Name()),
            u"kernel32.dll=ExitProcess|user32.dll=MessageBoxW|kernel32.dll=Sleep|"
            u"gdi32.dll=TextOutW|");
}

TEST(ImportListTest, LibraryFilterComparesWholeNamesIgnoringCase) {
  TPeBuilder Builder(TPeKind::Pe32);
  AddImports(Builder, Builder.AddSection(".idata"),
             {{"KERNEL32.dll", {Named("Sleep")}}, {"user32.dll", {Named("Beep")}}});
  const TTempFile File(Builder.Build());
  // The filter's case does not matter, and the output still uses the lower-case library name.
  EXPECT_EQ(Collect(File.Name(), u"KERNEL32.DLL"), u"kernel32.dll=Sleep|");
  // A name without its extension matches nothing, which is still a success with an empty list.
  EXPECT_EQ(Collect(File.Name(), u"kernel32"), u"");
}

TEST(ImportListTest, FilesWithoutUsableImportsGiveEmptyAnswers) {
  const TTempFile Text(std::vector<std::uint8_t>(300, 'x'));
  TStringList List;
  // An entry put in beforehand shows that the calls add to the caller's list and do not clear it.
  List.Add(u"kept");
  // A file that is no PE image is reported by a false result, without an exception.
  EXPECT_FALSE(CollectImportedNames(Text.Name(), List, u"", true));
  TPeBuilder Builder(TPeKind::Pe32Plus);
  Builder.AppendString(Builder.AddSection(".text"), "x");
  const TTempFile NoImports(Builder.Build());
  // A valid image without imports is a success that adds nothing.
  EXPECT_TRUE(CollectImportedNames(NoImports.Name(), List, u"", true));
  EXPECT_EQ(List.Text(u"|"), u"kept|");
}

// What listing the imports fails with, or "listed".
std::string ListFailure(const std::u16string& File) {
  TStringList List;
  try {
    // Only a thrown EPeImageError counts as a failure here; the returned value is not looked at.
    CollectImportedNames(File, List, u"", true);
  } catch (const EPeImageError& Error) {
    return Error.what();
  }
  return "listed";
}

// Walks that reach the end of the file before their terminating entry fail the list as cut
// short: what they read before it would pass for the whole list.
TEST(ImportListTest, WalksRunningPastTheEndFailAsCutShort) {
  {
    TPeBuilder Builder(TPeKind::Pe32Plus);
    const std::uint32_t Table =
        AddImports(Builder, Builder.AddSection(".idata"), {{"a.dll", {Named("Kept")}}});
    auto Bytes = Builder.Build();
    // One whole 20-byte descriptor remains, then 10 of the terminator's 20 bytes. Reading a.dll
    // alone is not enough: the missing end has to fail the list.
    Bytes.resize(Builder.FileOffsetOf(Table + 20) + 10);  // the file ends inside the terminator
    const TTempFile File(Bytes);
    EXPECT_EQ(ListFailure(File.Name()),
              "The import directory does not fit in the file: the file is cut short");
  }
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  // Two zero bytes for the hint, then the name. The explicit length keeps the literal from ending
  // at its first byte.
  const std::uint32_t Kept = Builder.AppendString(Section, std::string("\0\0Kept", 6));
  // Built without an OriginalFirstThunk, so that redirecting FirstThunk below is enough to replace
  // the functions read.
  const std::uint32_t Table = AddImports(Builder, Section, {{"a.dll", {Named("Unused")}, false}});
  Builder.Align(Section, 8);
  // A thunk array with no zero entry, its last entry pointing at a hint/name entry that the end
  // of the file cuts before its zero byte; the middle entry resolves nowhere.
  const std::uint32_t Array = Builder.NextRva(Section);
  // Each pass appends one 8-byte thunk, low half first, so the three take 24 bytes and Array + 24
  // is where the next string begins. That makes the third thunk point just behind the array.
  for (const std::uint32_t Entry : {Kept, 0x7FFF0000u, Array + 24}) {
    Builder.AppendU32(Section, Entry);
    Builder.AppendU32(Section, 0);
  }
  // Its length is 12: two hint bytes and the ten letters.
  Builder.AppendString(Section, std::string("\0\0PastTheEnd", 12));
  auto Bytes = Builder.Build();
  // Offset 16 of the descriptor is FirstThunk; it now leads to the unterminated array.
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Table + 16), Array);
  // Leaves the hint and "Past", 6 bytes. A fourth thunk would start at the same place and need 8,
  // so the walk meets the end of the file before any zero entry.
  Bytes.resize(Builder.FileOffsetOf(Array + 24) + 6);
  const TTempFile File(Bytes);
  EXPECT_EQ(ListFailure(File.Name()),
            "An import name table does not fit in the file: the file is cut short");
}

}  // namespace
}  // namespace lintwell::reader
