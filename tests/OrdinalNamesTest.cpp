#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/LibrarySearch.h"
#include "platform/Utf8.h"
#include "reader/ImportQueries.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "reader/PeImports.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::reader {
namespace {

namespace fs = std::filesystem;
using testing::AddDelayImports;
using testing::AddExports;
using testing::AddImports;
using testing::TExportLayout;
using testing::TImportFunction;
using testing::TImportLibrary;
using testing::TPathOverride;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::WriteFile;

std::u16string U16(const fs::path& Path) { return testing::PathText(Path); }

TImportFunction Ordinal(std::uint16_t Value) { return TImportFunction::ByOrdinal(Value, true); }
TImportFunction Named(std::string Name) { return TImportFunction::ByName(std::move(Name)); }

std::vector<std::uint8_t> Library(const TExportLayout& Layout, TPeKind Kind = TPeKind::Pe32Plus) {
  TPeBuilder Builder(Kind);
  AddExports(Builder, Builder.AddSection(".edata"), Layout);
  return Builder.Build();
}

// Slot i has ordinal i + 1: Foo (1), an unnamed slot (2), Bar forwarded (3), Zeta (4).
const TExportLayout kNetLib{
    1, {{0x2000}, {0x2004}, {0, "OTHER.Bar"}, {0x2008}}, {{"Foo", 0}, {"Bar", 2}, {"Zeta", 3}}};

std::vector<std::uint8_t> Importer(const std::vector<TImportLibrary>& Imports,
                                   const std::vector<TImportLibrary>& Delayed = {}) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".idata");
  AddImports(Builder, Section, Imports);
  if (!Delayed.empty()) AddDelayImports(Builder, Section, Delayed);
  return Builder.Build();
}

std::u16string Collect(const fs::path& File, const std::u16string& Filter = u"") {
  TStringList List;
  inspect::TLibrarySearch Libraries;
  EXPECT_TRUE(CollectImportedNames(U16(File), List, Filter, true, &Libraries));
  return List.Text(u"|");
}

class OrdinalNamesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
    fs::remove_all(Elsewhere, Ignored);
  }
  fs::path Folder = testing::MakeTempDirectory();
  fs::path Elsewhere = testing::MakeTempDirectory();
};

TEST_F(OrdinalNamesTest, NamesImportsByOrdinalFromTheLibraryBesideTheFile) {
  // Stored in lower case; the importer names it in two spellings, one a delay import.
  WriteFile(Folder / "netlib.dll", Library(kNetLib));
  WriteFile(Folder / "app.exe",
            Importer({{"NETLIB.dll", {Ordinal(1), Ordinal(2), Ordinal(3), Named("alpha")}},
                      {"netlib.DLL", {Ordinal(9), Named("Alpha")}}},
                     {{"NetLib.dll", {Ordinal(4)}}}));
  EXPECT_EQ(Collect(Folder / "app.exe"),
            u"netlib.dll=Alpha|netlib.dll=Bar|netlib.dll=Foo|netlib.dll=Zeta|netlib.dll=alpha|");

  const auto Image = CreatePeImageForFile(U16(Folder / "app.exe"));
  TPeImportList& List = Image->ImportList();
  inspect::TLibrarySearch Libraries;
  List.TryGetNamesForOrdinalImports(&Libraries);
  TPeImportLibItem& First = List.Items(0);
  ASSERT_EQ(First.Count(), 4);
  EXPECT_EQ(First.Items(0).Name(), u"Foo");
  EXPECT_TRUE(First.Items(0).IndirectImportName());
  EXPECT_TRUE(First.Items(0).IsByOrdinal());
  EXPECT_EQ(First.Items(1).Name(), u"");  // the library exports ordinal 2 without a name
  EXPECT_FALSE(First.Items(1).IndirectImportName());
  EXPECT_EQ(First.Items(3).Name(), u"alpha");
  EXPECT_FALSE(First.Items(3).IndirectImportName());
  EXPECT_EQ(List.Items(1).Items(0).Name(), u"");  // not exported at all
  // A second call names the same again and keeps the view sorted.
  List.TryGetNamesForOrdinalImports(&Libraries);
  ASSERT_EQ(List.AllItemCount(), 7);
  EXPECT_EQ(List.GetAllItems(0).Name(), u"");  // unnamed ordinals sort first
  EXPECT_EQ(List.GetAllItems(2).Name(), u"Alpha");
}

