/*
 * Checks the byte reader at and past the end of its data: numbers load little-endian and become 0
 * unless all their bytes lie inside, C strings stop at the end, and copies are filled up with
 * zeros.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "reader/ByteReader.h"

namespace lintwell::reader {
namespace {

constexpr std::array<std::uint8_t, 6> kBytes = {0x01, 0x02, 0x03, 0x04, 'h', 'i'};

TEST(ByteReaderTest, LoadsLittleEndianAndGivesZeroOutsideTheFile) {
  const TByteReader Reader(kBytes);
  EXPECT_EQ(Reader.U16(0), 0x0201);
  EXPECT_EQ(Reader.U32(0), 0x04030201u);
  // Bytes 2 to 5 are 03 04 68 69, so this read ends exactly at the end of the data.
  EXPECT_EQ(Reader.U32(2), 0x69680403u);
  EXPECT_EQ(Reader.U32(3), 0u);  // one byte short
  EXPECT_EQ(Reader.U64(0), 0u);
  EXPECT_EQ(Reader.U8(std::numeric_limits<TFileOffset>::max()), 0u);
  EXPECT_TRUE(Reader.Contains(6, 0));
  // Adding 1 to the largest length overflows, so the range cannot be judged by a plain sum.
  EXPECT_FALSE(Reader.Contains(1, std::numeric_limits<TFileOffset>::max()));
}

TEST(ByteReaderTest, CStringStopsAtZeroOrTheEndOfTheFile) {
  const std::array<std::uint8_t, 5> Bytes = {'a', 'b', 0, 'c', 'd'};
  const TByteReader Reader(Bytes);
  EXPECT_EQ(Reader.CString(0), "ab");
  EXPECT_EQ(Reader.CString(3), "cd");
  EXPECT_EQ(Reader.CString(5), "");
  EXPECT_EQ(Reader.CString(1000), "");
}

TEST(ByteReaderTest, CopyZeroFillsWhatLiesOutside) {
  const TByteReader Reader(kBytes);
  std::array<std::uint8_t, 4> Out{};
  Reader.CopyTo(4, Out);
  EXPECT_EQ(Out, (std::array<std::uint8_t, 4>{'h', 'i', 0, 0}));
  // Out still holds "hi" from the copy before, so zeros show that it was overwritten.
  Reader.CopyTo(99, Out);
  EXPECT_EQ(Out, (std::array<std::uint8_t, 4>{}));
}

}  // namespace
}  // namespace lintwell::reader
