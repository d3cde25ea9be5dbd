// The command line's JSON writer against nlohmann::json's dump, which wrote the command line's
// JSON before it and which readers of it were checked with: the same bytes for the same values.
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "platform/Utf8.h"

namespace {

using lintwell::cli::TJsonWriter;
using Json = nlohmann::ordered_json;

std::string Dumped(const Json& Value, int Indent) {
  return Value.dump(Indent, ' ', false, Json::error_handler_t::replace);
}

// Writes Value through the writer, strings as UTF-16 or UTF-8 by turns.
void WriteValue(TJsonWriter& Writer, const Json& Value, bool& Wide) {
  switch (Value.type()) {
    case Json::value_t::object:
      Writer.BeginObject();
      for (const auto& [Key, Member] : Value.items()) {
        Writer.Key(Key);
        WriteValue(Writer, Member, Wide);
      }
      Writer.EndObject();
      break;
    case Json::value_t::array:
      Writer.BeginArray();
      for (const Json& Element : Value) WriteValue(Writer, Element, Wide);
      Writer.EndArray();
      break;
    case Json::value_t::string:
      Wide = !Wide;
      if (Wide) {
        Writer.Text(lintwell::platform::Utf8ToUtf16(Value.get<std::string>()));
      } else {
        Writer.Utf8(Value.get<std::string>());
      }
      break;
    case Json::value_t::boolean:
      Writer.Bool(Value.get<bool>());
      break;
    case Json::value_t::number_unsigned:
      Writer.Number(Value.get<std::uint64_t>());
      break;
    case Json::value_t::number_integer:
      Writer.Number(Value.get<std::int64_t>());
      break;
    default:
      Writer.Null();
      break;
  }
}

std::string Written(const Json& Value, int Indent) {
  TJsonWriter Writer(Indent);
  bool Wide = false;
  WriteValue(Writer, Value, Wide);
  return Writer.Written();
}

// Every ASCII character (the escaped ones among them), text beyond ASCII, surrogate pairs and
// unpaired surrogates, which both write as U+FFFD.
TEST(JsonWriterTest, EscapesTextAsDumpDoes) {
  std::u16string Every;
  for (char16_t C = 0; C < 0x80; ++C) Every += C;
  const std::u16string Cases[] = {
      Every,
      u"",
      u"plain",
      u"Line\nBreak\ttab \"quoted\" back\\slash /",
      u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600 end",
      std::u16string(u"lone \xD800 high, lone \xDC00 low, \xDC00\xD800 reversed ") + u'\xD83D',
      u"\x7F\x80\x9F\u00A0\uFFFF",
  };
  for (const std::u16string& Text : Cases) {
    TJsonWriter Wide(-1);
    Wide.Text(Text);
    const std::string Utf8 = lintwell::platform::Utf16ToUtf8(Text);
    EXPECT_EQ(Wide.Written(), Dumped(Json(Utf8), -1));
    TJsonWriter Narrow(-1);
    Narrow.Utf8(Utf8);
    EXPECT_EQ(Narrow.Written(), Dumped(Json(Utf8), -1));
  }
}

// Random texts of code units chosen to hit every branch of the escaping.
TEST(JsonWriterTest, EscapesRandomTextAsDumpDoes) {
  std::mt19937 Random(36);
  const char16_t Units[] = {0,     1,      8,      9,      10,     12,     13,     0x1F,
                            ' ',   '"',    '\\',   '/',    'a',    0x7F,   0x80,   0x7FF,
                            0x800, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  for (int Round = 0; Round < 2000; ++Round) {
    std::u16string Text(Random() % 12, u'\0');
    for (char16_t& Unit : Text) Unit = Units[Random() % std::size(Units)];
    TJsonWriter Writer(-1);
    Writer.Text(Text);
    ASSERT_EQ(Writer.Written(), Dumped(Json(lintwell::platform::Utf16ToUtf8(Text)), -1));
  }
}

// Longer texts, mostly of printable ASCII as names are, with now and then a unit that needs an
// escape or an encoding, as UTF-16 and as UTF-8: the fast paths for texts that need neither
// (taken sixteen units or bytes at a time) against dump, with the odd unit in a first block, at a
// block's edge or in the rest.
TEST(JsonWriterTest, EscapesLongMostlyPlainTextAsDumpDoes) {
  std::mt19937 Random(3636);
  const char16_t Odd[] = {0, 9, 0x1F, '"', '\\', 0x7F, 0x80, 0x7FF, 0xD800, 0xDC00, 0xFFFF};
  for (int Round = 0; Round < 2000; ++Round) {
    std::u16string Text(Random() % 70, u'\0');
    for (char16_t& Unit : Text) Unit = static_cast<char16_t>(0x20 + Random() % 0x5F);
    if (!Text.empty() && Round % 3 != 0) {
      Text[Random() % Text.size()] = Odd[Random() % std::size(Odd)];
    }
    const std::string Utf8 = lintwell::platform::Utf16ToUtf8(Text);
    TJsonWriter Writer(-1);
    Writer.Text(Text);
    ASSERT_EQ(Writer.Written(), Dumped(Json(Utf8), -1));
    TJsonWriter Narrow(-1);
    Narrow.Utf8(Utf8);
    ASSERT_EQ(Narrow.Written(), Dumped(Json(Utf8), -1));
  }
}

// Nesting, empty containers, numbers at their limits, both layouts.
TEST(JsonWriterTest, LaysOutDocumentsAsDumpDoes) {
  const Json Documents[] = {
      Json::object(),
      Json::array(),
      Json(nullptr),
      Json("x"),
      Json::parse(R"({"mode": "exports", "files": []})"),
      Json::parse(
          R"({"a": {}, "b": [], "c": [[], {}, [1, [2, {"d": null}]]], "e": {"f": {"g": []}}})"),
      Json::parse(R"([true, false, null, 0, -1, "s", {"k": "v"}])"),
      Json{{"max", UINT64_MAX}, {"min", INT64_MIN}, {"zero", 0u}, {"neg", -42}},
  };
  for (const Json& Document : Documents) {
    for (const int Indent : {-1, 0, 2, 4}) {
      EXPECT_EQ(Written(Document, Indent), Dumped(Document, Indent)) << Document.dump();
    }
  }
}

}  // namespace