// One search for a whole run (the command line's, each folder read once) names the imports of
// every file as a search of each listing's own does: importers in two folders, each beside
// its own netlib.dll, and one whose library exists nowhere.
TEST_F(OrdinalNamesTest, OneSearchForARunNamesAsASearchPerListingDoes) {
  WriteFile(Folder / "netlib.dll", Library(kNetLib));
  WriteFile(Elsewhere / "NetLib.DLL",
            Library({1, {{0x2000}, {0x2004}}, {{"Other", 0}, {"Second", 1}}}));
  const std::vector<TImportLibrary> Imports = {{"NETLIB.dll", {Ordinal(1), Ordinal(2)}},
                                               {"lintwell-none.dll", {Ordinal(7)}}};
  for (const fs::path& Place : {Folder, Elsewhere}) WriteFile(Place / "app.exe", Importer(Imports));
  const auto Lines = [](const inspect::TInspection& Inspection) {
    std::u16string Text;
    for (const inspect::TListedEntry& Entry : Inspection.Entries) Text += Entry.Text() + u"|";
    return Text + u"unlisted " + platform::Utf8ToUtf16(std::to_string(Inspection.Unlisted.size()));
  };
  platform::TFileSearchSession Run;
  for (const fs::path& File : {Folder / "app.exe", Elsewhere / "app.exe", Folder / "app.exe"}) {
    const inspect::TInspection Shared =
        inspect::Inspect(U16(File), inspect::TInspectMode::imImports, {}, &Run);
    const inspect::TInspection Own = inspect::Inspect(U16(File), inspect::TInspectMode::imImports);
    EXPECT_EQ(Lines(Shared), Lines(Own)) << File;
  }
  EXPECT_EQ(Lines(inspect::Inspect(U16(Elsewhere / "app.exe"), inspect::TInspectMode::imImports, {},
                                   &Run)),
            u"netlib.dll-->Other|netlib.dll-->Second|unlisted 1");
}

TEST_F(OrdinalNamesTest, LibrariesNotFoundOrNotUsableLeaveTheirOrdinalsUnnamed) {
  WriteFile(Folder / "broken.dll", std::vector<std::uint8_t>(200, 'x'));
  TPeBuilder Arm(TPeKind::Pe32Plus);
  Arm.Machine = 0xAA64;
  AddExports(Arm, Arm.AddSection(".edata"), kNetLib);
  WriteFile(Folder / "arm.dll", Arm.Build());
  // A library whose export table cannot be read: its damage stays its own.
  TPeBuilder Damaged(TPeKind::Pe32Plus);
  const auto Tables = AddExports(Damaged, Damaged.AddSection(".edata"), kNetLib);
  std::vector<std::uint8_t> DamagedBytes = Damaged.Build();
  testing::PatchU32(DamagedBytes, Damaged.FileOffsetOf(Tables.Directory + 20), 0xFFFFFFFF);
  WriteFile(Folder / "damaged.dll", DamagedBytes);
  WriteFile(Folder / "app.exe", Importer({{"lintwell-nowhere.dll", {Ordinal(1), Named("Kept")}},
                                          {"BROKEN.DLL", {Ordinal(1)}},
                                          {"ARM.DLL", {Ordinal(1)}},
                                          {"Damaged.dll", {Ordinal(1), Named("AlsoKept")}}}));
  // No library of these names may lie in the program's folder, the current folder or Wine's
  // DLL folders, which the search visits before PATH.
  const TPathOverride Path(Elsewhere.string());
  EXPECT_EQ(Collect(Folder / "app.exe"), u"damaged.dll=AlsoKept|lintwell-nowhere.dll=Kept|");
  try {
    CreatePeImageForFile(U16(Folder / "damaged.dll"))->ExportList();
    ADD_FAILURE() << "the damaged library's exports were listed";
  } catch (const EPeImageError& Error) {
    EXPECT_STREQ(Error.what(), "The export address table does not fit in the file");
  }
}

