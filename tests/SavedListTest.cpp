/*
 * Checks how a listing is saved as a log file under a program's folder: the name it gets, its
 * bytes, and what is reported when writing fails. Each SavedListTest works in a temporary folder
 * of its own that stands for the program's folder and is deleted afterwards. The tests outside
 * Windows also fill up a simulated disk and check where the user's data folder lies; these change
 * process-wide limits, signals or environment variables and put them back.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "inspect/SavedList.h"
#include "platform/FileSearch.h"
#include "platform/UserDataFolder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;

using lintwell::testing::ReadAll;

class SavedListTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder = testing::MakeTempDirectory();
  // Members are initialised in the order of declaration, so Folder must stay above this one. The
  // separator at the end is needed because "Logs" is appended directly to the program's path.
  std::u16string Program = testing::PathText(Folder) + platform::kPathSeparator;
  // No test creates this file: saving needs only its last part, which becomes A.DLL in the log's
  // name.
  std::u16string InspectedFile = testing::PathText(fs::path("x") / "a.dll");
};

TEST_F(SavedListTest, NamesTheFileAfterTheInspectedFileAndModeUpperCasedInAsciiOnly) {
  const std::u16string Sep(1, platform::kPathSeparator);
  // Hides the fixture's member of the same name, so the expected path is fixed and nothing is
  // written.
  const std::u16string Program = Sep + u"opt" + Sep + u"lw" + Sep;
  EXPECT_EQ(
      SavedListFileName(Program, Sep + u"home" + Sep + u"u" + Sep + u"kernel32.dll", u"Exports"),
      Program + u"Logs" + Sep + u"KERNEL32.DLL-EXPORTS.LOG");
  EXPECT_EQ(SavedListFileName(Program, u"caf\u00e9.dll", u"Imports"),
            Program + u"Logs" + Sep + u"CAF\u00e9.DLL-IMPORTS.LOG");
}

TEST_F(SavedListTest, WritesEveryLineWithCrLfAfterAByteOrderMarkAndOverwrites) {
  ASSERT_TRUE(SaveList(Program, InspectedFile, u"Exports", {u"Alpha", u"", u"\u00e9t\u00e9"}));
  const fs::path Saved = Folder / "Logs" / "A.DLL-EXPORTS.LOG";
#ifdef _WIN32
  EXPECT_EQ(ReadAll(Saved), "Alpha\r\n\r\n\xE9t\xE9\r\n");  // Windows-1252
#else
  EXPECT_EQ(ReadAll(Saved),
            "\xEF\xBB\xBF"
            "Alpha\r\n\r\n\xC3\xA9t\xC3\xA9\r\n");
#endif
  // The second list is shorter, so a file that was not truncated would still hold text of the
  // first.
  ASSERT_TRUE(SaveList(Program, InspectedFile, u"Exports", {u"Beta"}));
  EXPECT_NE(ReadAll(Saved).find("Beta\r\n"), std::string::npos);
  EXPECT_EQ(ReadAll(Saved).find("Alpha"), std::string::npos);
}

TEST_F(SavedListTest, EmptyListWritesNothingAndAFailedWriteSaysSo) {
  EXPECT_TRUE(SaveList(Program, InspectedFile, u"Exports", {}));
  EXPECT_FALSE(fs::exists(Folder / "Logs"));
  // A regular file named Logs makes it impossible to create the folder, which forces the failure.
  std::ofstream(Folder / "Logs") << "a file where the folder should be";
  EXPECT_FALSE(SaveList(Program, InspectedFile, u"Exports", {u"Alpha"}));
}

#ifndef _WIN32
// A disk that fills up while the list is written (here: a cap on the size of files written)
// leaves no cut list in any folder tried, and the outcome names every place tried.
TEST_F(SavedListTest, AFullDiskLeavesNoCutListAndEveryPlaceTriedIsNamed) {
  const fs::path UserFolder = Folder / "user";
  fs::create_directories(UserFolder);
  const std::u16string User = testing::PathText(UserFolder) + platform::kPathSeparator;
  // Each line is 21 characters plus CR and LF, so the list needs about 230,000 bytes against a cap
  // of 4,096, and the write fails midway.
  const std::vector<std::u16string> Lines(10000, u"A line of the listing");
  struct rlimit Old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &Old), 0);
  // By default SIGXFSZ ends the process when a write passes the cap. Ignored, it lets the write
  // fail with an error that the code can report.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
  // restored without privileges.
  struct rlimit Small = Old;
  Small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Small), 0);
  const TSaveOutcome Outcome =
      SaveListWhereWritable(Program, User, InspectedFile, u"Exports", Lines);
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_FALSE(Outcome.Saved);
  EXPECT_EQ(Outcome.Tried,
            (std::vector<std::u16string>{SavedListFileName(Program, InspectedFile, u"Exports"),
                                         SavedListFileName(User, InspectedFile, u"Exports")}));
  EXPECT_FALSE(fs::exists(Folder / "Logs" / "A.DLL-EXPORTS.LOG"));
  EXPECT_FALSE(fs::exists(UserFolder / "Logs" / "A.DLL-EXPORTS.LOG"));
}

// Where a list goes when the program's folder cannot be written.
TEST(UserDataFolderTest, FollowsXdgDataHomeWhenAbsoluteElseHome) {
  const char* OldData = std::getenv("XDG_DATA_HOME");
  const char* OldHome = std::getenv("HOME");
  // Copied because the pointers from getenv may become invalid once setenv changes the variable.
  const std::string KeptData = OldData != nullptr ? OldData : "";
  const std::string KeptHome = OldHome != nullptr ? OldHome : "";
  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_DATA_HOME", "/data/", 1);
  // The slash that already ends "/data/" must not be doubled.
  EXPECT_EQ(platform::UserDataFolder(), u"/data/lintwell/");
  ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not valid: passed over
  EXPECT_EQ(platform::UserDataFolder(), u"/home/u/.local/share/lintwell/");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::UserDataFolder(), u"/home/u/.local/share/lintwell/");
  if (OldData != nullptr) ::setenv("XDG_DATA_HOME", KeptData.c_str(), 1);
  if (OldHome != nullptr) ::setenv("HOME", KeptHome.c_str(), 1);
}
#endif

}  // namespace
}  // namespace lintwell::inspect
