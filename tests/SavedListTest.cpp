#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Utf8.h"
#include "tests/support/TempFile.h"
#include "viewer/SavedList.h"

namespace lintwell::viewer {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

class SavedListTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder = testing::MakeTempDirectory();
  std::u16string Program = platform::Utf8ToUtf16(Folder.string()) + u"/";
};

TEST_F(SavedListTest, NamesTheFileAfterTheInspectedFileAndModeUpperCasedInAsciiOnly) {
  EXPECT_EQ(SavedListFileName(u"/opt/lw/", u"/home/u/kernel32.dll", u"Exports"),
            u"/opt/lw/Logs/KERNEL32.DLL-EXPORTS.LOG");
  EXPECT_EQ(SavedListFileName(u"/opt/lw/", u"caf\u00e9.dll", u"Imports"),
            u"/opt/lw/Logs/CAF\u00e9.DLL-IMPORTS.LOG");
}

TEST_F(SavedListTest, WritesEveryLineWithCrLfAfterAByteOrderMarkAndOverwrites) {
  ASSERT_TRUE(SaveList(Program, u"/x/a.dll", u"Exports", {u"Alpha", u"", u"\u00e9t\u00e9"}));
  const fs::path Saved = Folder / "Logs" / "A.DLL-EXPORTS.LOG";
  EXPECT_EQ(ReadAll(Saved),
            "\xEF\xBB\xBF"
            "Alpha\r\n\r\n\xC3\xA9t\xC3\xA9\r\n");
  ASSERT_TRUE(SaveList(Program, u"/x/a.dll", u"Exports", {u"Beta"}));
  EXPECT_EQ(ReadAll(Saved),
            "\xEF\xBB\xBF"
            "Beta\r\n");
}

TEST_F(SavedListTest, EmptyListWritesNothingAndAFailedWriteSaysSo) {
  EXPECT_TRUE(SaveList(Program, u"/x/a.dll", u"Exports", {}));
  EXPECT_FALSE(fs::exists(Folder / "Logs"));
  std::ofstream(Folder / "Logs") << "a file where the folder should be";
  EXPECT_FALSE(SaveList(Program, u"/x/a.dll", u"Exports", {u"Alpha"}));
}

}  // namespace
}  // namespace lintwell::viewer
