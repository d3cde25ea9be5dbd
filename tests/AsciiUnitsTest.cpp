// The copies between UTF-16 units and bytes that tell whether the text was ASCII: against a
// plain loop, on lengths around the sixteen they take at a time, with the one unit or byte
// beyond ASCII in each place.
#include "platform/AsciiUnits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using lintwell::platform::NarrowAsciiUnits;
using lintwell::platform::WidenAsciiBytes;

TEST(AsciiUnitsTest, CopiesAndTellsAsAPlainLoop) {
  for (std::size_t Length = 0; Length <= 40; ++Length) {
    std::u16string Units(Length, u'\0');
    for (std::size_t I = 0; I < Length; ++I) Units[I] = static_cast<char16_t>(I * 7 % 0x80);
    for (std::size_t Odd = 0; Odd <= Length; ++Odd) {
      for (const char16_t Unit : {u'\x7f', u'\x80', u'\xff', u'\u0100', u'\u7fff', u'\xffff'}) {
        std::u16string Text = Units;
        if (Odd < Length) Text[Odd] = Unit;
        bool Ascii = true;
        std::string Plain(Length, '\0');
        for (std::size_t I = 0; I < Length; ++I) {
          Ascii = Ascii && Text[I] < 0x80;
          Plain[I] = static_cast<char>(Text[I]);
        }
        std::string Narrow(Length, '\0');
        ASSERT_EQ(NarrowAsciiUnits(Text.data(), Length, Narrow.data()), Ascii) << Length << Odd;
        if (Ascii) {
          EXPECT_EQ(Narrow, Plain);
        }
        std::u16string Wide(Length, u'\0');
        const bool Widened = WidenAsciiBytes(Plain.data(), Length, Wide.data());
        // The bytes of a unit beyond 0xFF lose its high byte: only a byte's own top bit counts.
        EXPECT_EQ(Widened, std::all_of(Plain.begin(), Plain.end(), [](char C) {
                    return static_cast<unsigned char>(C) < 0x80;
                  }));
        if (Widened) {
          for (std::size_t I = 0; I < Length; ++I) {
            EXPECT_EQ(Wide[I], static_cast<unsigned char>(Plain[I]));
          }
        }
      }
    }
  }
}

}  // namespace
