/*
 * Checks the name comparison that lets a search without the A or W suffix find a function stored
 * with it, and the function that removes this suffix. The comparison runs from a table of search
 * text, stored name and options, while the suffix rules are tested one by one.
 */
#include <gtest/gtest.h>

#include <string>

#include "reader/SmartNames.h"

namespace lintwell::reader {
namespace {

using enum TSmartCompOption;

struct TMatchCase {
  std::u16string Search;
  std::u16string Stored;
  TSmartCompOptions Options;
  bool Matches;
};

class SmartNamesMatchTest : public ::testing::TestWithParam<TMatchCase> {};

TEST_P(SmartNamesMatchTest, Matches) {
  const TMatchCase& C = GetParam();
  EXPECT_EQ(SmartNamesMatch(C.Search, C.Stored, C.Options), C.Matches)
      << "search and stored name lengths " << C.Search.size() << ", " << C.Stored.size();
}

// Only the stored name loses a suffix, and only one: "FooW" finds "FooWA" but "Foo" does not, and
// "MessageBoxA" does not find "MessageBox". The last letter alone decides, so "DAT" finds "DATA".
// scSimpleCompare turns this off, and after a character such as '.' or '-' the letter is no
// suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmartNamesMatchTest,
    ::testing::Values(
        TMatchCase{u"MessageBox", u"MessageBoxA", {}, true},
        TMatchCase{u"MessageBox", u"MessageBoxW", {}, true},
        TMatchCase{u"MessageBox", u"MessageBoxA", {scSimpleCompare}, false},
        TMatchCase{u"messageboxa", u"MessageBoxA", {scIgnoreCase}, true},
        TMatchCase{u"messagebox", u"MessageBoxA", {scIgnoreCase}, true},
        TMatchCase{u"MessageBoxA", u"MessageBox", {}, false},
        TMatchCase{u"messageboxa", u"MessageBoxA", {}, false},
        TMatchCase{u"DAT", u"DATA", {}, true}, TMatchCase{u"FooW", u"FooWA", {}, true},
        TMatchCase{u"Foo", u"FooWA", {}, false}, TMatchCase{u"", u"A", {}, false},
        TMatchCase{u"", u"", {}, true}, TMatchCase{u"Foo", u"Foo", {scSimpleCompare}, true},
        TMatchCase{u"x.", u"x.A", {}, false}, TMatchCase{u"x-", u"x-W", {}, false},
        TMatchCase{u"Fooa", u"Fooa", {}, true}, TMatchCase{u"Foo", u"Fooa", {}, false},
        // Only ASCII letters fold.
        TMatchCase{u"\u00E9A", u"\u00C9A", {scIgnoreCase}, false}));

TEST(StripAnsiWideSuffixTest, RemovesOneUpperCaseSuffixAfterAnIdentifierCharacter) {
  EXPECT_EQ(StripAnsiWideSuffix(u"CreateFileW"), u"CreateFile");
  EXPECT_EQ(StripAnsiWideSuffix(u"FooWA"), u"FooW");
  // With no character before it, the letter is the whole name and stays.
  EXPECT_EQ(StripAnsiWideSuffix(u"A"), u"A");
  EXPECT_EQ(StripAnsiWideSuffix(u"Fooa"), u"Fooa");
  EXPECT_EQ(StripAnsiWideSuffix(u"_A"), u"_");
  EXPECT_EQ(StripAnsiWideSuffix(u"\u00B7W"), u"\u00B7");
  EXPECT_EQ(StripAnsiWideSuffix(u"\u00D7A"), u"\u00D7A");  // multiplication sign
  EXPECT_EQ(StripAnsiWideSuffix(u"x:A"), u"x:A");
  EXPECT_EQ(StripAnsiWideSuffix(std::u16string{0xDC00, u'A'}), (std::u16string{0xDC00, u'A'}));
  EXPECT_EQ(StripAnsiWideSuffix(u"\uFFFDA"), u"\uFFFD");
  EXPECT_EQ(StripAnsiWideSuffix(u"\uFFFEA"), u"\uFFFEA");
}

}  // namespace
}  // namespace lintwell::reader
