#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "platform/Utf8.h"
#include "tests/support/HostileImages.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;
using testing::PatchU32;
using testing::TPeBuilder;
using testing::TPeKind;
using testing::TTempFile;

TEST(PathologicalTest, SixtyFiveThousandSectionsStillPlaceEveryTable) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  for (std::uint32_t I = 0; I < 65534; ++I) Builder.AddSection(".empty", 0x1000 + I * 0x10);
  const int Exports = Builder.AddSection(".edata", 0x10000000);
  testing::TExportLayout Layout{1, {}, {}};
  for (std::uint16_t I = 0; I < 2000; ++I) {
    Layout.Slots.emplace_back(0x2000 + I);
    Layout.Names.push_back({"F" + std::to_string(I), I});
  }
  testing::AddExports(Builder, Exports, Layout);
  const TTempFile File(Builder.Build());
  const TInspection Result = Inspect(File.Name(), TInspectMode::imExports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioListed);
  EXPECT_EQ(Result.Entries.size(), 2000u);
}

TEST(PathologicalTest, HugeImportTablesListEveryEntryThatCanBeRead) {
  // A million descriptors of the same library, each with its one function (20 MB of table).
  {
    const TTempFile File(testing::MakeManyDescriptors(1000000));
    const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
    ASSERT_EQ(Result.Outcome, TInspectionOutcome::ioListed);
    ASSERT_EQ(Result.Entries.size(), 1000000u);
    EXPECT_EQ(Result.Entries.front().Text(), u"kernel32.dll-->ExitProcess");
    EXPECT_EQ(Result.Entries.back().Text(), u"kernel32.dll-->ExitProcess");
  }
  // A thunk array with no terminator: read to the end of the file once, and failed there, as a
  // table the file ends inside.
  const std::vector<std::uint8_t> Bytes = testing::MakeUnterminatedThunks(4000000);
  const TTempFile File(Bytes);
  const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure,
            u"An import name table does not fit in the file: the file is cut short");
}

TEST(PathologicalTest, BoundImportNamesAreReadOnceAndWithinWhatTheFileHolds) {
  // Every descriptor of a 1 MB run of 0x01 bytes names one string that runs to the end of the
  // file: a name the file ends inside.
  {
    const TTempFile File(testing::MakeBoundImportRun(1 << 20));
    const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
    EXPECT_EQ(Result.Failure,
              u"A bound-import library's name does not fit in the file: the file is cut short");
  }
  // 8,000 descriptors naming one 500 KB string: read once, the list is the import's.
  {
    const TTempFile File(testing::MakeSharedBoundNames(8000, 500000, 0));
    const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
    ASSERT_EQ(Result.Outcome, TInspectionOutcome::ioListed);
    ASSERT_EQ(Result.Entries.size(), 1u);
    EXPECT_EQ(Result.Entries[0].Text(), u"kernel32.dll-->ExitProcess");
  }
  // Names starting one byte apart in one 60 KB string: far more text than the file holds.
  const TTempFile File(testing::MakeSharedBoundNames(8000, 60000, 1));
  const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure, u"The bound-import names repeat more text than the file holds");
}

TEST(PathologicalTest, OverlappingThunkArraysFailInsteadOfMultiplyingTheWork) {
  // 50,000 descriptors into one run of 260,000 thunks: 13 billion entries from a 2 MB file.
  const TTempFile File(testing::MakeOverlappingThunks(50000, 260000));
  const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure,
            u"The import name tables overlap: they list more entries than the file holds");
  // A few descriptors sharing a run, as a linker may write them, still list.
  const TTempFile Few(testing::MakeOverlappingThunks(4, 1000));
  const TInspection Listed = Inspect(Few.Name(), TInspectMode::imImports);
  EXPECT_EQ(Listed.Outcome, TInspectionOutcome::ioListed);
  EXPECT_EQ(Listed.Entries.size(), 1000u + 999u + 998u + 997u);
}

