#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <tuple>

#include "inspect/FileFacts.h"
#include "platform/FileSearch.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"
#ifndef _WIN32
#include "tests/support/CliRun.h"
#endif
#include "tests/support/ExportModel.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"
#include "viewer/AboutWindowCore.h"
#include "viewer/ColumnWidths.h"
#include "viewer/MainWindowCore.h"
#include "viewer/MakerLinks.h"

namespace lintwell::viewer {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Dll() {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(
      Builder, Builder.AddSection(".edata"),
      {1, {{0x2000}, {0, "OTHER.Bar"}, {0x2008}}, {{"b", 0}, {"Foo", 1}, {"A", 2}}});
  return Builder.Build();
}

// Saved lists are UTF-8 after a byte-order mark on Linux, the ANSI code page on Windows.
#ifdef _WIN32
const std::string kSavedTextStart;
#else
const std::string kSavedTextStart = "\xEF\xBB\xBF";
#endif

std::u16string U16(const fs::path& Path) { return testing::PathText(Path); }

class MainWindowCoreTest : public ::testing::Test {
 protected:
  void TearDown() override {
    fs::remove_all(Folder);
    fs::remove_all(UserFolder);
  }
  fs::path Folder = testing::MakeTempDirectory();
  fs::path UserFolder = testing::MakeTempDirectory();
  TFakeView View;
  TMainWindowCore Core{View, U16(Folder) + platform::kPathSeparator,
                       U16(UserFolder) + platform::kPathSeparator};
};

TEST_F(MainWindowCoreTest, InspectionShowsProcessingThenTheListAndTheCount) {
  Core.FormCreate();
  EXPECT_EQ(View.Status, u"Status: Ready.");
  const testing::TTempFile File(Dll(), "lib.dll");
  View.Chosen = File.Name();
  Core.Button1Click();
  EXPECT_EQ(View.FileName, u"File Name: " + File.Name());
  const std::u16string Size =
      u"File Size: " + inspect::GroupedNumber(fs::file_size(File.Path())) + u" bytes";
  EXPECT_EQ(View.FileSize, Size);
  View.ApplyRun(Core);
  // The run tells what the file is.
  EXPECT_EQ(View.FileSize, Size + u" \u00B7 x64 (64-bit) DLL");
  EXPECT_EQ(View.Timer2, 1);
  Core.Timer2Timer();
  EXPECT_EQ(View.Status, u"Status: Processing Exports...");
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo (Forward --> OTHER.Bar)"}));
  EXPECT_EQ(View.Timer1, 1);
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"[3] Exported Functions");
  EXPECT_EQ(View.Status, u"Status: Done.");

  // Choosing the current item again runs again.
  View.Mode = 0;
  Core.CBSelect();
  EXPECT_EQ(View.Count, u"");
  View.ApplyRun(Core);
  EXPECT_EQ(View.Timer2, 2);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo (Forward --> OTHER.Bar)"}));
  View.Mode = 1;
  Core.CBSelect();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"[0] Imported Functions");

  // Dependencies: the unresolved imports first, then the load tree; the count line counts the
  // unresolved imports. This DLL imports nothing.
  View.Mode = 2;
  Core.CBSelect();
  View.ApplyRun(Core);
  Core.Timer2Timer();
  EXPECT_EQ(View.Status, u"Status: Processing Dependencies...");
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"Unresolved imports: none", u"",
                                                    u"Load tree (1 module):", File.Name()}));
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"[0] Missing Imports");
}

// An ARM64X file offers its two views, the native one first; the count line says which is
// shown, in every mode, and the choice holds over another mode. Any other file offers none and
// lists natively; an ARM64X file opened again starts in its native view.
TEST_F(MainWindowCoreTest, AnArm64XFileOffersItsViewsAndTheCountLineSaysWhichIsShown) {
  const std::u16string Hybrid = U16(testing::FixtureDirectory() / "arm64x" / "hybrid.dll");
  const auto Listed = [&] {
    View.ApplyRun(Core);
    Core.Timer1Timer();
  };
  Core.InspectFile(Hybrid);
  Listed();
  EXPECT_TRUE(View.ViewChoiceShown);
  EXPECT_EQ(View.ViewIndex, 0);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"NativeOnly", u"Shared"}));
  EXPECT_EQ(View.Count, u"[2] Exported Functions (ARM64X, native view; EC view: 6 exports)");

  Core.ViewChoiceSelected(1);
  Listed();
  EXPECT_EQ(Core.ImageView(), inspect::TImageView::ivEc);
  EXPECT_TRUE(View.ViewChoiceShown);
  EXPECT_EQ(View.ViewIndex, 1);
  EXPECT_NE(std::find(View.Memo.begin(), View.Memo.end(), u"EcOnly"), View.Memo.end());
  EXPECT_EQ(View.Count, u"[6] Exported Functions (ARM64X, EC view)");
  // The EC view's imports are bound as an x64 process binds them: the load tree finds KERNEL32
  // (where there is a 64-bit system folder: the 32-bit tests run in a Windows of 32 bits alone).
  View.Mode = kDependenciesMode;
  Core.CBSelect();
  Listed();
  if constexpr (sizeof(void*) == 8) {
    EXPECT_EQ(View.Count, u"[0] Missing Imports (ARM64X, EC view)");
    EXPECT_EQ(View.Status.rfind(u"Status: Loads: every import resolves.", 0), 0u)
        << platform::Utf16ToUtf8(View.Status);
    // The checked file's own exports beside the tree are its EC view's.
    EXPECT_EQ(View.DepExportsHeading, u"Exports of hybrid.dll: 6");
  }
  // Its native view, as an ARM64 process loads it: no system folder to check KERNEL32 against.
  Core.ViewChoiceSelected(0);
  Listed();
  EXPECT_EQ(View.Count, u"[0] Missing Imports (ARM64X, native view)");
  EXPECT_EQ(View.Status.rfind(u"Status: Not known whether it loads: 1 library not checked (no "
                              u"system folder for ARM64 processes).",
                              0),
            0u)
      << platform::Utf16ToUtf8(View.Status);

  // Another file: no choice, its native view.
  View.Mode = 0;
  Core.ViewChoiceSelected(1);
  Listed();
  const testing::TTempFile Other(Dll(), "lib.dll");
  Core.InspectFile(Other.Name());
  EXPECT_FALSE(View.ViewChoiceShown);
  Listed();
  EXPECT_FALSE(View.ViewChoiceShown);
  EXPECT_EQ(Core.ImageView(), inspect::TImageView::ivNative);
  EXPECT_EQ(View.Count, u"[3] Exported Functions");
  Core.InspectFile(Hybrid);
  Listed();
  EXPECT_TRUE(View.ViewChoiceShown);
  EXPECT_EQ(View.ViewIndex, 0);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"NativeOnly", u"Shared"}));
}

