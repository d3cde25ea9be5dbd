#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FileSearch.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"
#include "viewer/AboutWindowCore.h"
#include "viewer/SideDocuments.h"

namespace lintwell::viewer {
namespace {

namespace fs = std::filesystem;

// An installed program: PREFIX/bin/lintwell with its documents in PREFIX/share/doc/lintwell.
class SideDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Prefix / "bin");
    fs::create_directories(Docs);
  }
  void TearDown() override { fs::remove_all(Prefix); }
  std::u16string Bin() const {
    return testing::PathText(Prefix / "bin") + platform::kPathSeparator;
  }

  fs::path Prefix = testing::MakeTempDirectory();
  fs::path Docs = Prefix / "share" / "doc" / "lintwell";
};

TEST_F(SideDocumentsTest, InstalledProgramFindsItsDocumentsUnderShareDoc) {
  EXPECT_EQ(FindSideDocument(Bin(), u"Changelog.txt"), std::nullopt);
  std::ofstream(Docs / "Changelog.txt") << "log";
  std::ofstream(Docs / "EULA.txt") << "licence";
  EXPECT_EQ(FindSideDocument(Bin(), u"Changelog.txt"), testing::PathText(Docs / "Changelog.txt"));
  // The About window's link asks for "Eula.txt": the installed EULA.txt answers.
  std::vector<std::u16string> Opened;
  TAboutWindowCore About(Bin(), [&](const std::u16string& T) { Opened.push_back(T); });
  About.Label4Click();
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_TRUE(platform::FileExists(Opened[0]));
  EXPECT_EQ(fs::path(Opened[0]).parent_path(), Docs);
}

TEST_F(SideDocumentsTest, CopyBesideTheProgramComesFirst) {
  std::ofstream(Docs / "EULA.txt") << "installed";
  std::ofstream(Prefix / "bin" / "EULA.txt") << "beside";
  EXPECT_EQ(FindSideDocument(Bin(), u"EULA.txt"), testing::PathText(Prefix / "bin" / "EULA.txt"));
  // A program at the root of a file system has no folder above its own.
  const std::u16string Root(1, platform::kPathSeparator);
  EXPECT_EQ(FindSideDocument(Root, u"no-such-document.txt"), std::nullopt);
}

}  // namespace
}  // namespace lintwell::viewer
