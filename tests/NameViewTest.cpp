#include "reader/NameView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/NameBytes.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"

namespace lintwell::reader {
namespace {

// Stored names of every kind: ASCII ones (control characters, DEL and punctuation included,
// lengths around the eight-byte steps of the ASCII test) and ones that are not (UTF-8, CP-1252,
// a byte past ASCII at the end of a word).
const std::vector<std::string> kStored = {"F",
                                          "Sleep",
                                          "RtlAllocateHeap",
                                          "SixteenBytesLong",
                                          "?Method@Class@@QAEXXZ",
                                          "\x01\x1F\x7F tab\t",
                                          "\xC3\xA9t\xC3\xA9",
                                          "\xE9t\xE9",
                                          "ABCDEFG\x80",
                                          "ABCDEFGH\xFF"};

// A list of exports holds an ASCII name as a view of its stored bytes and widens it where it is
// shown: whatever way each name is held, its text is what decoding its bytes gives (the plain
// path), compares equal to it in every form, and the held form is bytes exactly for ASCII.
TEST(NameViewTest, ExportNamesReadAsTheirDecodedBytes) {
  testing::TExportLayout Layout;
  for (std::size_t J = 0; J < kStored.size(); ++J) {
    Layout.Slots.emplace_back(0x7000000 + static_cast<std::uint32_t>(J) * 4);
    Layout.Names.push_back({kStored[J], static_cast<std::uint16_t>(J)});
  }
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(Builder, Builder.AddSection(".edata"), Layout);
  const auto Image = CreatePeImageForBytes(
      u"names.dll", std::make_shared<const std::vector<std::uint8_t>>(Builder.Build()));
  ASSERT_TRUE(Image->StatusOK());
  const TPeExportFuncList& List = Image->ExportList();
  ASSERT_EQ(List.Count(), static_cast<int>(kStored.size()));
  for (std::size_t J = 0; J < kStored.size(); ++J) {
    const std::u16string Decoded = platform::DecodeNameBytes(kStored[J]);
    const TNameView& Name = List.Items(static_cast<int>(J)).Name();
    SCOPED_TRACE(kStored[J]);
    EXPECT_EQ(Name.IsAscii(), IsAsciiBytes(kStored[J]));
    if (Name.IsAscii()) {
      EXPECT_EQ(Name.AsciiBytes(), kStored[J]);
    }
    EXPECT_EQ(Name.size(), Decoded.size());
    EXPECT_EQ(Name.Text(), Decoded);
    std::u16string Buffer;
    EXPECT_EQ(Name.Widened(Buffer), Decoded);
    std::u16string Appended = u"<";
    Appended += Name;
    EXPECT_EQ(Appended, u"<" + Decoded);
    EXPECT_TRUE(Name == Decoded);
    EXPECT_TRUE(Name == TNameView(Decoded));
    EXPECT_FALSE(Name == Decoded + u"x");
    EXPECT_EQ(List.Items(static_cast<int>(J)).StoredName(), kStored[J]);
  }
}

// The ASCII test, eight bytes at a time, against a plain test of every byte.
TEST(NameViewTest, AsciiBytesAreToldByEveryByte) {
  std::string Bytes(40, 'a');
  for (std::size_t Length = 0; Length <= Bytes.size(); ++Length) {
    for (std::size_t At = 0; At <= Length; ++At) {
      std::string Probe = Bytes.substr(0, Length);
      if (At < Length) Probe[At] = '\x80';
      bool Plain = true;
      for (const char C : Probe) Plain = Plain && static_cast<unsigned char>(C) < 0x80;
      EXPECT_EQ(IsAsciiBytes(Probe), Plain) << Length << " " << At;
    }
  }
}

}  // namespace
}  // namespace lintwell::reader
