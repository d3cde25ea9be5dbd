#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "names/Microsoft.h"
#include "names/microsoft/AsciiName.h"
#include "platform/Undecorator.h"
#include "platform/Utf8.h"

namespace lintwell::names::microsoft {
namespace {

// The narrowed bytes are the UTF-8 encoder's for every ASCII name; any other name, and one too
// long to be read, is left to the encoder.
TEST(AsciiNameTest, NarrowsAsTheEncoderDoesOrDeclines) {
  const std::u16string Longest(kMaxNameLength, u'a');
  for (const std::u16string_view Name :
       {std::u16string_view(u""), std::u16string_view(u"?Foo@Bar@@QAEXXZ"),
        std::u16string_view(u"?x@@3HA\x7f"), std::u16string_view(Longest)}) {
    TAsciiName Ascii;
    const std::optional<std::string_view> Narrow = Ascii.Narrow(Name);
    ASSERT_TRUE(Narrow.has_value());
    EXPECT_EQ(*Narrow, platform::Utf16ToUtf8(Name));
  }
  const std::u16string TooLong(kMaxNameLength + 1, u'a');
  for (const std::u16string_view Name :
       {std::u16string_view(u"?f\u00e9@@YAXXZ"), std::u16string_view(u"?f@@YAXXZ\x80"),
        std::u16string_view(u"?f\xd83d\xde00@@YAXXZ"), std::u16string_view(TooLong)}) {
    TAsciiName Ascii;
    EXPECT_FALSE(Ascii.Narrow(Name).has_value());
  }
}

// The undecorator reads a name the same whichever way it reached it: narrowed or encoded, and
// copied into the binding's own buffer or into a string (names of 1024 units and more).
TEST(AsciiNameTest, NamesReadTheSameOnEitherPath) {
  for (const std::size_t Length : {1u, 1022u, 1023u, 1024u, 1500u, 4080u}) {
    const std::string Id(Length, 'a');
    const std::u16string Name = u"?" + std::u16string(Id.begin(), Id.end()) + u"@@YAXXZ";
    std::u16string Text;
    ASSERT_TRUE(UndecorateMicrosoftSymbol(Name, Text, 0)) << Length;
    EXPECT_EQ(Text, u"void __cdecl " + std::u16string(Id.begin(), Id.end()) + u"(void)");
  }
  // A name that is not ASCII takes the encoder's path, and reads as before.
  std::u16string Text;
  EXPECT_TRUE(UndecorateMicrosoftSymbol(u"?f\u00e9@@YAXXZ", Text, platform::kUndnameNameOnly));
  std::u16string Plain;
  EXPECT_TRUE(UndecorateMicrosoftSymbol(u"?fe@@YAXXZ", Plain, platform::kUndnameNameOnly));
  EXPECT_EQ(Plain, u"fe");
  EXPECT_EQ(Text, u"f\u00e9");
  // Longer than any name the compiler writes: refused on every path.
  const std::u16string TooLong = u"?" + std::u16string(kMaxNameLength, u'a') + u"@@YAXXZ";
  EXPECT_FALSE(UndecorateMicrosoftSymbol(TooLong, Text, 0));
}

}  // namespace
}  // namespace lintwell::names::microsoft