TEST_F(MainWindowCoreTest, NothingStartsWithoutAFileOrWhileAWorkerRuns) {
  Core.CBSelect();  // no file chosen yet
  EXPECT_FALSE(Core.Busy());
  View.Chosen.reset();
  Core.Button1Click();  // cancelled
  EXPECT_EQ(View.Asked, 1);
  EXPECT_EQ(View.FileName, u"");

  // Hold the worker back at its first post so that it stays busy.
  const testing::TTempFile File(Dll());
  View.Chosen = File.Name();
  std::unique_lock<std::mutex> Held(View.Lock);
  std::thread Click([&] { Core.Button1Click(); });
  Click.join();
  EXPECT_TRUE(Core.Busy());
  Core.Button1Click();
  EXPECT_EQ(View.Asked, 2);  // the dialog did not open again
  Core.CBSelect();
  Core.Timer3Timer();
  EXPECT_NE(View.Status, u"Status: Done.");
  Held.unlock();
  View.ApplyRun(Core);
  EXPECT_FALSE(Core.Busy());
  Core.Timer3Timer();  // the watchdog ends a status left on the processing text
  EXPECT_EQ(View.Status, u"Status: Done.");
}

TEST_F(MainWindowCoreTest, FailedRunSaysWhyAndShowsNoCount) {
  const testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  const fs::path Unreadable = Folder / "locked.dll";
  { std::ofstream(Unreadable) << std::string(1234, 'x'); }
  fs::permissions(Unreadable, fs::perms::none);
  const bool CanRead = std::ifstream(Unreadable).good();  // root reads every file
  struct TCase {
    std::u16string File;
    std::u16string Size;
    std::u16string Status;
  };
  std::vector<TCase> Cases = {
      {U16(Folder / "gone.dll"), u"File Size:", u"Status: Not listed: not found."},
      {Text.Name(), u"File Size: 100 bytes", u"Status: Not listed: not a PE image."}};
  if (!CanRead) {
    Cases.push_back(
        {U16(Unreadable), u"File Size: 1,234 bytes", u"Status: Not listed: permission denied."});
  }
  for (const TCase& Case : Cases) {
    View.Chosen = Case.File;
    Core.Button1Click();
    View.ApplyRun(Core);
    EXPECT_EQ(View.FileSize, Case.Size);
    EXPECT_TRUE(View.Memo.empty());
    Core.Timer2Timer();  // a late processing display...
    Core.Timer1Timer();
    EXPECT_EQ(View.Status, Case.Status);
    EXPECT_EQ(View.Count, u"");
    Core.Timer2Timer();  // ...is turned back by the watchdog
    Core.Timer3Timer();
    EXPECT_EQ(View.Status, Case.Status);
  }
  fs::permissions(Unreadable, fs::perms::owner_all);

  // A damaged table says what is wrong in the file; the next run that lists ends on "Done.".
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  const auto Tables =
      testing::AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  auto Bytes = Builder.Build();
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  const testing::TTempFile Broken(Bytes);
  View.Chosen = Broken.Name();
  Core.Button1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Status, u"Status: Not listed: The export name table does not fit in the file.");
  EXPECT_EQ(View.Count, u"");
  // Its headers can be read: the size line tells what it is.
  EXPECT_TRUE(View.FileSize.ends_with(u" bytes \u00B7 x64 (64-bit) DLL"));
  const testing::TTempFile File(Dll());
  View.Chosen = File.Name();
  Core.Button1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Status, u"Status: Done.");
  EXPECT_EQ(View.Count, u"[3] Exported Functions");
}

TEST_F(MainWindowCoreTest, ANewRunDropsWhatTheLastHasYetToShow) {
  const testing::TTempFile File(Dll(), "lib.dll");
  const testing::TTempFile Text(std::vector<std::uint8_t>(10, 'x'), "notes.txt");
  // The first run ends, its updates still on their way, when the next file comes.
  Core.InspectFile(File.Name());
  while (Core.Busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(Core.ListingPending());
  Core.InspectFile(Text.Name());
  View.ApplyRun(Core);
  EXPECT_TRUE(View.Memo.empty());
  EXPECT_EQ(View.Timer2, 1);  // the first run's displays are not asked for
  EXPECT_EQ(View.Timer1, 1);
  Core.Timer1Timer();
  EXPECT_EQ(View.Status, u"Status: Not listed: not a PE image.");
  EXPECT_EQ(View.Count, u"");

  // A result display still to fire when the next run starts shows no count for it.
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.InspectFile(Text.Name());
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"");
  View.ApplyRun(Core);
}

// The size is read again for every run (F5 lists the file as it is now), and shown whole, past
// 4 GiB too, its digits grouped; a file that is not there has none.
TEST_F(MainWindowCoreTest, FileSizeIsTheWholeSizeReadAgainForEveryRun) {
  const fs::path File = Folder / "big.bin";
  { std::ofstream(File) << "x"; }
  View.Chosen = U16(File);
  Core.Button1Click();
  View.ApplyRun(Core);
  EXPECT_EQ(View.FileSize, u"File Size: 1 byte");
  const std::pair<std::uint64_t, std::u16string> Sizes[] = {
      {(std::uint64_t{1} << 32) + 16, u"File Size: 4,294,967,312 bytes"},
      {std::uint64_t{1} << 32, u"File Size: 4,294,967,296 bytes"},
      {(std::uint64_t{5} << 32) + 7, u"File Size: 21,474,836,487 bytes"},
      {1234, u"File Size: 1,234 bytes"},
      {0, u"File Size: 0 bytes"}};
  for (const auto& [Size, Shown] : Sizes) {
    testing::ResizeFile(File, Size);  // sparse: no disk space taken
    Core.CBSelect();                  // F5
    View.ApplyRun(Core);
    EXPECT_EQ(View.FileSize, Shown);
  }
  fs::remove(File);
  Core.CBSelect();
  View.ApplyRun(Core);
  EXPECT_EQ(View.FileSize, u"File Size:");
}

// The facts of a file stay on the size line over F5 (no flicker while the run goes on) and go
// with another file, which shows its own once listed.
TEST_F(MainWindowCoreTest, TheSizeLineTellsWhatTheShownFileIs) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32);
  Builder.AddSection(".text");
  std::vector<std::uint8_t> Program = Builder.Build();
  testing::PatchU16(Program, testing::TPeBuilder::kNtOffset + 22, 0x0102);  // no DLL flag
  testing::PatchU32(Program, testing::TPeBuilder::kNtOffset + 8, 1700000000);
  testing::PatchU16(Program, testing::TPeBuilder::kNtOffset + 24 + 68, 2);  // Windows GUI
  const testing::TTempFile Exe(Program, "tool.exe");
  const testing::TTempFile Lib(Dll(), "lib.dll");
  const std::u16string ExeSize =
      u"File Size: " + inspect::GroupedNumber(fs::file_size(Exe.Path())) + u" bytes";
  const std::u16string ExeFacts =
      ExeSize + u" \u00B7 x86 (32-bit) EXE \u00B7 Windows GUI \u00B7 linked 2023-11-14 22:13 UTC";
  Core.InspectFile(Exe.Name());
  View.ApplyRun(Core);
  EXPECT_EQ(View.FileSize, ExeFacts);
  for (const int Mode : {0, 1, kDependenciesMode}) {
    View.Mode = Mode;
    Core.CBSelect();
    EXPECT_EQ(View.FileSize, ExeFacts) << Mode;
    View.ApplyRun(Core);
    EXPECT_EQ(View.FileSize, ExeFacts) << Mode;
  }
  View.Mode = 0;
  Core.InspectFile(Lib.Name());
  EXPECT_EQ(View.FileSize,
            u"File Size: " + inspect::GroupedNumber(fs::file_size(Lib.Path())) + u" bytes");
  View.ApplyRun(Core);
  EXPECT_TRUE(View.FileSize.ends_with(u" bytes \u00B7 x64 (64-bit) DLL"));
  // A comparison leaves the shown file's line as it was.
  const std::u16string LibLine = View.FileSize;
  View.Chosen = Exe.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  EXPECT_EQ(View.FileSize, LibLine);
}

