#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "lintwell/Version.h"
#include "platform/Utf8.h"
#include "viewer/MakerLinks.h"

namespace lintwell::viewer {
namespace {

// The caption and About show the project's version, as the command line does, and the build's
// release date in the form "6 November 2017".
TEST(VersionTextsTest, CaptionAndAboutShowTheProjectVersionAndReleaseDate) {
  const std::string Version = LINTWELL_VERSION_TEXT;
  std::smatch Parts;
  ASSERT_TRUE(std::regex_match(Version, Parts, std::regex(R"((\d+)\.(\d+)\.(\d+))"))) << Version;
  EXPECT_EQ(platform::Utf16ToUtf8(kMainCaption),
            "Corvane Lintwell v" + Parts[1].str() + "." + Parts[2].str());
  const std::string Line = platform::Utf16ToUtf8(kVersionLine);
  const std::regex Shape(R"(Version (\d+\.\d+\.\d+)\.0 \(([1-9]|[12]\d|3[01]) )"
                         R"((January|February|March|April|May|June|July|August|September|)"
                         R"(October|November|December) (\d{4})\))");
  std::smatch Shown;
  ASSERT_TRUE(std::regex_match(Line, Shown, Shape)) << Line;
  EXPECT_EQ(Shown[1].str(), Version);
}

}  // namespace
}  // namespace lintwell::viewer
