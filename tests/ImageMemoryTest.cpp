#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "reader/ImageMemory.h"
#include "reader/SectionTable.h"

// Ranges of RVAs split by the first range that covers them, and the image memory built on that:
// ordinary layouts take a straight path, and every layout must give what the sweep over all the
// ranges' bounds (or, for the split, a byte by byte look) gives.
namespace lintwell::reader {
namespace {

// Sections as linkers lay them out (each above the last, raw data within the section, in file
// order), bent now and then: overlapping, out of order, raw data larger than the section, an
// RVA near the top of the 32-bit range, zero sizes, headers that reach into the first section.
std::vector<TSectionFields> Layout(std::mt19937& Random, TImageGeometry& Geometry) {
  const auto Pick = [&](std::uint32_t Limit) {
    return std::uniform_int_distribution<std::uint32_t>(0, Limit)(Random);
  };
  Geometry.SectionAlignment = Pick(7) == 0 ? 0x200 : 0x1000;
  Geometry.SizeOfHeaders = Pick(9) == 0 ? 0x1800 : 0x400;
  std::vector<TSectionFields> Sections(Pick(6));
  std::uint32_t Rva = 0x1000;
  std::uint32_t File = 0x400;
  for (TSectionFields& Section : Sections) {
    Section.VirtualAddress = Rva;
    Section.VirtualSize = Pick(5) == 0 ? 0 : 1 + Pick(0x2400);
    Section.SizeOfRawData = Pick(5) == 0 ? 0 : (1 + Pick(0x2400)) / 0x200 * 0x200;
    Section.PointerToRawData = File;
    if (Pick(9) == 0) Section.VirtualAddress -= 0x800;
    if (Pick(19) == 0) Section.VirtualAddress = 0xFFFFF000u;
    if (Pick(19) == 0) Section.SizeOfRawData += 0x11;
    const std::uint32_t Size = std::max(Section.VirtualSize, Section.SizeOfRawData);
    Rva += (Size + 0xFFF) / 0x1000 * 0x1000 + (Pick(3) == 0 ? 0x1000 : 0);
    File += Section.SizeOfRawData;
  }
  if (Sections.size() > 1 && Pick(9) == 0) std::swap(Sections.front(), Sections.back());
  Geometry.SizeOfImage = Pick(9) == 0 ? Rva - 0x800 : Rva;
  return Sections;
}

TEST(ImageMemoryTest, AnyLayoutGivesTheSweepsRuns) {
  std::mt19937 Random(36);
  for (int Case = 0; Case < 20000; ++Case) {
    TImageGeometry Geometry;
    const std::vector<TSectionFields> Sections = Layout(Random, Geometry);
    ASSERT_EQ(BuildImageMemory(Sections, Geometry), SweepImageMemory(Sections, Geometry))
        << "case " << Case;
  }
}

TEST(ImageMemoryTest, EverySpanBelongsToTheFirstRangeThatCoversIt) {
  std::mt19937 Random(32);
  constexpr std::uint32_t kSpace = 48;
  for (int Case = 0; Case < 20000; ++Case) {
    const auto Pick = [&](std::uint32_t Limit) {
      return std::uniform_int_distribution<std::uint32_t>(0, Limit)(Random);
    };
    // Mostly ascending and apart, as sections lie; sometimes anywhere.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges(Pick(5));
    std::uint32_t At = Pick(3);
    for (auto& [Start, End] : Ranges) {
      Start = Pick(4) == 0 ? Pick(kSpace - 8) : At;
      End = Start + (Pick(6) == 0 ? 0 : Pick(8));
      At = static_cast<std::uint32_t>(End) + Pick(2);
    }
    std::uint64_t Space = 0;
    for (const auto& Range : Ranges) Space = std::max(Space, Range.second);
    std::vector<int> Expected(Space, -1);
    for (std::uint32_t Rva = 0; Rva < Space; ++Rva) {
      for (std::uint32_t I = 0; I < Ranges.size() && Expected[Rva] < 0; ++I) {
        if (Ranges[I].first <= Rva && Rva < Ranges[I].second) Expected[Rva] = static_cast<int>(I);
      }
    }
    std::vector<int> Found(Space, -1);
    std::uint64_t Above = 0;
    for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
      ASSERT_LT(Span.Start, Span.End) << "case " << Case;
      ASSERT_GE(Span.Start, Above) << "case " << Case;
      Above = Span.End;
      for (std::uint64_t Rva = Span.Start; Rva < Span.End; ++Rva) {
        Found[Rva] = static_cast<int>(Span.Owner);
      }
    }
    ASSERT_EQ(Found, Expected) << "case " << Case;
  }
}

}  // namespace
}  // namespace lintwell::reader