// The caption names the file shown; File > Recent Files holds the last ten inspected, the most
// recent first, each once, and is kept for the next run; choosing one lists it.
TEST_F(MainWindowCoreTest, CaptionNamesTheFileAndRecentFilesKeepTheLastTen) {
  const std::u16string A = u"kept" + std::u16string(1, platform::kPathSeparator) + u"a.dll";
  const std::u16string B = u"kept" + std::u16string(1, platform::kPathSeparator) + u"b.dll";
  Core.SetRecentFiles({A, u"", B, A});
  EXPECT_EQ(View.RecentMenu, (std::vector<std::u16string>{A, B}));
  EXPECT_TRUE(View.RecentKept.empty());  // nothing changed yet

  const testing::TTempFile File(Dll(), "libstdc++-6.dll");
  Core.InspectFile(File.Name());
  EXPECT_EQ(View.Caption, std::u16string(kMainCaption) + u" - libstdc++-6.dll");
  View.ApplyRun(Core);
  const std::vector<std::u16string> AfterOne = {File.Name(), A, B};
  EXPECT_EQ(View.RecentMenu, AfterOne);
  EXPECT_EQ(View.RecentKept, AfterOne);

  // Choosing a recent file lists it and puts it first.
  Core.RecentFileClick(2);
  EXPECT_EQ(Core.CurrentFileName(), B);
  EXPECT_EQ(View.Caption, std::u16string(kMainCaption) + u" - b.dll");
  View.ApplyRun(Core);
  EXPECT_EQ(View.RecentKept, (std::vector<std::u16string>{B, File.Name(), A}));
  Core.RecentFileClick(3);  // past the end: nothing
  EXPECT_EQ(Core.CurrentFileName(), B);

  for (int I = 0; I < 12; ++I) {
    Core.InspectFile(U16(Folder / ("f" + std::to_string(I) + ".dll")));
    View.ApplyRun(Core);
  }
  ASSERT_EQ(View.RecentKept.size(), kRecentFilesLimit);
  EXPECT_EQ(View.RecentKept.front(), U16(Folder / "f11.dll"));
  EXPECT_EQ(View.RecentKept.back(), U16(Folder / "f2.dll"));
  EXPECT_EQ(Core.RecentFiles(), View.RecentKept);
}

using lintwell::testing::ReadAll;

TEST_F(MainWindowCoreTest, SaveSaysWhereTheListWentOrThatItCouldNotBeSaved) {
  Core.File1Click();
  EXPECT_EQ(View.SaveEnabled, false);
  Core.SavetoFile1Click();
  EXPECT_FALSE(fs::exists(Folder / "Logs"));

  const testing::TTempFile File(Dll(), "lib.dll");
  View.Chosen = File.Name();
  Core.Button1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  Core.File1Click();
  EXPECT_EQ(View.SaveEnabled, true);
  Core.SavetoFile1Click();
  Core.SavetoFile1Click();  // the same name again overwrites
  const std::string Expected = kSavedTextStart + "A\r\nb\r\nFoo (Forward --> OTHER.Bar)\r\n";
  const fs::path Beside = Folder / "Logs" / "LIB.DLL-EXPORTS.LOG";
  EXPECT_EQ(ReadAll(Beside), Expected);
  EXPECT_EQ(View.Status, u"Status: Saved " + U16(Beside) + u".");
  Core.Timer3Timer();  // the watchdog leaves a save's message alone
  EXPECT_EQ(View.Status, u"Status: Saved " + U16(Beside) + u".");

  // The program's folder cannot be written (here a file stands where the Logs folder goes): the
  // list goes to the user's data folder, and the status line says so.
  fs::remove_all(Folder / "Logs");
  std::ofstream(Folder / "Logs") << "a file where the folder should be";
  Core.SavetoFile1Click();
  const fs::path InUserFolder = UserFolder / "Logs" / "LIB.DLL-EXPORTS.LOG";
  EXPECT_EQ(ReadAll(InUserFolder), Expected);
  EXPECT_EQ(View.Status,
            u"Status: Saved " + U16(InUserFolder) + u" (the program's folder cannot be written).");

  // Neither can be written.
  fs::remove_all(UserFolder / "Logs");
  std::ofstream(UserFolder / "Logs") << "nor here";
  Core.SavetoFile1Click();
  EXPECT_EQ(View.Status, u"Status: Could not save LIB.DLL-EXPORTS.LOG.");
  Core.Timer3Timer();  // kept until the next inspection starts
  EXPECT_EQ(View.Status, u"Status: Could not save LIB.DLL-EXPORTS.LOG.");
  Core.CBSelect();
  View.ApplyRun(Core);
  Core.Timer3Timer();
  EXPECT_EQ(View.Status, u"Status: Done.");
}

// An installed program saves in the user's data folder even where its own folder could be
// written (root running /usr/bin/lintwell); a copy that is not installed saves beside itself.
TEST_F(MainWindowCoreTest, AnInstalledProgramSavesInTheUsersDataFolder) {
  const testing::TTempFile File(Dll(), "lib.dll");
  const fs::path Prefix = Folder / "prefix";
  fs::create_directories(Prefix / "bin");
  const std::u16string Bin = U16(Prefix / "bin") + platform::kPathSeparator;
  const std::u16string Documents = U16(Prefix / "share" / "doc" / "lintwell");
  struct TCase {
    const char* What;
    std::vector<std::u16string> Prefixes;
    bool Documents;
    bool Installed;
  };
  const TCase Cases[] = {
      {"not installed", {u"/usr/local", u"/usr"}, false, false},
      {"under the build's prefix", {U16(Prefix)}, false, true},
      {"under the prefix, given with a separator",
       {U16(Prefix) + platform::kPathSeparator},
       false,
       true},
      {"beside the installed documents", {u"/usr"}, true, true},
  };
  const fs::path InBin = Prefix / "bin" / "Logs" / "LIB.DLL-EXPORTS.LOG";
  const fs::path InUser = UserFolder / "Logs" / "LIB.DLL-EXPORTS.LOG";
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    if (Case.Documents) fs::create_directories(platform::NativePath(Documents));
    TFakeView Other;
    TMainWindowCore Program(Other, Bin, U16(UserFolder) + platform::kPathSeparator, Case.Prefixes);
    Program.InspectFile(File.Name());
    Other.ApplyRun(Program);
    Program.SavetoFile1Click();
    const fs::path Expected = Case.Installed ? InUser : InBin;
    EXPECT_TRUE(fs::exists(Expected));
    EXPECT_FALSE(fs::exists(Case.Installed ? InBin : InUser));
    EXPECT_EQ(Other.Status, u"Status: Saved " + U16(Expected) + u".");
    fs::remove_all(Prefix / "bin" / "Logs");
    fs::remove_all(UserFolder / "Logs");
    fs::remove_all(Prefix / "share");
  }
}

