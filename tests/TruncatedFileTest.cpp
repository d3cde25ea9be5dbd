#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "platform/Utf8.h"
#include "reader/PeImage.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;
using testing::TImportFunction;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

// Binary mode keeps Windows from changing line ends or stopping at a 0x1A byte. A file that cannot
// be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Keeps only the text of the entries, so that two inspections of different files can be compared.
std::vector<std::u16string> Lines(const TInspection& Inspection) {
  std::vector<std::u16string> Out;
  for (const TListedEntry& Entry : Inspection.Entries) Out.push_back(Entry.Text());
  return Out;
}

// An image with one table of the kind asked for, and where in the file that table starts.
struct TOneTable {
  std::vector<std::uint8_t> Bytes;
  std::uint64_t TableOffset;
};

// Directory is the index in the data directory table: 0 for exports, 1 for imports. Any other
// value builds delay imports, for which the cases pass their index, 13. Each table has one entry,
// which the test counts on.
TOneTable ImageWithTable(int Directory) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".tables");
  const std::vector<testing::TImportLibrary> Libraries = {
      {"KERNEL32.dll", {TImportFunction::ByName("ExitProcess")}}};
  std::uint32_t Rva = 0;
  if (Directory == 0) {
    Rva = testing::AddExports(Builder, Section, {1, {{0x9000}}, {{"Exported", 0}}}).Directory;
  } else if (Directory == 1) {
    Rva = testing::AddImports(Builder, Section, Libraries);
  } else {
    Rva = testing::AddDelayImports(Builder, Section, Libraries);
  }
  // Values in braces are evaluated from left to right, so the image is built before the offset is
  // asked for.
  return {Builder.Build(), Builder.FileOffsetOf(Rva)};
}

struct TCutCase {
  const char* Title;
  int Directory;
  // Where the file ends, counted from the table's start.
  std::uint64_t KeptOfTable;
  // The whole message, so the cases also tell a table that starts past the end from one that
  // begins in the file but does not fit.
  std::u16string Failure;
};

class CutTableTest : public ::testing::TestWithParam<TCutCase> {};

TEST_P(CutTableTest, FailsTheListingThatReadsIt) {
  const TCutCase& Case = GetParam();
  TOneTable Image = ImageWithTable(Case.Directory);
  const TTempFile Whole(Image.Bytes);
  const TInspectMode Mode = Case.Directory == 0 ? TInspectMode::imExports : TInspectMode::imImports;
  // Proves that the table is good and gives its one entry before anything is cut away.
  ASSERT_EQ(Inspect(Whole.Name(), Mode).Entries.size(), 1u);
  Image.Bytes.resize(Image.TableOffset + Case.KeptOfTable);
  const TTempFile Cut(Image.Bytes);
  const TInspection Result = Inspect(Cut.Name(), Mode);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure, Case.Failure);
}

// A kept length of 0 ends the file exactly where the table starts. The others are one byte short
// of a whole record: 39 of 40 for the export directory, 19 of 20 for an import descriptor, 31 of
// 32 for a delay-import descriptor.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutTableTest,
    ::testing::Values(
        TCutCase{"ExportsStartAtTheEnd", 0, 0,
                 u"The export directory lies past the end of the file: the file is cut short"},
        TCutCase{"ExportDirectoryCut", 0, 39,
                 u"The export directory does not fit in the file: the file is cut short"},
        TCutCase{"ImportsStartAtTheEnd", 1, 0,
                 u"The import directory lies past the end of the file: the file is cut short"},
        TCutCase{"FirstImportDescriptorCut", 1, 19,
                 u"The import directory does not fit in the file: the file is cut short"},
        TCutCase{"DelayImportsStartAtTheEnd", 13, 0,
                 u"The delay-import directory lies past the end of the file: the file is cut "
                 u"short"},
        TCutCase{"FirstDelayDescriptorCut", 13, 31,
                 u"The delay-import directory does not fit in the file: the file is cut short"}),
    [](const auto& Info) { return std::string(Info.param.Title); });

// A file that the end cuts inside a table or a name past the first entry: what the walk read
// before the end would be a partial list, so the listing fails and says the file is cut short.
struct TCutInside {
  const char* Title;
  TInspectMode Mode;
  // The whole image and where the file is cut.
  std::function<std::pair<std::vector<std::uint8_t>, std::uint64_t>()> Make;
  std::u16string Failure;
};

