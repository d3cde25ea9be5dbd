// The text listing's lines: the printable-ASCII fast path against the plain path that escapes
// and encodes unit by unit.
#include "cli/TextLine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using lintwell::cli::AppendEscapedLine;
using lintwell::cli::AppendPrintableAscii;
using lintwell::cli::AppendTextLine;

// Every line reads the same on both paths; the fast path takes exactly the lines of printable
// ASCII and leaves what Out held before untouched either way.
TEST(TextLineTest, FastPathWritesWhatThePlainPathWrites) {
  const std::u16string EveryPrintable = [] {
    std::u16string Text;
    for (char16_t C = 0x20; C < 0x7F; ++C) Text += C;
    return Text;
  }();
  // Lines longer than the blocks the fast path reads at a time, with the one unit that is not
  // printable in the first block, at a block's edges, and in what is left after the blocks.
  auto Long = [](std::size_t At, char16_t Unit) {
    std::u16string Text(40, u'x');
    Text[At] = Unit;
    return Text;
  };
  const std::u16string Longs[] = {Long(3, u'\x1f'),    Long(15, u'\x7f'), Long(16, u'\x80'),
                                  Long(31, u'\u0178'), Long(32, u'\x9f'), Long(39, u'\xffff'),
                                  Long(20, u'~')};
  const struct {
    std::u16string_view Line;
    bool Fast;
  } Cases[] = {
      {u"", true},
      {u"std::basic_string<char>::append (Forward --> msvcrt.f)", true},
      {EveryPrintable, true},
      {u"tab\there", false},
      {u"\x1f", false},
      {u"del\x7f", false},
      {u"c1\x85", false},
      {u"caf\u00e9", false},
      {u"\xd83d\xde00 pair", false},
      {u"\xd800 lone", false},
      {u"x\u0120", false},
      {Longs[0], false},
      {Longs[1], false},
      {Longs[2], false},
      {Longs[3], false},
      {Longs[4], false},
      {Longs[5], false},
      {Longs[6], true},
  };
  for (const auto& Case : Cases) {
    std::string Plain = "before|";
    AppendEscapedLine(Plain, Case.Line);
    std::string Fast = "before|";
    EXPECT_EQ(AppendPrintableAscii(Fast, Case.Line), Case.Fast);
    if (Case.Fast) {
      EXPECT_EQ(Fast, Plain);
    } else {
      EXPECT_EQ(Fast, "before|");
    }
    std::string Either = "before|";
    AppendTextLine(Either, Case.Line);
    EXPECT_EQ(Either, Plain);
  }
  std::string Escaped;
  AppendTextLine(Escaped, u"a\tb\x7f");
  EXPECT_EQ(Escaped, "a\\x09b\\x7F");
}

}  // namespace