// File > Save As... asks where, offering the name Save would write, and writes the same text
// there; cancelled, nothing is written; a place that cannot be written says so.
TEST_F(MainWindowCoreTest, SaveAsWritesTheListWhereTheUserSays) {
  Core.SaveAs1Click();  // nothing listed: not asked
  EXPECT_EQ(View.SuggestedSave, u"");
  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.SaveAs1Click();
  EXPECT_EQ(View.SuggestedSave, U16(Folder / "Logs" / "LIB.DLL-EXPORTS.LOG"));
  EXPECT_FALSE(fs::exists(Folder / "Logs"));

  const fs::path Chosen = UserFolder / "chosen name.txt";
  View.ChosenSave = U16(Chosen);
  Core.SaveAs1Click();
  EXPECT_EQ(ReadAll(Chosen), kSavedTextStart + "A\r\nb\r\nFoo (Forward --> OTHER.Bar)\r\n");
  EXPECT_EQ(View.Status, u"Status: Saved " + U16(Chosen) + u".");
  Core.Timer3Timer();
  EXPECT_EQ(View.Status, u"Status: Saved " + U16(Chosen) + u".");

  View.ChosenSave = U16(UserFolder / "no such folder" / "list.log");
  Core.SaveAs1Click();
  EXPECT_EQ(View.Status, u"Status: Could not save list.log.");
}

// A document or web page that the shell cannot open says so on the status line, which the
// watchdog then leaves alone.
TEST_F(MainWindowCoreTest, ALinkThatCannotBeOpenedSaysSo) {
  std::ofstream(Folder / "Changelog.txt") << "log";
  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  View.ShellOpens = false;
  const std::pair<void (TMainWindowCore::*)(), std::u16string> Links[] = {
      {&TMainWindowCore::Homepage1Click, kHomePage},
      {&TMainWindowCore::OpenChangelog1Click, U16(Folder / "Changelog.txt")}};
  for (const auto& [Click, Target] : Links) {
    (Core.*Click)();
    EXPECT_EQ(View.Opened.back(), Target);
    EXPECT_EQ(View.Status, u"Status: Could not open " + Target + u".");
    Core.Timer3Timer();
    EXPECT_EQ(View.Status, u"Status: Could not open " + Target + u".");
  }
  View.ShellOpens = true;
  Core.CBSelect();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  Core.Homepage1Click();
  EXPECT_EQ(View.Status, u"Status: Done.");
}

// File > Compare with... lists what changed from the shown file to a second one, in the mode
// shown, with a count line naming the second file; Save writes that list under a name of its
// own; listing the shown file again ends the comparison. A second file that cannot be read says
// so in the status line.
TEST_F(MainWindowCoreTest, CompareWithListsTheChangesAndSaveWritesThem) {
  Core.File1Click();
  EXPECT_EQ(View.CompareEnabled, false);
  Core.CompareWith1Click();
  EXPECT_EQ(View.Asked, 0);
  // Nor is a file that was not listed compared.
  const testing::TTempFile Notes(std::vector<std::uint8_t>(300, 'x'), "readme.txt");
  Core.InspectFile(Notes.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  Core.File1Click();
  EXPECT_EQ(View.CompareEnabled, false);
  Core.CompareWith1Click();
  EXPECT_EQ(View.Asked, 0);

  const testing::TTempFile Old(
      testing::BuildExportImage(testing::TPeKind::Pe32Plus,
                                {{"Alpha", 1, "", false}, {"Beta", 2, "", false}}),
      "lib.dll");
  const testing::TTempFile New(
      testing::BuildExportImage(testing::TPeKind::Pe32Plus,
                                {{"Alpha", 3, "", false}, {"Gamma", 4, "", false}}),
      "lib2.dll");
  View.Chosen = Old.Name();
  Core.Button1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  Core.File1Click();
  EXPECT_EQ(View.CompareEnabled, true);

  EXPECT_EQ(View.AskedTitle, u"Select a PE File");
  View.Chosen = New.Name();
  Core.CompareWith1Click();
  EXPECT_EQ(View.AskedTitle, u"Select the PE File to Compare With");
  EXPECT_EQ(Core.ComparedWith(), New.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  const std::vector<std::u16string> Changes = {u"ordinal moved        Alpha @1 -> @3",
                                               u"removed              Beta @2",
                                               u"added                Gamma @4"};
  EXPECT_EQ(View.Memo, Changes);
  EXPECT_EQ(View.Count, u"[3] Changes against lib2.dll");
  EXPECT_EQ(View.Status,
            u"Status: 3 changes: 2 breaking, 1 compatible; by kind: 1 removed, 1 added, "
            u"1 ordinal moved.");
  // The table has the same changes, a row each.
  using TCells = std::vector<std::u16string>;
  EXPECT_EQ(View.TableColumn(Core, u"Change"), (TCells{u"ordinal moved", u"removed", u"added"}));
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Alpha", u"Beta", u"Gamma"}));
  EXPECT_EQ(View.TableColumn(Core, u"Old Ordinal"), (TCells{u"1", u"2", u""}));
  EXPECT_EQ(View.TableColumn(Core, u"New Ordinal"), (TCells{u"3", u"", u"4"}));
  EXPECT_EQ(View.TableColumn(Core, u"Breaking"), (TCells{u"yes", u"yes", u"no"}));
  EXPECT_EQ(View.TableCount, u"3 of 3");
  EXPECT_EQ(View.FileName, u"File Name: " + Old.Name());
  Core.SavetoFile1Click();
  EXPECT_EQ(ReadAll(Folder / "Logs" / "LIB.DLL-EXPORTS-DIFF.LOG"),
            kSavedTextStart +
                "ordinal moved        Alpha @1 -> @3\r\nremoved              Beta @2\r\n"
                "added                Gamma @4\r\n");

  // Against itself: nothing changed.
  View.Chosen = Old.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_TRUE(View.Memo.empty());
  EXPECT_EQ(View.Count, u"[0] Changes against lib.dll");
  EXPECT_EQ(View.Status, u"Status: No changes.");
  EXPECT_EQ(View.TableCount, u"0 of 0");

  const testing::TTempFile Text(std::vector<std::uint8_t>(300, 'x'), "notes.txt");
  View.Chosen = Text.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Status, u"Status: Not listed: notes.txt: not a PE image.");
  EXPECT_EQ(View.Count, u"");

  Core.CBSelect();
  EXPECT_TRUE(Core.ComparedWith().empty());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"Alpha", u"Beta"}));

  // A load tree is not compared: the menu item is off and the command does nothing.
  View.Mode = kDependenciesMode;
  Core.CBSelect();
  View.ApplyRun(Core);
  Core.Timer1Timer();
  Core.File1Click();
  EXPECT_EQ(View.CompareEnabled, false);
  const int AskedBefore = View.Asked;
  Core.CompareWith1Click();
  EXPECT_EQ(View.Asked, AskedBefore);
  EXPECT_TRUE(Core.ComparedWith().empty());
}