std::pair<std::vector<std::uint8_t>, std::uint64_t> ExportsCutInLastName(bool Forwarder) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".edata");
  testing::TExportLayout Layout{1, {{0x9000}, {0x9010}}, {{"Alpha", 0}, {"OmegaFunction", 1}}};
  if (Forwarder) Layout = {1, {{0x9000}, {0, "OTHER.OmegaFunction"}}, {}};
  const std::uint32_t End = testing::AddExports(Builder, Section, Layout).End;
  // The last string ends the section's data: "OmegaFunction" and its zero byte.
  return {Builder.Build(), Builder.FileOffsetOf(End - 14) + 9};
}

enum class TTail : std::uint8_t { NameTable, LibraryName, FunctionName };

// An image whose one import descriptor has its name table, its library's name or its function's
// hint/name entry written last in the file, and where Keep bytes of that tail cut the file. The
// name table lists imports by the names given.
std::pair<std::vector<std::uint8_t>, std::uint64_t> ImportsWithTail(
    TTail Tail, const std::vector<std::string>& Names, std::uint64_t Keep) {
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Table =
      testing::AddImports(Builder, Section, {{"KERNEL32.dll", {TImportFunction::ByName("Sleep")}}});
  std::vector<std::uint8_t> TailBytes;
  if (Tail == TTail::NameTable) {
    std::vector<std::uint32_t> Rvas;
    for (const std::string& Name : Names) {
      Rvas.push_back(Builder.AppendString(Section, std::string("\0\0", 2) + Name));
    }
    Rvas.push_back(0);
    for (const std::uint32_t Rva : Rvas) {
      for (int K = 0; K < 4; ++K) TailBytes.push_back(static_cast<std::uint8_t>(Rva >> (8 * K)));
    }
  } else {
    const std::string Text = Tail == TTail::LibraryName ? std::string("ADVAPI32.dll")
                                                        : std::string("\0\0OmegaFunction", 15);
    TailBytes.assign(Text.begin(), Text.end());
    TailBytes.push_back(0);
  }
  Builder.Align(Section, 4);
  const std::uint32_t TailRva = Builder.Append(Section, TailBytes);
  std::vector<std::uint8_t> Bytes = Builder.Build();
  if (Tail == TTail::FunctionName) {
    // The one entry of the descriptor's name table.
    const std::uint64_t Array = Builder.FileOffsetOf(Table);
    const std::uint32_t ArrayRva = Bytes[Array] | Bytes[Array + 1] << 8 | Bytes[Array + 2] << 16 |
                                   static_cast<std::uint32_t>(Bytes[Array + 3]) << 24;
    testing::PatchU32(Bytes, Builder.FileOffsetOf(ArrayRva), TailRva);
  } else {
    testing::PatchU32(Bytes, Builder.FileOffsetOf(Table + (Tail == TTail::NameTable ? 0 : 12)),
                      TailRva);
  }
  return {Bytes, Builder.FileOffsetOf(TailRva) + Keep};
}

// Two import descriptors, the table written last; the file ends inside the second one.
std::pair<std::vector<std::uint8_t>, std::uint64_t> ImportsCutInDescriptors() {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const std::uint32_t Table = testing::AddImports(
      Builder, Builder.AddSection(".idata"),
      {{"a.dll", {TImportFunction::ByName("A")}}, {"b.dll", {TImportFunction::ByName("B")}}});
  return {Builder.Build(), Builder.FileOffsetOf(Table + 20) + 10};
}

class CutInsideTest : public ::testing::TestWithParam<TCutInside> {};

TEST_P(CutInsideTest, FailsAsCutShortInsteadOfListingPart) {
  auto [Bytes, CutAt] = GetParam().Make();
  {
    const TTempFile Whole(Bytes);
    EXPECT_EQ(Inspect(Whole.Name(), GetParam().Mode).Outcome, TInspectionOutcome::ioListed);
  }
  Bytes.resize(CutAt);
  const TTempFile Cut(Bytes);
  const TInspection Result = Inspect(Cut.Name(), GetParam().Mode);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed) << Lines(Result).size();
  EXPECT_EQ(Result.Failure, GetParam().Failure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutInsideTest,
    ::testing::Values(
        TCutInside{"ExportName", TInspectMode::imExports,
                   [] { return ExportsCutInLastName(false); },
                   u"An export name does not fit in the file: the file is cut short"},
        TCutInside{"ForwarderString", TInspectMode::imExports,
                   [] { return ExportsCutInLastName(true); },
                   u"A forwarder string does not fit in the file: the file is cut short"},
        // Six imports by name, the file ending inside the fourth thunk.
        TCutInside{
            "NameTable", TInspectMode::imImports,
            [] {
              return ImportsWithTail(TTail::NameTable, {"A1", "A2", "A3", "A4", "A5", "A6"}, 14);
            },
            u"An import name table does not fit in the file: the file is cut short"},
        TCutInside{"LibraryName", TInspectMode::imImports,
                   [] { return ImportsWithTail(TTail::LibraryName, {}, 5); },
                   u"An imported library's name does not fit in the file: the file is cut short"},
        TCutInside{"FunctionName", TInspectMode::imImports,
                   [] { return ImportsWithTail(TTail::FunctionName, {}, 11); },
                   u"An imported function's name does not fit in the file: the file is cut "
                   u"short"},
        TCutInside{"DescriptorTable", TInspectMode::imImports, ImportsCutInDescriptors,
                   u"The import directory does not fit in the file: the file is cut short"}),
    [](const auto& Info) { return std::string(Info.param.Title); });

