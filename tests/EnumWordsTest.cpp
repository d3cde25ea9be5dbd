#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "inspect/FileFacts.h"
#include "inspect/FileListing.h"
#include "inspect/InspectMode.h"
#include "inspect/ListingDiff.h"
#include "inspect/LoadTree.h"
#include "names/Unmangle.h"
#include "reader/PeImageWords.h"

namespace lintwell {
namespace {

// A table of words lists each value of its enum once, in the enum's order, every value with a
// text; the JSON words differ unless SharedJson (two values that JSON does not tell apart).
template <typename TEnum, std::size_t N>
void ExpectWholeTable(const platform::TEnumWords<TEnum> (&Table)[N], bool SharedJson = false) {
  std::set<std::string> Json;
  std::set<std::u16string> Texts;
  for (std::size_t I = 0; I < N; ++I) {
    EXPECT_EQ(static_cast<std::size_t>(Table[I].Value), I);
    EXPECT_EQ(&platform::WordsIn(Table, Table[I].Value), &Table[I]);
    ASSERT_NE(Table[I].Json, nullptr);
    ASSERT_NE(Table[I].Text, nullptr);
    EXPECT_NE(std::u16string(Table[I].Text), u"");
    Json.insert(Table[I].Json);
    EXPECT_TRUE(Texts.insert(Table[I].Text).second) << I;
  }
  if (!SharedJson) {
    EXPECT_EQ(Json.size(), N);
  }
}

TEST(EnumWordsTest, EveryTableNamesEachValueOnce) {
  // The status: a file not named and one that could not be read are both "error" in JSON.
  ExpectWholeTable(reader::kPeImageStatusWords, true);
  ExpectWholeTable(names::kNameManglingWords);
  ExpectWholeTable(reader::kPeTargetWords);
  ExpectWholeTable(reader::kPeImportKindWords);
  ExpectWholeTable(inspect::kInspectModeWords);
  ExpectWholeTable(inspect::kUnlistedReasonWords);
  ExpectWholeTable(inspect::kImageViewWords);
  ExpectWholeTable(inspect::kModuleViaWords);
  ExpectWholeTable(inspect::kMissingReasonWords);
  ExpectWholeTable(inspect::kModuleKindWords);
  ExpectWholeTable(inspect::kChangeKindWords);
  ExpectWholeTable(inspect::kDiffOutcomeWords);
  ExpectWholeTable(inspect::kFileRoleWords);
}

TEST(EnumWordsTest, TheModeBoxAndTheModesAgree) {
  EXPECT_EQ(inspect::ModeAt(2), inspect::TInspectMode::imDependencies);
  EXPECT_EQ(std::u16string(inspect::ModeText(inspect::TInspectMode::imDependencies)),
            u"Dependencies");
  EXPECT_FALSE(inspect::ModeAt(3));
  EXPECT_FALSE(inspect::ModeAt(-1));
}

}  // namespace
}  // namespace lintwell