// The comparison's table names a C++ export readable while unmangling is on and as stored while
// it is off; a forwarder has its old and new targets; the decorations of one readable name that
// changed are one row.
TEST_F(MainWindowCoreTest, ComparisonTableNamesAsTheOptionsSay) {
  using TCells = std::vector<std::u16string>;
  const testing::TTempFile Old(
      testing::BuildExportImage(
          testing::TPeKind::Pe32Plus,
          {{"?Foo@Bar@@QEAAXXZ", 1, "", false}, {"Fwd", 2, "K.A", false}, {"Gone", 3, "", false}}),
      "old.dll");
  const testing::TTempFile New(
      testing::BuildExportImage(testing::TPeKind::Pe32Plus,
                                {{"?Foo@Bar@@QEAAXH@Z", 1, "", false}, {"Fwd", 2, "K.B", false}}),
      "new.dll");
  Core.InspectFile(Old.Name());
  View.ApplyRun(Core);
  View.Chosen = New.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  EXPECT_EQ(View.TableColumn(Core, u"Change"),
            (TCells{u"signature changed", u"forwarder retargeted", u"removed"}));
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Bar::Foo", u"Fwd", u"Gone"}));
  EXPECT_EQ(View.TableColumn(Core, u"Stored Name"),
            (TCells{u"?Foo@Bar@@QEAAXXZ -> ?Foo@Bar@@QEAAXH@Z", u"Fwd", u"Gone"}));
  EXPECT_EQ(View.TableColumn(Core, u"Old Ordinal"), (TCells{u"1", u"2", u"3"}));
  EXPECT_EQ(View.TableColumn(Core, u"New Ordinal"), (TCells{u"1", u"2", u""}));
  EXPECT_EQ(View.TableColumn(Core, u"Old Target"), (TCells{u"", u"K.A", u""}));
  EXPECT_EQ(View.TableColumn(Core, u"New Target"), (TCells{u"", u"K.B", u""}));
  EXPECT_EQ(View.TableColumn(Core, u"Breaking"), (TCells{u"yes", u"no", u"yes"}));
  // An option turned lists the shown file again; compared again, the names are as stored.
  Core.ResolveMangledNamesToggled(false);
  View.ApplyRun(Core);
  EXPECT_TRUE(Core.ComparedWith().empty());
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"?Foo@Bar@@QEAAXXZ", u"Fwd", u"Gone"}));

  // Imports: the library, the name and the kind of table of what NEW needs and OLD did not.
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  // A library found nowhere leaves its import by ordinal without a name.
  testing::AddImports(Builder, Builder.AddSection(".idata"),
                      {{"Nowhere.dll",
                        {testing::TImportFunction::ByName("Sleep"),
                         testing::TImportFunction::ByOrdinal(7, true)}}});
  const testing::TTempFile Importer(Builder.Build(), "importer.exe");
  View.Mode = 1;
  Core.CBSelect();
  View.ApplyRun(Core);
  View.Chosen = Importer.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  EXPECT_EQ(View.TableColumn(Core, u"Change"), (TCells{u"added", u"added"}));
  EXPECT_EQ(View.TableColumn(Core, u"Library"), (TCells{u"nowhere.dll", u"nowhere.dll"}));
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Ordinal 7", u"Sleep"}));
  EXPECT_EQ(View.TableColumn(Core, u"Ordinal"), (TCells{u"7", u""}));
  EXPECT_EQ(View.TableColumn(Core, u"Kind"), (TCells{u"import", u"import"}));
  EXPECT_EQ(View.TableColumn(Core, u"Breaking"), (TCells{u"yes", u"yes"}));
}

TEST_F(MainWindowCoreTest, TurningAnOptionListsTheShownFileAgain) {
  Core.IdentifyForwardersToggled(false);  // no file yet: nothing runs
  EXPECT_FALSE(Core.Busy());
  EXPECT_EQ(View.Timer1, 0);
  Core.IdentifyForwardersToggled(true);

  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo (Forward --> OTHER.Bar)"}));
  Core.IdentifyForwardersToggled(false);
  View.ApplyRun(Core);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo"}));

  // Turned while a run goes on: nothing can be saved until the list is made again, which the
  // watchdog starts once the run ends.
  std::unique_lock<std::mutex> Held(View.Lock);
  std::thread([&] { Core.CBSelect(); }).join();
  ASSERT_TRUE(Core.Busy());
  Core.IdentifyForwardersToggled(true);
  Held.unlock();
  View.ApplyRun(Core);
  const int Runs = View.Timer2;
  Core.File1Click();
  EXPECT_EQ(View.SaveEnabled, false);
  Core.SavetoFile1Click();
  EXPECT_FALSE(fs::exists(Folder / "Logs"));
  Core.Timer3Timer();
  View.ApplyRun(Core);
  EXPECT_EQ(View.Timer2, Runs + 1);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo (Forward --> OTHER.Bar)"}));
  Core.File1Click();
  EXPECT_EQ(View.SaveEnabled, true);
  Core.Timer3Timer();  // once only
  EXPECT_FALSE(Core.Busy());
  EXPECT_EQ(View.Timer2, Runs + 1);
}

TEST_F(MainWindowCoreTest, AFileGivenAtStartOrDroppedIsListedAndTheDialogStartsInItsFolder) {
  Core.SetLastFolder(u"/kept/from/before/");
  View.Chosen.reset();
  Core.Button1Click();
  EXPECT_EQ(View.AskedIn, u"/kept/from/before/");

  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  EXPECT_EQ(View.FileName, u"File Name: " + File.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"[3] Exported Functions");
  const std::u16string Folder = platform::DirectoryPart(File.Name());
  EXPECT_EQ(View.Kept, Folder);
  Core.Button1Click();
  EXPECT_EQ(View.AskedIn, Folder);

  // A file dropped while a run goes on is listed once it ends (the last of several).
  const testing::TTempFile Other(Dll(), "other.dll");
  std::unique_lock<std::mutex> Held(View.Lock);
  std::thread([&] { Core.CBSelect(); }).join();
  Core.InspectFile(U16(UserFolder / "first.dll"));
  Core.InspectFile(Other.Name());
  EXPECT_TRUE(Core.ListingPending());
  Held.unlock();
  View.ApplyRun(Core);
  EXPECT_EQ(Core.CurrentFileName(), File.Name());
  Core.Timer3Timer();
  EXPECT_EQ(Core.CurrentFileName(), Other.Name());
  EXPECT_EQ(View.FileName, u"File Name: " + Other.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  EXPECT_EQ(View.Count, u"[3] Exported Functions");
  EXPECT_FALSE(Core.ListingPending());
}

// The place of the table's column titled Title.
std::size_t ColumnOf(const TMainWindowCore& Core, std::u16string_view Title) {
  const auto& Columns = Core.TableOrder().Table()->Columns();
  for (std::size_t Column = 0; Column < Columns.size(); ++Column) {
    if (Columns[Column].Title == Title) return Column;
  }
  ADD_FAILURE() << "no column " << platform::Utf16ToUtf8(std::u16string(Title));
  return Columns.size();
}

using TCells = std::vector<std::u16string>;

// The table comes with the run's lines; a header sorts by its column, the same one again the
// other way, another one ascending; the filter narrows the rows and the count line follows.
TEST_F(MainWindowCoreTest, TableArrivesWithTheRunSortsByTheHeaderAndFilters) {
  EXPECT_FALSE(Core.TableOrder().Table());
  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  ASSERT_TRUE(Core.TableOrder().Table());
  EXPECT_EQ(View.TableRows.size(), 3u);
  EXPECT_EQ(View.TableCount, u"3 of 3");
  EXPECT_FALSE(Core.TableOrder().SortColumn());

  const std::size_t Ordinal = ColumnOf(Core, u"Ordinal");
  const std::size_t Name = ColumnOf(Core, u"Name");
  struct TClick {
    std::size_t Column;
    bool Ascending;
    TCells Names;
  };
  for (const TClick& Click :
       {TClick{Ordinal, true, {u"b", u"Foo", u"A"}}, TClick{Ordinal, false, {u"A", u"Foo", u"b"}},
        TClick{Ordinal, true, {u"b", u"Foo", u"A"}}, TClick{Name, true, {u"A", u"b", u"Foo"}},
        TClick{Name, false, {u"Foo", u"b", u"A"}}}) {
    Core.TableHeaderClicked(Click.Column);
    EXPECT_EQ(Core.TableOrder().SortColumn(), Click.Column);
    EXPECT_EQ(Core.TableOrder().Ascending(), Click.Ascending);
    EXPECT_EQ(View.TableColumn(Core, u"Name"), Click.Names);
  }
  Core.TableHeaderClicked(99);  // no such column: nothing changes
  EXPECT_EQ(Core.TableOrder().SortColumn(), Name);
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Foo", u"b", u"A"}));

  // Case-blind, over the names and the forwarders: "Foo" forwards to OTHER.Bar.
  Core.TableFilterChanged(u"B");
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Foo", u"b"}));
  EXPECT_EQ(View.TableCount, u"2 of 3");
  Core.TableFilterChanged(u"nothing like it");
  EXPECT_TRUE(View.TableRows.empty());
  EXPECT_EQ(View.TableCount, u"0 of 3");
  Core.TableFilterChanged(u"");
  EXPECT_EQ(View.TableCount, u"3 of 3");
  // The text list is the listing's, whatever the table shows.
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"A", u"b", u"Foo (Forward --> OTHER.Bar)"}));
}

