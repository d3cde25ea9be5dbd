#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "names/Microsoft.h"
#include "names/microsoft/AsciiName.h"
#include "names/microsoft/BoundedDemangler.h"
#include "names/microsoft/DirectNameOnly.h"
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

// The name-only form read directly gives what the binding's round trip gives, answer and text,
// and declines exactly the names that are not ASCII.
TEST(AsciiNameTest, DirectNameOnlyReadsAsTheBinding) {
  auto Variable = [](std::size_t Length) { return u"?" + std::u16string(Length, u'v') + u"@@3HA"; };
  const std::u16string Cases[] = {
      u"?push_back@?$vector@HV?$allocator@H@std@@@std@@QEAAXAEBH@Z",
      u"??_7type_info@@6B@",
      u"??1?$basic_ios@DU?$char_traits@D@std@@@std@@UAE@XZ",
      u"?$TemplateFunction@H@@",
      u"??_C@_05ABCDEF@hello?$AA@",
      u"?x@?1??f@@YAXXZ@4HA",
      u"?long@@3HA",
      u"?f@@YAXXZ trailing bytes",
      std::u16string(u"?f@@YAXXZ\0?g@@YAXXZ", 19),
      std::u16string(u"?long@@3HA\0x", 12),
      std::u16string(u"?f@@YAXXZ\0\u00e9", 11),
      u"?",
      u"?@@",
      u"?f@@YAX",
      u"?f\u00e9@@YAXXZ",
      Variable(509),
      Variable(510),
      Variable(511),
      Variable(600),
  };
  TUndecoratorBinding Binding(&platform::ObtainUndecoratorModule,
                              &platform::LookupUndecoratorEntry);
  for (const std::u16string& Name : Cases) {
    std::u16string Plain;
    const bool PlainRead = Binding.Undecorate(Name, Plain, platform::kUndnameNameOnly);
    std::u16string Direct = u"old";
    const std::optional<bool> DirectRead = UndecorateAsciiNameOnly(Name, Direct);
    if (Name.find(u'\u00e9') != std::u16string::npos) {
      EXPECT_FALSE(DirectRead.has_value());
      std::u16string Either;
      EXPECT_EQ(UndecorateMicrosoftSymbol(Name, Either, platform::kUndnameNameOnly), PlainRead);
      EXPECT_EQ(Either, Plain);
      continue;
    }
    ASSERT_TRUE(DirectRead.has_value()) << platform::Utf16ToUtf8(Name);
    EXPECT_EQ(*DirectRead, PlainRead) << platform::Utf16ToUtf8(Name);
    EXPECT_EQ(Direct, Plain) << platform::Utf16ToUtf8(Name);
  }
  std::u16string Text;
  EXPECT_TRUE(UndecorateMicrosoftSymbol(Variable(510), Text, platform::kUndnameNameOnly));
  EXPECT_FALSE(UndecorateMicrosoftSymbol(Variable(511), Text, platform::kUndnameNameOnly));
  EXPECT_TRUE(UndecorateMicrosoftSymbol(u"?long@@3HA", Text, platform::kUndnameNameOnly));
  EXPECT_EQ(Text, u"?long@@3HA");
}

// The demangler's prefix compare has the C library's sign on every pair: equal, a byte apart
// before, at or after the limit, a byte above 0x7F (compared as unsigned), one text ending first.
TEST(AsciiNameTest, PrefixCompareHasTheLibrarysSign) {
  const struct {
    const char* A;
    const char* B;
    std::size_t Count;
  } Cases[] = {
      {"?$", "?$AAV", 2},  {"?$", "?_7", 2},      {"$$Q", "$$R", 3},   {"abc", "abd", 2},
      {"abc", "abd", 3},   {"", "", 4},           {"", "a", 1},        {"ab", "ab\0z", 4},
      {"ab", "abc", 3},    {"\x80x", "\x7fx", 2}, {"\xff", "a", 1},    {"same", "same", 0},
      {"same", "same", 9}, {"x", "y", 0},         {"?_R0", "?_R1", 4},
  };
  auto Sign = [](int Value) { return (Value > 0) - (Value < 0); };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Sign(lintwell_microsoft_strncmp(Case.A, Case.B, Case.Count)),
              Sign(std::strncmp(Case.A, Case.B, Case.Count)))
        << Case.A << " " << Case.B << " " << Case.Count;
    EXPECT_EQ(Sign(lintwell_microsoft_strncmp(Case.B, Case.A, Case.Count)),
              Sign(std::strncmp(Case.B, Case.A, Case.Count)));
  }
}

}  // namespace
}  // namespace lintwell::names::microsoft
