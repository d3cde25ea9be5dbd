#include <gtest/gtest.h>

#include <string>

#include "platform/NameBytes.h"

namespace lintwell::platform {
namespace {

struct TDecodeCase {
  std::string Bytes;
  std::u16string Text;
};

class DecodeNameBytesTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(DecodeNameBytesTest, DecodesUtf8OrFallsBackForTheWholeText) {
  EXPECT_EQ(DecodeNameBytes(GetParam().Bytes), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeNameBytesTest,
    ::testing::Values(
        TDecodeCase{"", u""}, TDecodeCase{"GetProcAddress", u"GetProcAddress"},
        TDecodeCase{"\xC3\xA9", u"\u00E9"},
        // Not UTF-8: every byte through Windows-1252, including the ones that did decode.
        TDecodeCase{"\xC3", u"\u00C3"}, TDecodeCase{"\xA9", u"\u00A9"},
        TDecodeCase{"\xC3\x41", u"\u00C3A"}, TDecodeCase{"\xFF", u"\u00FF"},
        TDecodeCase{"a\x80\x81\x9F", u"a\u20AC\u0081\u0178"},
        // Overlong forms decode as they read.
        TDecodeCase{std::string("\xC0\x80", 2), std::u16string(1, u'\0')},
        TDecodeCase{"\xF0\x9F\x98\x80", u"\U0001F600"},
        TDecodeCase{"\xED\xA0\x80", std::u16string(1, char16_t{0xD800})},
        TDecodeCase{"\xF8\x80\x88\x80\x80", std::u16string(1, char16_t{0x8000})},
        // A value above 0x10FFFF has no UTF-16 form: the name falls back instead of vanishing.
        TDecodeCase{"x\xF4\x90\x80\x80", u"x\u00F4\u0090\u20AC\u20AC"},
        // A sequence cut by the end of the name.
        TDecodeCase{"ab\xE2\x82", u"ab\u00E2\u201A"}));

TEST(EncodeNameBytesTest, WritesUtf8AndFallsBackOnLoneSurrogates) {
  EXPECT_EQ(EncodeNameBytes(u""), "");
  EXPECT_EQ(EncodeNameBytes(u"Unit.TFoo"), "Unit.TFoo");
  EXPECT_EQ(EncodeNameBytes(u"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The whole text goes through the code page, not only the bad unit.
  EXPECT_EQ(EncodeNameBytes(std::u16string{u'\u00E9', 0xD800, u'\u20AC', u'\u4E00'}), "\xE9?\x80?");
  EXPECT_EQ(EncodeNameBytes(std::u16string{0xDC00, u'a'}), "?a");
}

TEST(EncodeNameBytesTest, RoundTripsThroughDecode) {
  for (const std::u16string Text : {u"Foo@Bar", u"\u00B7x\u00E9", u"\U0001F600z"}) {
    EXPECT_EQ(DecodeNameBytes(EncodeNameBytes(Text)), Text);
  }
}

}  // namespace
}  // namespace lintwell::platform
