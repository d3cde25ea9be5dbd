// A name's hash is the same whether the name is given as UTF-16 units or, when ASCII, as the
// bytes read from the file (the lookups that find a stored name before decoding it rely on it),
// on every length around the four units a step takes.
#include "platform/NameHashTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lintwell::platform::HashName;

TEST(NameHashTest, UnitsAndAsciiBytesHashAlike) {
  for (std::size_t Length = 0; Length <= 21; ++Length) {
    std::string Bytes;
    for (std::size_t I = 0; I < Length; ++I) Bytes += static_cast<char>(0x21 + I * 11 % 0x5E);
    const std::u16string Units(Bytes.begin(), Bytes.end());
    EXPECT_EQ(HashName(Units), HashName(std::string_view(Bytes))) << Length;
  }
  // Units beyond ASCII weigh with their high byte: names that differ only there differ.
  EXPECT_NE(HashName(u"a\u0162cd"), HashName(u"a\u0262cd"));
  EXPECT_NE(HashName(u"abcd\u0165"), HashName(u"abcd\u0265"));
}

}  // namespace