TEST(PathologicalTest, ManySlotsSharingOneLongNameHoldItOnce) {
  // 200 slots named by one 10 KB mangled name and forwarded to one 10 KB string, imported 200
  // times: the readable name with its note is made once and serves every entry.
  constexpr std::uint32_t kSlots = 200;
  const TTempFile File(testing::MakeSharedLongNames(kSlots, 10000));
  for (const TInspectMode Mode : {TInspectMode::imExports, TInspectMode::imImports}) {
    const TInspection Result = Inspect(File.Name(), Mode);
    ASSERT_EQ(Result.Outcome, TInspectionOutcome::ioListed)
        << platform::Utf16ToUtf8(Result.Failure);
    ASSERT_EQ(Result.Entries.size(), kSlots);
    EXPECT_EQ(Result.Rewritten.size(), 1u);
    const std::u16string Line = Result.Entries.back().Text();
    EXPECT_LT(Line.find(u"Longxxx"), Line.find(u" (Forward --> OTHER.yyy"));
    EXPECT_EQ(Line.substr(Line.size() - 4), u"yyy)");
  }
}

// Lines that repeat one long text would make the listing (shown, saved, printed) far larger than
// the file, however little memory the shared text takes: past eight characters per byte of the
// file the listing fails, before its lines are made.
TEST(PathologicalTest, ListingsFarLargerThanTheFileFail) {
  struct TCase {
    const char* Title;
    std::vector<std::uint8_t> Bytes;
    TInspectMode Mode;
  };
  const TCase Cases[] = {
      // 20,000 slots named by one 100 KB name and forwarded to one 100 KB string, imported
      // 20,000 times: a 600 KB file, 4 billion characters of lines.
      {"SharedNameAndForwarder", testing::MakeSharedLongNames(20000, 100000),
       TInspectMode::imExports},
      {"SharedImportName", testing::MakeSharedLongNames(20000, 100000), TInspectMode::imImports},
      // 16,384 slots with names of their own, all forwarded to one 64 KB string, and the first
      // of them imported 16,384 times: every line carries the note.
      {"SharedForwarder", testing::MakeSharedForwarder(16384, 65536), TInspectMode::imExports},
      {"SharedForwarderImports", testing::MakeSharedForwarder(16384, 65536),
       TInspectMode::imImports},
      // 65,536 names all pointing at one 64 KB string.
      {"SharedName", testing::MakeSharedLongNames(65536, 65536), TInspectMode::imExports},
  };
  for (const TCase& Case : Cases) {
    const TTempFile File(Case.Bytes);
    const TInspection Result = Inspect(File.Name(), Case.Mode);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed) << Case.Title;
    EXPECT_EQ(Result.Failure, u"The listed lines repeat more text than the file holds")
        << Case.Title;
  }
}

TEST(PathologicalTest, NamesStartingInsideOneAnotherFailTheTable) {
  // 20,000 names, each starting one byte further into one 100 KB string: 2 GB of text from a
  // 300 KB file. The table cannot be trusted and is not listed.
  const TTempFile File(testing::MakeSharedLongNames(20000, 100000, 1));
  const std::pair<TInspectMode, std::u16string> Cases[] = {
      {TInspectMode::imExports, u"The export names repeat more text than the file holds"},
      {TInspectMode::imImports, u"The import names repeat more text than the file holds"}};
  for (const auto& [Mode, Failure] : Cases) {
    const TInspection Result = Inspect(File.Name(), Mode);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
    EXPECT_EQ(Result.Failure, Failure);
    EXPECT_TRUE(Result.Entries.empty());
  }
  // The imports here all name the whole string, once: only the forwarder notes read the export
  // names, and they stop as building the export list would.
  const TTempFile SharedImport(testing::MakeSharedLongNames(20000, 100000, 1, true));
  const TInspection Result = Inspect(SharedImport.Name(), TInspectMode::imImports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure, u"The export names repeat more text than the file holds");
}