TEST_F(OrdinalNamesTest, FindsTheLibraryThroughTheSearchAndPrefersTheOneBeside) {
  WriteFile(Elsewhere / "NetLib.Dll", Library(kNetLib));
  WriteFile(Folder / "app.exe", Importer({{"NETLIB.DLL", {Ordinal(1)}}}));
  {
    const TPathOverride Path((fs::path("/nonexistent") += testing::kSearchListSeparator).string() +
                             Elsewhere.string());
    EXPECT_EQ(Collect(Folder / "app.exe"), u"netlib.dll=Foo|");
    WriteFile(Folder / "netlib.dll", Library({1, {{0x2000}}, {{"Near", 0}}}));
    EXPECT_EQ(Collect(Folder / "app.exe"), u"netlib.dll=Near|");
  }
  const TPathOverride NoPath("");
  fs::remove(Folder / "netlib.dll");
  EXPECT_EQ(Collect(Folder / "app.exe"), u"");
}

TEST_F(OrdinalNamesTest, ExpandBySearchPathFallsBackToTheBareName) {
  // Relies on no LINTWELL-NONE.DLL in the program's folder, the current folder or Wine's DLL
  // folders, which the search visits before PATH.
  const TPathOverride Path(Elsewhere.string());
  EXPECT_EQ(inspect::TLibrarySearch::ExpandBySearchPath(u"LINTWELL-NONE.DLL", u""),
            u"LINTWELL-NONE.DLL");
  WriteFile(Folder / "x.dll", {});
  const std::u16string Base = U16(Folder / "app.exe");
#ifdef _WIN32
  // Windows opens a file under any case of its name: the name asked for stands.
  EXPECT_EQ(inspect::TLibrarySearch::ExpandBySearchPath(u"X.DLL", Base), U16(Folder / "X.DLL"));
#else
  EXPECT_EQ(inspect::TLibrarySearch::ExpandBySearchPath(u"X.DLL", Base), U16(Folder / "x.dll"));
#endif
  // A folder of that name never matches.
  fs::create_directory(Folder / "Y.DLL");
  EXPECT_EQ(inspect::TLibrarySearch::ExpandBySearchPath(u"Y.DLL", Base), u"Y.DLL");
  // A file name without a folder part looks for the library at the root first.
  TPeImage Image;
  Image.SetFileName(u"lintwell-no-folder.exe");
  inspect::TLibrarySearch Libraries;
  EXPECT_EQ(Libraries.LocateImportedModule(Image, u"LINTWELL-NONE.DLL"), u"LINTWELL-NONE.DLL");
}

// An EXE linked by mingw-w64 against an import library that imports by ordinal.
class MingwOrdinalImportsTest : public ::testing::TestWithParam<const char*> {
 protected:
  fs::path Fixtures() const { return testing::FixtureDirectory() / GetParam(); }
};

TEST_P(MingwOrdinalImportsTest, NamesOrdinalsFromTheDllBesideOrOnThePath) {
  EXPECT_EQ(Collect(Fixtures() / "importer.exe", u"ORDLIB.DLL"),
            u"ordlib.dll=Alpha|ordlib.dll=Beta|ordlib.dll=MessageBoxA|");
  const fs::path Alone = testing::MakeTempDirectory();
  fs::copy_file(Fixtures() / "importer.exe", Alone / "importer.exe");
  {
    const TPathOverride Path(Fixtures().string());
    EXPECT_EQ(Collect(Alone / "importer.exe", u"ordlib.dll"),
              u"ordlib.dll=Alpha|ordlib.dll=Beta|ordlib.dll=MessageBoxA|");
  }
  {
    // Relies on no ordlib.dll in the program's folder, the current folder or Wine's DLL folders.
    const TPathOverride Path("");
    EXPECT_EQ(Collect(Alone / "importer.exe", u"ordlib.dll"), u"ordlib.dll=Beta|");
  }
  fs::remove_all(Alone);
}

INSTANTIATE_TEST_SUITE_P(Builds, MingwOrdinalImportsTest, ::testing::Values("win64", "win32"));

}  // namespace
}  // namespace lintwell::reader
