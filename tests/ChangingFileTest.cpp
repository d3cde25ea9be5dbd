#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/LoadTree.h"
#include "platform/FileMapping.h"
#include "platform/Utf8.h"
#include "reader/ExportLookup.h"
#include "reader/PeErrors.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;

// An image whose export tables and names take many pages: 20,000 named exports.
std::vector<std::uint8_t> ManyExports() {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::TExportLayout Layout;
  for (std::uint16_t I = 0; I < 20000; ++I) {
    Layout.Slots.emplace_back(0x1000 + I);
    Layout.Names.push_back({"ExportedFunctionNumber" + std::to_string(I), I});
  }
  testing::AddExports(Builder, Builder.AddSection(".edata"), Layout);
  return Builder.Build();
}

void Write(const fs::path& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char*>(Bytes.data()),
            static_cast<std::streamsize>(Bytes.size()));
}

// How a file opened while it was short, or while its headers were being written back, fails:
// cut short, a table past its end, too short for a PE image, or headers read as zeros.
bool FailsAsAShortFile(const std::u16string& Failure) {
  return Failure.ends_with(u"the file is cut short") ||
         Failure.ends_with(u"does not fit in the file") || Failure == u"not a PE image" ||
         Failure.starts_with(u"damaged header");
}

// A file cut shorter after it was opened: the pages it lost read as zeros instead of ending the
// program, and the read that meets them fails with the change, whatever call makes it (a
// lookup comparing names it keeps as views of the file too); so does every read after it, of
// bytes the file still holds as well.
TEST(ChangingFileTest, EveryReadFromTheOneThatMeetsACutFailsWithTheChange) {
  const testing::TTempFile File(ManyExports());
  const auto Image = reader::CreatePeImageForFile(File.Name());
  ASSERT_TRUE(Image->StatusOK());
  const reader::TExportLookup Lookup(*Image);
  ASSERT_NE(Lookup.FindName(u"ExportedFunctionNumber19999").Kind,
            reader::TExportMatch::TKind::ekNone);
  fs::resize_file(File.Path(), 4096);  // the headers stay; the tables are gone
  EXPECT_THROW(Lookup.FindName(u"ExportedFunctionNumber19999"), reader::EFileChanged);
  EXPECT_THROW(Image->ExportList(), reader::EFileChanged);
  EXPECT_THROW(Image->GetDirectories(0), reader::EFileChanged);
}

// However many files are mapped at once (a load tree of thousands of DLLs), a mapping whose file
// is cut reads zeros and says so; the last one mapped no less than the first.
TEST(ChangingFileTest, EveryMappingOfManyHeldAtOnceIsGuarded) {
  const std::vector<std::uint8_t> Bytes(3 * 4096, 0xAB);
  const testing::TTempFile File(Bytes);
  std::vector<std::unique_ptr<platform::TFileMapping>> Mappings;
  for (int I = 0; I < 1500; ++I) {
    auto Mapping = std::make_unique<platform::TFileMapping>();
    ASSERT_EQ(Mapping->Open(File.Name()).Outcome, platform::TMapOutcome::moOk);
    Mappings.push_back(std::move(Mapping));
  }
  fs::resize_file(File.Path(), 4096);
  for (const std::size_t At : {Mappings.size() - 1, std::size_t{0}}) {
    const std::span<const std::uint8_t> Mapped = Mappings[At]->Bytes();
    EXPECT_EQ(Mapped[0], 0xAB);
    EXPECT_FALSE(Mappings[At]->ChangeFlag().load());
    const volatile std::uint8_t* Lost = Mapped.data() + 2 * 4096;
    EXPECT_EQ(*Lost, 0);
    EXPECT_TRUE(Mappings[At]->ChangeFlag().load());
  }
  EXPECT_FALSE(Mappings[1]->ChangeFlag().load());
}

// A listing's names are read from the file again when it is written: a file cut after it was
// listed is seen to have changed once the listing is written, and an uncut one is not.
TEST(ChangingFileTest, AFileCutAfterItWasListedIsSeenWhenTheListingIsWritten) {
  const testing::TTempFile File(ManyExports());
  const TInspection Result = Inspect(File.Name(), TInspectMode::imExports);
  ASSERT_EQ(Result.Outcome, TInspectionOutcome::ioListed);
  std::u16string Text;
  for (const TListedEntry& Entry : Result.Entries) Entry.AppendText(Text);
  EXPECT_FALSE(ChangedSinceListed(Result));
  fs::resize_file(File.Path(), 4096);
  Text.clear();
  for (const TListedEntry& Entry : Result.Entries) Entry.AppendText(Text);
  EXPECT_TRUE(ChangedSinceListed(Result));
}