TEST(PathologicalTest, ManyDescriptorsWithDistinctNamesAreEachListed) {
  // Many libraries (100,000 on Linux), each named differently, each importing one function by name
  // and one by ordinal from a library that is nowhere (their cost is timed by the hostile bench).
  TPeBuilder Builder(TPeKind::Pe32);
  const int Section = Builder.AddSection(".idata");
  const std::uint32_t Function = Builder.AppendString(Section, std::string("\0\0F", 3));
  Builder.Align(Section, 4);
  const std::uint32_t Thunks = Builder.NextRva(Section);
  Builder.AppendU32(Section, Function);
  Builder.AppendU32(Section, 0x80000001);
  Builder.AppendU32(Section, 0);
#ifdef _WIN32
  // Each unfound library costs the system's own search, slow under Wine: fewer of them.
  constexpr std::uint32_t kLibraries = 5000;
#else
  constexpr std::uint32_t kLibraries = 100000;
#endif
  std::vector<std::uint32_t> NameRvas;
  for (std::uint32_t I = 0; I < kLibraries; ++I) {
    NameRvas.push_back(Builder.AppendString(Section, "lintwell-none-" + std::to_string(I)));
  }
  Builder.Align(Section, 4);
  std::vector<std::uint8_t> Table;
  auto Put = [&](std::uint32_t V) {
    for (int K = 0; K < 4; ++K) Table.push_back(static_cast<std::uint8_t>(V >> (8 * K)));
  };
  for (const std::uint32_t Name : NameRvas) {
    Put(Thunks);
    Put(0);
    Put(0);
    Put(Name);
    Put(Thunks);
  }
  for (int K = 0; K < 5; ++K) Put(0);
  Builder.SetDirectory(1, Builder.Append(Section, Table), static_cast<std::uint32_t>(Table.size()));
  const TTempFile File(Builder.Build());
  const TInspection Result = Inspect(File.Name(), TInspectMode::imImports);
  ASSERT_EQ(Result.Entries.size(), kLibraries);
  EXPECT_EQ(Result.Entries.front().Text(), u"lintwell-none-0-->F");
}

TEST(PathologicalTest, GarbageDelayDescriptorsAndDirectoriesInTheHeaders) {
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    TPeBuilder Builder(Kind);
    const int Section = Builder.AddSection(".data");
    std::vector<std::uint8_t> Garbage(32 * 64);
    for (std::size_t I = 0; I < Garbage.size(); ++I) {
      Garbage[I] = static_cast<std::uint8_t>(I * 131 + 7);
    }
    Builder.SetDirectory(13, Builder.Append(Section, Garbage), 32 * 64);
    // The export directory points into the headers: it reads what lies there.
    Builder.SetDirectory(0, 0x40, 40);
    const TTempFile File(Builder.Build());
    for (const TInspectMode Mode : {TInspectMode::imExports, TInspectMode::imImports}) {
      const TInspection Result = Inspect(File.Name(), Mode);
      EXPECT_NE(Result.Outcome, TInspectionOutcome::ioNotListed);
    }
  }
}

TEST(PathologicalTest, SectionRawDataPastTheEndOfTheFile) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const int Section = Builder.AddSection(".edata");
  testing::AddExports(Builder, Section, {1, {{0x2000}}, {{"OnlyName", 0}}});
  auto Bytes = Builder.Build();
  PatchU32(Bytes, Builder.SectionHeaderOffset(Section) + 20, 0x7FFFF000);  // PointerToRawData
  const TTempFile File(Bytes);
  const TInspection Result = Inspect(File.Name(), TInspectMode::imExports);
  EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioFailed);
  EXPECT_EQ(Result.Failure,
            u"The export directory lies past the end of the file: the file is cut short");
  EXPECT_TRUE(Result.Entries.empty());
}

TEST(PathologicalTest, FoldersAndFifosAreNotFiles) {
  const fs::path Folder = testing::MakeTempDirectory();
  std::vector<fs::path> Paths = {Folder};
#ifndef _WIN32
  const fs::path Fifo = Folder / "pipe.dll";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  Paths.push_back(Fifo);
#endif
  for (const fs::path& Path : Paths) {
    const TInspection Result = Inspect(testing::PathText(Path), TInspectMode::imExports);
    EXPECT_EQ(Result.Outcome, TInspectionOutcome::ioNotListed) << Path;
    EXPECT_TRUE(Result.Entries.empty());
  }
  fs::remove_all(Folder);
}

}  // namespace
}  // namespace lintwell::inspect
