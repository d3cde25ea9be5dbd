#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AnsiCodePage.h"
#include "platform/TextCompare.h"
#include "platform/Utf8.h"

namespace lintwell::platform {
namespace {

TEST(TextCompareTest, IgnoresCaseButNotAccents) {
  EXPECT_EQ(CompareTextIgnoreCase(u"GetProcAddress", u"getprocaddress"), 0);
  EXPECT_LT(CompareTextIgnoreCase(u"alpha", u"Beta"), 0);
  EXPECT_GT(CompareTextIgnoreCase(u"beta", u"Alpha"), 0);
  EXPECT_NE(CompareTextIgnoreCase(u"resume", u"r\u00E9sum\u00E9"), 0);
  EXPECT_LT(CompareTextIgnoreCase(u"", u"a"), 0);
  EXPECT_EQ(CompareTextIgnoreCase(u"", u""), 0);
}

TEST(TextCompareTest, CollationOrderSortsAsTheComparisonDoes) {
  // ASCII texts take a quick path; mixed lists compare across both kinds of key.
  const std::u16string Alphabet = u"aAbBzZ09_-.@?$ ~\t\x01\x7F\u00E9\u00C9\u00DF\u0131";
  std::uint32_t Seed = 12345;
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u; };
  std::vector<std::u16string> Texts;
  for (int I = 0; I < 2000; ++I) {
    std::u16string Text;
    const bool Ascii = I % 3 != 0;
    for (std::uint32_t L = Next() % 6; L > 0; --L) {
      const char16_t C = Alphabet[Next() % Alphabet.size()];
      if (!Ascii || C < 0x80) Text += C;
    }
    Texts.push_back(Text);
  }
  const std::vector<std::u16string_view> Views(Texts.begin(), Texts.end());
  const std::vector<std::size_t> Order = CollationOrder(Views);
  std::vector<std::size_t> Expected(Texts.size());
  for (std::size_t I = 0; I < Expected.size(); ++I) Expected[I] = I;
  std::stable_sort(Expected.begin(), Expected.end(), [&](std::size_t A, std::size_t B) {
    return CompareTextIgnoreCase(Texts[A], Texts[B]) < 0;
  });
  EXPECT_EQ(Order, Expected);
}

TEST(CaseMappingTest, MapsPerCodePointAndKeepsTheLength) {
  EXPECT_EQ(LowerCaseText(u"KERNEL32.DLL"), u"kernel32.dll");
  EXPECT_EQ(UpperCaseText(u"ws2_32.dll \u00E9\u03C3"), u"WS2_32.DLL \u00C9\u03A3");
  // Simple mappings only: the German sharp s has no one-character upper case.
  EXPECT_EQ(UpperCaseText(u"stra\u00DFe"), u"STRA\u00DFE");
  EXPECT_EQ(LowerCaseText(u"\U00010400"), u"\U00010428");
  const std::u16string Lone{0xD800, u'A'};
  EXPECT_EQ(LowerCaseText(Lone), (std::u16string{0xD800, u'a'}));
}

TEST(AnsiCodePageTest, IsWindows1252WithQuestionMarksForTheRest) {
  EXPECT_EQ(AnsiBytesToText("\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF"),
            u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178\u00A0\u00FF");
  EXPECT_EQ(TextToAnsiBytes(u"\u20AC\u0081\u00FF\u4E00\U0001F600"), "\x80\x81\xFF???");
}

TEST(Utf8EdgeTest, ReplacesWhatHasNoStandardForm) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\u00E9\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80\xFF"), u"\uFFFD\uFFFD\uFFFD");
}

// Any bytes that name a file come back unchanged; the parts that are UTF-8 read as text.
// ASCII decodes byte for byte without reading sequences: the same as the code point of each
// byte, controls and zero included, in both decodings.
TEST(Utf8EdgeTest, AsciiDecodesByteForByte) {
  std::string Ascii;
  std::u16string Expected;
  for (int Byte = 0; Byte < 0x80; ++Byte) {
    Ascii += static_cast<char>(Byte);
    Expected += static_cast<char16_t>(Byte);
  }
  EXPECT_EQ(Utf8ToUtf16(Ascii), Expected);
  EXPECT_EQ(FileNameFromBytes(Ascii), Expected);
  EXPECT_EQ(Utf8ToUtf16(Ascii + "\x80"), Expected + u"\uFFFD");
}

TEST(FileNameBytesTest, EveryByteStringSurvivesAndUtf8ReadsAsText) {
  struct TCase {
    std::string Bytes;
    std::u16string Text;
  };
  const TCase Cases[] = {
      {"plain/name.dll", u"plain/name.dll"},
      {"caf\xC3\xA9", u"caf\u00E9"},
      {"caf\xE9", u"caf\xDCE9"},  // Latin-1: not UTF-8
      {"\xFF\x80/x", u"\xDCFF\xDC80/x"},
      {"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},  // an encoded surrogate is no UTF-8
      {"\xF0\x90\x82\x80", u"\U00010080"},      // its low half is U+DC80: a pair
      {"\xF0\x90\x82\x80\x80", u"\U00010080\xDC80"},
      {"\xC3", u"\xDCC3"},  // cut short
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(FileNameFromBytes(Case.Bytes), Case.Text) << Case.Bytes;
    EXPECT_EQ(FileNameToBytes(Case.Text), Case.Bytes) << Case.Bytes;
  }
  // Lone surrogates that no bytes gave have no bytes to stand for.
  EXPECT_EQ(FileNameToBytes(std::u16string{u'a', 0xD800, 0xDC10}), "a\xF0\x90\x80\x90");
  EXPECT_EQ(FileNameToBytes(std::u16string{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(FileNameToBytes(std::u16string{0xDC10}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace lintwell::platform