// Copies of a DLL linked by mingw-w64, whose import directory comes before the tables it points
// at: cut inside it, the names and thunks it points at are gone; cut after every table the
// listing reads, nothing is.
class CutRealFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CutRealFileTest, FailsWhenCutInsideItsImportsAndListsWhenCutAfterThem) {
  const fs::path Source = testing::FixtureDirectory() / GetParam() / "importer.exe";
  const std::vector<std::uint8_t> Bytes = ReadAll(Source);
  const fs::path Folder = testing::MakeTempDirectory();
  // Beside the library it imports by ordinal, as the whole file is.
  fs::copy_file(Source.parent_path() / "ordlib.dll", Folder / "ordlib.dll");
  testing::WriteFile(Folder / "whole.exe", Bytes);
  // The inspection ends with the lambda, leaving only its lines. EXPECT is used because an ASSERT
  // cannot return from a function that has a result.
  const std::vector<std::u16string> Whole = [&] {
    const TInspection Listed =
        Inspect(testing::PathText(Folder / "whole.exe"), TInspectMode::imImports);
    EXPECT_EQ(Listed.Outcome, TInspectionOutcome::ioListed);
    return Lines(Listed);
  }();
  ASSERT_GT(Whole.size(), 3u);

  std::uint64_t ImportsAt = 0;
  std::uint64_t SectionEnd = 0;
  {
    const auto Image = reader::CreatePeImageForFile(testing::PathText(Source));
    ImportsAt = Image->DirectoryEntryToData(1).value_or(0);
    // Finds the section whose raw data holds the import directory. Both numbers are file offsets,
    // and the end is exclusive. If none matches, SectionEnd stays 0 and the cut file below would
    // be empty.
    for (int I = 0; I < Image->ImageSectionCount(); ++I) {
      const reader::TImageSectionHeader Header = Image->GetImageSectionHeaders(I);
      const std::uint64_t Start = Header.PointerToRawData();
      if (Start <= ImportsAt && ImportsAt < Start + Header.SizeOfRawData()) {
        SectionEnd = Start + Header.SizeOfRawData();
      }
    }
  }
  ASSERT_GT(ImportsAt, 0u);
  ASSERT_LT(SectionEnd, Bytes.size()) << "the import section is the last: nothing to cut after";

  // 30 bytes keep the first 20-byte descriptor and half of the second, so the listing can begin
  // but cannot finish.
  testing::WriteFile(Folder / "cut.exe",
                     {Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(ImportsAt + 30)});
  const TInspection Cut = Inspect(testing::PathText(Folder / "cut.exe"), TInspectMode::imImports);
  EXPECT_EQ(Cut.Outcome, TInspectionOutcome::ioFailed);
  // Which missing piece is met first depends on the build, so only the end of the message is
  // compared.
  EXPECT_TRUE(Cut.Failure.ends_with(u": the file is cut short"))
      << platform::Utf16ToUtf8(Cut.Failure);

  testing::WriteFile(Folder / "after.exe",
                     {Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(SectionEnd)});
  {
    const TInspection After =
        Inspect(testing::PathText(Folder / "after.exe"), TInspectMode::imImports);
    EXPECT_EQ(After.Outcome, TInspectionOutcome::ioListed) << platform::Utf16ToUtf8(After.Failure);
    EXPECT_EQ(Lines(After), Whole);
  }
  // Once no listing holds a file open: Windows removes no file that is mapped.
  std::error_code Ignored;
  // The error code overload does not throw, so a folder that cannot be removed does not fail the
  // test.
  fs::remove_all(Folder, Ignored);
}

// Each value names the fixture folder that holds that build's importer.exe and ordlib.dll.
INSTANTIATE_TEST_SUITE_P(Builds, CutRealFileTest, ::testing::Values("win64", "win32"));

}  // namespace
}  // namespace lintwell::inspect