// The table says what a row is: a slot that holds no address is "empty", and is left out until
// View > Show Empty Slots; an export without a name goes by its ordinal. The text list and the
// count line are the listing's whatever the table shows.
TEST_F(MainWindowCoreTest, EmptySlotsSaySoAndAreShownOnlyWhenAskedFor) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(Builder, Builder.AddSection(".edata"),
                      {1, {{0x2000}, {0}, {0x2010}, {0x2020}}, {{"A", 0}, {"B", 3}}});
  const testing::TTempFile File(Builder.Build(), "gaps.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.Timer1Timer();
  const std::vector<std::u16string> Memo = View.Memo;
  const std::u16string Count = View.Count;
  EXPECT_FALSE(Core.EmptySlotsShown());
  // In the listing's order: the slots without a name first.
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Ordinal 3", u"A", u"B"}));
  EXPECT_EQ(View.TableColumn(Core, u"Kind"), (TCells{u"function", u"function", u"function"}));
  EXPECT_EQ(View.TableCount, u"3 of 4, 1 empty slot hidden");

  Core.ShowEmptySlotsToggled(true);
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"", u"Ordinal 3", u"A", u"B"}));
  EXPECT_EQ(View.TableColumn(Core, u"Kind"),
            (TCells{u"empty", u"function", u"function", u"function"}));
  EXPECT_EQ(View.TableColumn(Core, u"Ordinal"), (TCells{u"2", u"3", u"1", u"4"}));
  EXPECT_EQ(View.TableCount, u"4 of 4");
  // Kept over the runs, under the sort and the filter.
  Core.TableHeaderClicked(ColumnOf(Core, u"Ordinal"));
  Core.TableHeaderClicked(ColumnOf(Core, u"Ordinal"));
  Core.CBSelect();
  View.ApplyRun(Core);
  EXPECT_EQ(View.TableColumn(Core, u"Ordinal"), (TCells{u"4", u"3", u"2", u"1"}));
  Core.TableFilterChanged(u"2");
  EXPECT_EQ(View.TableColumn(Core, u"Kind"), (TCells{u"empty"}));
  Core.ShowEmptySlotsToggled(false);
  EXPECT_TRUE(View.TableRows.empty());
  EXPECT_EQ(View.TableCount, u"0 of 4, 1 empty slot hidden");
  Core.TableFilterChanged(u"");
  EXPECT_EQ(View.TableColumn(Core, u"Ordinal"), (TCells{u"4", u"3", u"1"}));

  Core.Timer1Timer();
  EXPECT_EQ(View.Memo, Memo);
  EXPECT_EQ(View.Count, Count);
  // Imports have no slots: nothing is left out of their table.
  View.Mode = 1;
  Core.CBSelect();
  View.ApplyRun(Core);
  EXPECT_EQ(View.TableCount, u"0 of 0");
}

// another file opened clears the filter. A run that lists nothing leaves no table, a comparison
// shows its own; the next listing has it again.
TEST_F(MainWindowCoreTest, TableKeepsItsSortAndFilterOverRunsAndEmptiesWithoutAListing) {
  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  const std::size_t Name = ColumnOf(Core, u"Name");
  Core.TableHeaderClicked(Name);
  Core.TableHeaderClicked(Name);
  Core.TableFilterChanged(u"b");
  const TCells Kept = {u"Foo", u"b"};
  ASSERT_EQ(View.TableColumn(Core, u"Name"), Kept);

  const auto ExpectKept = [&](const char* When) {
    SCOPED_TRACE(When);
    ASSERT_TRUE(Core.TableOrder().Table());
    EXPECT_EQ(Core.TableOrder().SortColumn(), ColumnOf(Core, u"Name"));
    EXPECT_FALSE(Core.TableOrder().Ascending());
    EXPECT_EQ(Core.TableOrder().Filter(), u"b");
    EXPECT_EQ(View.TableColumn(Core, u"Name"), Kept);
    EXPECT_EQ(View.TableCount, u"2 of 3");
  };
  Core.CBSelect();
  View.ApplyRun(Core);
  ExpectKept("listed again");
  View.Mode = 1;
  Core.CBSelect();
  View.ApplyRun(Core);
  ASSERT_TRUE(Core.TableOrder().Table());
  EXPECT_EQ(View.TableCount, u"0 of 0");
  View.Mode = 2;
  Core.CBSelect();
  View.ApplyRun(Core);
  ASSERT_TRUE(Core.TableOrder().Table());
  EXPECT_EQ(Core.TableOrder().Filter(), u"b");
  View.Mode = 0;
  Core.CBSelect();
  View.ApplyRun(Core);
  ExpectKept("another mode and back");
  Core.ResolveMangledNamesToggled(false);
  View.ApplyRun(Core);
  ExpectKept("an option turned");

  const testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  Core.InspectFile(Text.Name());
  View.ApplyRun(Core);
  EXPECT_FALSE(Core.TableOrder().Table());
  EXPECT_TRUE(View.TableRows.empty());
  EXPECT_EQ(View.TableCount, u"");
  // Another file opened clears the filter (the sort stays); the field shows it cleared.
  EXPECT_EQ(Core.TableOrder().Filter(), u"");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  EXPECT_EQ(Core.TableOrder().Filter(), u"");
  EXPECT_EQ(View.TableCount, u"3 of 3");
  Core.TableFilterChanged(u"b");
  ExpectKept("listed after a failure, filtered again");
  // The same file opened again keeps it.
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  ExpectKept("the same file opened again");

  // A comparison shows its changes (none here) under the same filter.
  View.Chosen = File.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  ASSERT_TRUE(Core.TableOrder().Table());
  EXPECT_EQ(Core.TableOrder().Table()->Columns().front().Title, u"Change");
  EXPECT_EQ(View.TableCount, u"0 of 0");
  Core.CBSelect();
  View.ApplyRun(Core);
  ExpectKept("listed after a comparison");
}

