#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NameBytes.h"
#include "reader/ExportLookup.h"
#include "reader/PeImage.h"
#include "tests/support/PeBuilder.h"

namespace lintwell::reader {
namespace {

// A DLL whose name table holds Names in this order, entry J naming slot J, each slot a
// forwarder "LIB.S<J>" so that a match tells which slot it found.
std::unique_ptr<TPeImage> ImageNaming(const std::vector<std::string>& Names) {
  testing::TExportLayout Layout;
  for (std::size_t J = 0; J < Names.size(); ++J) {
    Layout.Slots.emplace_back(0, "LIB.S" + std::to_string(J));
    Layout.Names.push_back({Names[J], static_cast<std::uint16_t>(J)});
  }
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(Builder, Builder.AddSection(".edata"), Layout);
  auto Image = CreatePeImageForBytes(
      u"lib.dll", std::make_shared<const std::vector<std::uint8_t>>(Builder.Build()));
  EXPECT_TRUE(Image->StatusOK());
  return Image;
}

// The rule the lookup keeps, written plainly: the first entry whose text is Name.
std::u16string FirstEntryOf(const std::vector<std::string>& Names, std::u16string_view Name) {
  for (std::size_t J = 0; J < Names.size(); ++J) {
    if (platform::DecodeNameBytes(Names[J]) == Name)
      return u"LIB.S" + std::u16string(1, static_cast<char16_t>(u'0' + J));
  }
  return {};
}

// Tables written in ascending order are searched without an index, with the importer's hint
// tried first; any other table through its hash index. Every name of every table, and names
// that are not there, must find what the plain rule says, whatever hint comes with them.
TEST(ExportLookupTest, AscendingTablesFindWhatTheIndexWould) {
  const std::vector<std::vector<std::string>> Tables = {
      {"Alpha", "Beta", "Gamma"},                   // ascending: the fast path
      {"A", "AB", "ABC", "B"},                      // prefixes of one another
      {"Gamma", "Beta", "Alpha"},                   // out of order from the second entry
      {"Alpha", "Gamma", "Beta", "Delta"},          // out of order after two ascending ones
      {"Same", "Same", "Tail"},                     // a repeated text: the first entry keeps it
      {"Alpha", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // UTF-8 and CP-1252 spellings of one text
      {"", "Empty"},                                // an empty name sorts first
  };
  const std::vector<std::u16string> Absent = {u"",     u"Alph",           u"Alphaa",
                                              u"Zeta", u"\u00E9t\u00E9x", u"B\u0100"};
  for (const std::vector<std::string>& Names : Tables) {
    const std::unique_ptr<TPeImage> Image = ImageNaming(Names);
    const TExportLookup Lookup(*Image);
    std::vector<std::u16string> Sought = Absent;
    for (const std::string& Name : Names) Sought.push_back(platform::DecodeNameBytes(Name));
    for (const std::u16string& Name : Sought) {
      const std::u16string Expected = FirstEntryOf(Names, Name);
      const std::vector<std::optional<std::uint16_t>> Hints = {std::nullopt, 0, 1, 2, 40};
      for (const std::optional<std::uint16_t> Hint : Hints) {
        const TExportMatch Match = Lookup.FindName(Name, Hint);
        EXPECT_EQ(Match.Forwarder, Expected)
            << "table starting " << Names.front() << ", name of " << Name.size() << " units, hint "
            << (Hint ? std::to_string(*Hint) : "none");
      }
    }
  }
}

}  // namespace
}  // namespace lintwell::reader