// The file shrinks and is written again while it is listed, over and over: every listing is
// either the whole list or the failure "the file changed while it was read" (or, when the file
// was short at the open, that file's own failure), never a signal or part of the list.
TEST(ChangingFileTest, ListingsOfAFileRewrittenMeanwhileAreWholeOrFail) {
  const std::vector<std::uint8_t> Bytes = ManyExports();
  const testing::TTempFile File(Bytes);
  const std::vector<std::uint8_t> Short(Bytes.begin(), Bytes.begin() + 2048);
  std::atomic<bool> Done{false};
  std::thread Writer([&] {
    while (!Done.load()) {
      Write(File.Path(), Short);
      Write(File.Path(), Bytes);
    }
  });
  int Listed = 0;
  int Changed = 0;
  for (int Run = 0; Run < 200; ++Run) {
    const TInspection Result = Inspect(File.Name(), TInspectMode::imExports);
    if (Result.Outcome == TInspectionOutcome::ioListed) {
      ++Listed;
      EXPECT_EQ(Result.Entries.size(), 20000u);
    } else if (Result.Failure == u"the file changed while it was read") {
      ++Changed;
    } else {
      EXPECT_TRUE(FailsAsAShortFile(Result.Failure)) << platform::Utf16ToUtf8(Result.Failure);
    }
  }
  Done.store(true);
  Writer.join();
  RecordProperty("listed", Listed);
  RecordProperty("changed", Changed);
}

// The same for the load tree: a check of a program rewritten meanwhile is the whole tree or
// fails, never a tree read from zeros.
TEST(ChangingFileTest, LoadTreesOfAFileRewrittenMeanwhileAreWholeOrFail) {
  const fs::path Source = testing::FixtureDirectory() / "win64";
  const fs::path Folder = testing::MakeTempDirectory();
  fs::copy_file(Source / "ordlib.dll", Folder / "ordlib.dll");
  std::ifstream In(Source / "importer.exe", std::ios::binary);
  const std::vector<std::uint8_t> Bytes{std::istreambuf_iterator<char>(In),
                                        std::istreambuf_iterator<char>()};
  const fs::path Program = Folder / "importer.exe";
  Write(Program, Bytes);
  const TLoadCheck Whole =
      TLoadTreeChecker(TLoadTreeOptions::Default()).Check(testing::PathText(Program));
  ASSERT_TRUE(Whole.Checked);
  const std::vector<std::uint8_t> Short(Bytes.begin(), Bytes.begin() + 1024);
  std::atomic<bool> Done{false};
  std::thread Writer([&] {
    while (!Done.load()) {
      Write(Program, Short);
      Write(Program, Bytes);
    }
  });
  for (int Run = 0; Run < 100; ++Run) {
    const TLoadCheck Check =
        TLoadTreeChecker(TLoadTreeOptions::Default()).Check(testing::PathText(Program));
    if (Check.Checked) {
      EXPECT_EQ(Check.Modules.size(), Whole.Modules.size());
      EXPECT_EQ(Check.Missing.size(), Whole.Missing.size());
    } else {
      EXPECT_TRUE(Check.Failure == u"the file changed while it was read" ||
                  FailsAsAShortFile(Check.Failure))
          << platform::Utf16ToUtf8(Check.Failure);
    }
  }
  Done.store(true);
  Writer.join();
  std::error_code Ignored;
  fs::remove_all(Folder, Ignored);
}

// A DLL of the tree rewritten meanwhile: the tree is whole, or says what happened to that DLL
// (it changed while it was read, its tables are cut short, or it is not found while it is too
// short to be one), never a silent miss of the imports it serves.
TEST(ChangingFileTest, LoadTreesWhoseDllIsRewrittenMeanwhileSayWhatBecameOfIt) {
  const fs::path Source = testing::FixtureDirectory() / "win64";
  const fs::path Folder = testing::MakeTempDirectory();
  const fs::path Program = Folder / "importer.exe";
  fs::copy_file(Source / "importer.exe", Program);
  const fs::path Dll = Folder / "ordlib.dll";
  std::ifstream In(Source / "ordlib.dll", std::ios::binary);
  const std::vector<std::uint8_t> Bytes{std::istreambuf_iterator<char>(In),
                                        std::istreambuf_iterator<char>()};
  Write(Dll, Bytes);
  const TLoadCheck Whole =
      TLoadTreeChecker(TLoadTreeOptions::Default()).Check(testing::PathText(Program));
  ASSERT_TRUE(Whole.Checked);
  const std::vector<std::uint8_t> Short(Bytes.begin(), Bytes.begin() + 1024);
  std::atomic<bool> Done{false};
  std::thread Writer([&] {
    while (!Done.load()) {
      Write(Dll, Short);
      Write(Dll, Bytes);
      // Some checks meet the file whole.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  int Told = 0;
  int Untouched = 0;
  for (int Run = 0; Run < 100; ++Run) {
    const TLoadCheck Check =
        TLoadTreeChecker(TLoadTreeOptions::Default()).Check(testing::PathText(Program));
    ASSERT_TRUE(Check.Checked) << platform::Utf16ToUtf8(Check.Failure);
    const auto Module =
        std::find_if(Check.Modules.begin(), Check.Modules.end(),
                     [](const TLoadModule& M) { return M.Library == u"OrdLib.dll"; });
    if (Module == Check.Modules.end() || Module->Path.empty() || !Module->Error.empty()) {
      ++Told;
      continue;
    }
    ++Untouched;
    EXPECT_EQ(Check.Missing.size(), Whole.Missing.size());
    EXPECT_EQ(Check.Modules.size(), Whole.Modules.size());
  }
  Done.store(true);
  Writer.join();
  RecordProperty("told", Told);
  RecordProperty("untouched", Untouched);
  std::error_code Ignored;
  fs::remove_all(Folder, Ignored);
}

}  // namespace
}  // namespace lintwell::inspect