// Ctrl+C copies the selected rows as tab-separated text after a header line; View > Table
// switches the list area.
std::vector<std::uint8_t> MangledDll() {
  return testing::BuildExportImage(testing::TPeKind::Pe32,
                                   {{"?Foo@Bar@@QAEXXZ", 1, "", false}, {"plain", 2, "", false}});
}

// The rows' context menu offers what the selected rows have; each item copies its column's
// cells, Copy Row (Ctrl+C) the columns shown, in the order shown, under their titles; Select
// All (Ctrl+A) selects every row. The View menu switches between the text list and the table.
TEST_F(MainWindowCoreTest, RowMenuCopiesCellsAndTheShownColumnsInTheirOrder) {
  using enum TRowAction;
  for (const TRowMenuItem& Item : Core.RowMenu(TTableId::tiMain, {0})) EXPECT_FALSE(Item.Enabled);
  Core.RowAction(TTableId::tiMain, raCopyRow, {0}, {});
  EXPECT_EQ(View.Clipboard, u"");  // no table: nothing is copied
  const testing::TTempFile File(MangledDll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.TableHeaderClicked(ColumnOf(Core, u"Name"));
  ASSERT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Bar::Foo", u"plain"}));

  const auto Offered = [&](const std::vector<std::size_t>& Selected) {
    std::vector<TRowAction> Enabled;
    for (const TRowMenuItem& Item : Core.RowMenu(TTableId::tiMain, Selected)) {
      if (Item.Enabled) Enabled.push_back(Item.Action);
    }
    return Enabled;
  };
  EXPECT_EQ(Offered({0}),
            (std::vector{raCopyName, raCopyStoredName, raCopySignature, raCopyRow, raSelectAll}));
  // A plain name has no signature; no row selected, only Select All.
  EXPECT_EQ(Offered({1}), (std::vector{raCopyName, raCopyStoredName, raCopyRow, raSelectAll}));
  EXPECT_EQ(Offered({}), (std::vector{raSelectAll}));

  const auto Copied = [&](TRowAction Action, const std::vector<std::size_t>& Selected,
                          const std::vector<std::size_t>& Columns = {}) {
    View.Clipboard.clear();
    Core.RowAction(TTableId::tiMain, Action, Selected, Columns);
    return View.Clipboard;
  };
  EXPECT_EQ(Copied(raCopyName, {1}), u"plain");                    // one cell: no line end
  EXPECT_EQ(Copied(raCopyName, {0, 1, 7}), u"Bar::Foo\nplain\n");  // past the rows: passed over
  EXPECT_EQ(Copied(raCopyStoredName, {0}), u"?Foo@Bar@@QAEXXZ");
  const std::u16string Signature = Copied(raCopySignature, {0, 1});
  EXPECT_NE(Signature.find(u"Bar::Foo("), std::u16string::npos);
  EXPECT_EQ(Signature.find(u'\n'), std::u16string::npos) << "the plain name has none";
  // The columns as shown: Name dragged before Ordinal, the others hidden.
  EXPECT_EQ(Copied(raCopyRow, {1, 0}, {ColumnOf(Core, u"Name"), ColumnOf(Core, u"Ordinal")}),
            u"Name\tOrdinal\nplain\t2\nBar::Foo\t1\n");
  // No columns given: every one, in table order.
  std::u16string Titles;
  for (const inspect::TColumnInfo& Info : Core.TableOrder().Table()->Columns()) {
    Titles += (Titles.empty() ? u"" : u"\t") + std::u16string(Info.Title);
  }
  EXPECT_TRUE(Copied(raCopyRow, {1}).starts_with(Titles + u"\n2\tplain\t")) << "in table order";
  EXPECT_EQ(Copied(raCopyRow, {}), u"");
  Core.RowAction(TTableId::tiMain, raSelectAll, {}, {});
  EXPECT_EQ(View.AllSelected, std::vector{TTableId::tiMain});

  EXPECT_FALSE(Core.TableShown());
  Core.ViewTableToggled();
  EXPECT_TRUE(Core.TableShown());
  EXPECT_EQ(View.TableVisible, true);
  Core.ViewTableToggled();
  EXPECT_EQ(View.TableVisible, false);
}

// A cell the view cuts has its whole text as its tip, before what the row's tip adds (a cut
// signature is the row's tip already); a cell shown whole has the row's tip.
TEST_F(MainWindowCoreTest, ACutCellHasItsWholeTextAsItsTip) {
  const testing::TTempFile File(MangledDll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  Core.TableHeaderClicked(ColumnOf(Core, u"Name"));
  const std::size_t Name = ColumnOf(Core, u"Name");
  const std::u16string Row = Core.TableRowTip(0);
  ASSERT_TRUE(Row.starts_with(u"Stored name: ?Foo@Bar@@QAEXXZ\nSignature: "));
  EXPECT_EQ(Core.CellTip(TTableId::tiMain, 0, Name, false), Row);
  EXPECT_EQ(Core.CellTip(TTableId::tiMain, 0, Name, true), u"Bar::Foo\n" + Row);
  EXPECT_EQ(Core.CellTip(TTableId::tiMain, 0, ColumnOf(Core, u"Signature"), true), Row);
  EXPECT_EQ(Core.CellTip(TTableId::tiMain, 1, ColumnOf(Core, u"Ordinal"), true),
            u"2\nStored name: plain");
  EXPECT_EQ(Core.CellTip(TTableId::tiMain, 2, Name, true), u"");

  // How wide the columns are first shown: names and signatures as their widest cells, capped.
  EXPECT_EQ(WidestCells(*Core.TableOrder().Table(), Name, 1), TCells{u"Bar::Foo"});
  const TColumnWidth Names = FirstColumnWidth(inspect::TTableColumn::tcName);
  EXPECT_TRUE(Names.FitsContent);
  EXPECT_EQ(ContentWidth(Names, 10), Names.Width);
  EXPECT_EQ(ContentWidth(Names, Names.Width + 7), Names.Width + 7);
  EXPECT_EQ(ContentWidth(Names, 100000), Names.Cap);
  EXPECT_FALSE(FirstColumnWidth(inspect::TTableColumn::tcRva).FitsContent);
}

// Save As offers the table as CSV and TSV beside the text list, and writes it as the command
// line's --format does, byte for byte; the name's extension decides over the type chosen. A
// comparison has no table: only the list is offered.
TEST_F(MainWindowCoreTest, SaveAsWritesTheTableAsTheCommandLineDoes) {
  const testing::TTempFile File(MangledDll(), "lib.dll");
  for (const int Mode : {0, 2}) {
    View.Mode = Mode;
    Core.InspectFile(File.Name());
    View.ApplyRun(Core);
    Core.TableHeaderClicked(0);  // the view's order is not the file's
    // Each kind of table keeps its columns apart.
    EXPECT_EQ(Core.TableKind(), Mode == 0 ? u"Exports" : u"Dependencies");
    const std::string Command = Mode == 0 ? "exports" : "deps";
    for (const auto& [Name, Type, Format] :
         {std::tuple{"table.CSV", std::size_t{0}, "csv"}, {"table", std::size_t{2}, "tsv"}}) {
      const fs::path Chosen = UserFolder / (Command + "-" + Name);
      View.ChosenSave = U16(Chosen);
      View.ChosenSaveType = Type;
      Core.SaveAs1Click();
      ASSERT_EQ(View.SaveTypesOffered.size(), 3u);
      EXPECT_EQ(View.SaveTypesOffered[1].Format, TSaveFormat::sfCsv);
      EXPECT_EQ(View.SaveTypesOffered[2].Format, TSaveFormat::sfTsv);
#ifndef _WIN32
      const testing::TCliRun Cli =
          testing::RunCli(Command + " --format " + Format + " " + testing::Quoted(File.Path()));
      ASSERT_EQ(Cli.ExitCode, 0) << Cli.Err;
      const std::string Expected = Cli.Out;
#else
      // The Windows tests run no command-line tool: the writer it uses, on the table's rows.
      const inspect::TListingTable& Table = *Core.TableOrder().Table();
      std::vector<std::size_t> Rows(Table.RowCount());
      for (std::size_t Row = 0; Row < Rows.size(); ++Row) Rows[Row] = Row;
      std::string Expected;
      platform::AppendUtf8(Expected, inspect::TableText(Table, Rows,
                                                        std::string(Format) == "csv"
                                                            ? inspect::TTableFormat::tfCsv
                                                            : inspect::TTableFormat::tfTsv));
#endif
      EXPECT_EQ(ReadAll(Chosen), Expected) << Command << " " << Format;
      EXPECT_EQ(View.Status, u"Status: Saved " + U16(Chosen) + u".");
    }
  }
  View.Mode = 0;
  Core.CBSelect();
  View.ApplyRun(Core);
  const testing::TTempFile Other(Dll(), "other.dll");
  View.Chosen = Other.Name();
  Core.CompareWith1Click();
  View.ApplyRun(Core);
  View.ChosenSave.reset();
  Core.SaveAs1Click();
  EXPECT_EQ(Core.TableKind(), u"Compare");
  ASSERT_EQ(View.SaveTypesOffered.size(), 1u);
  EXPECT_EQ(View.SaveTypesOffered[0].Format, TSaveFormat::sfList);
}

// A row's tip, and a line's of the text list, give the name as stored and the signature. A
// 32-bit image's data, which the list leaves out, does not shift the lines from their rows.
TEST_F(MainWindowCoreTest, RowsAndListLinesHaveTheStoredNameAndSignatureAsTips) {
  const testing::TTempFile File(
      testing::BuildExportImage(
          testing::TPeKind::Pe32,
          {{"?Foo@Bar@@QAEXXZ", 1, "", false}, {"Beta", 2, "", true}, {"plain", 3, "", false}}),
      "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  ASSERT_EQ(View.Memo, (std::vector<std::u16string>{u"Bar::Foo", u"plain"}));
  const std::u16string Mangled = Core.ListLineTip(0);
  EXPECT_TRUE(Mangled.starts_with(u"Stored name: ?Foo@Bar@@QAEXXZ\nSignature: "))
      << platform::Utf16ToUtf8(Mangled);
  EXPECT_NE(Mangled.find(u"Bar::Foo("), std::u16string::npos);
  EXPECT_EQ(Core.ListLineTip(1), u"Stored name: plain");
  EXPECT_EQ(Core.ListLineTip(2), u"");
  Core.TableHeaderClicked(ColumnOf(Core, u"Name"));
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Bar::Foo", u"Beta", u"plain"}));
  EXPECT_EQ(Core.TableRowTip(1), u"Stored name: Beta");
  EXPECT_EQ(Core.TableRowTip(0), Mangled);
  EXPECT_EQ(Core.TableRowTip(3), u"");

  // The load tree's list has headings and lines of its own: no tips there.
  View.Mode = 2;
  Core.CBSelect();
  View.ApplyRun(Core);
  for (std::size_t Line = 0; Line < View.Memo.size(); ++Line) {
    EXPECT_EQ(Core.ListLineTip(Line), u"") << Line;
  }
}

// Once a run ends the window holds no file, though it shows the run's table: the shown DLL can
// be built again (Windows cannot rewrite a mapped file) and F5 lists what is there now.
TEST_F(MainWindowCoreTest, TheShownTableHoldsNoFile) {
  const testing::TTempFile File(Dll(), "lib.dll");
  Core.InspectFile(File.Name());
  View.ApplyRun(Core);
  ASSERT_EQ(View.TableRows.size(), 3u);
#ifndef _WIN32
  std::ifstream Maps("/proc/self/maps");
  const std::string Mapped{std::istreambuf_iterator<char>(Maps), std::istreambuf_iterator<char>()};
  EXPECT_EQ(Mapped.find(File.Path().string()), std::string::npos);
#endif
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"Renewed", 0}}});
  const std::vector<std::uint8_t> Bytes = Builder.Build();
  {
    std::ofstream Out(File.Path(), std::ios::binary | std::ios::trunc);
    Out.write(reinterpret_cast<const char*>(Bytes.data()),
              static_cast<std::streamsize>(Bytes.size()));
    Out.close();
    ASSERT_FALSE(Out.fail()) << "the shown file could not be rewritten";
  }
  Core.CBSelect();
  View.ApplyRun(Core);
  EXPECT_EQ(View.Memo, (std::vector<std::u16string>{u"Renewed"}));
  EXPECT_EQ(View.TableColumn(Core, u"Name"), (TCells{u"Renewed"}));
  EXPECT_EQ(View.TableColumn(Core, u"RVA"), (TCells{u"0x00002000"}));
}

#ifdef _WIN32
// Windows opens a file under any case of its name: the name asked for stands.
const char* const kFoundEula = "Eula.txt";
#else
const char* const kFoundEula = "EULA.txt";
#endif

TEST_F(MainWindowCoreTest, SideDocumentsOpenWhateverTheCaseOfTheirNames) {
  Core.OpenChangelog1Click();
  EXPECT_TRUE(View.Opened.empty());  // missing: nothing happens
  std::ofstream(Folder / "Changelog.txt") << "log";
  std::ofstream(Folder / "EULA.txt") << "licence";
  Core.OpenChangelog1Click();
  Core.OpenEULA1Click();
  std::vector<std::u16string> AboutOpened;
  TAboutWindowCore About(U16(Folder) + platform::kPathSeparator,
                         [&](const std::u16string& T) { AboutOpened.push_back(T); });
  About.Label4Click();
  About.Label3Click();
  EXPECT_EQ(View.Opened,
            (std::vector<std::u16string>{U16(Folder / "Changelog.txt"), U16(Folder / "EULA.txt")}));
  ASSERT_EQ(AboutOpened.size(), 2u);
  EXPECT_EQ(AboutOpened[0], U16(Folder / kFoundEula));
  Core.About1Click();
  View.AboutVisible = true;
  Core.About1Click();
  EXPECT_EQ(View.AboutShown, 1);
}

TEST_F(MainWindowCoreTest, ExitEndsTheProcessAtOnceWithCodeZero) {
  EXPECT_EXIT(Core.Exit1Click(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lintwell::viewer
