#include "reader/ImageMemory.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace lintwell::reader {

namespace {

// Images aligned below this are mapped as their file lies, at RVA = file offset.
constexpr std::uint64_t kPageSize = 0x1000;
// The loader reads a section's raw data in whole sectors.
constexpr std::uint64_t kSectorSize = 0x200;

std::uint64_t AlignUp(std::uint64_t Value, std::uint64_t Alignment) {
  return (Value + Alignment - 1) / Alignment * Alignment;
}

// One way of filling [Start, End), as a candidate for the runs.
struct TFillRange {
  std::uint64_t Start;
  std::uint64_t End;
  TMemoryFill Fill;
  TFileOffset File;
};

// The ranges in the order they take precedence.
std::vector<TFillRange> FillRanges(const std::vector<TSectionFields>& Sections,
                                   const TImageGeometry& Geometry) {
  std::vector<TFillRange> Ranges;
  Ranges.reserve(2 * Sections.size() + 2);
  for (const TSectionFields& Section : Sections) {
    Ranges.push_back({Section.VirtualAddress,
                      std::uint64_t{Section.VirtualAddress} + Section.SizeOfRawData,
                      TMemoryFill::mfStored, Section.PointerToRawData});
  }
  const std::uint64_t ImageEnd = Geometry.SizeOfImage;
  if (Geometry.SectionAlignment < kPageSize) {
    Ranges.push_back({0, ImageEnd, TMemoryFill::mfFileOrZeros, 0});
    return Ranges;
  }
  Ranges.push_back({0, Geometry.SizeOfHeaders, TMemoryFill::mfStored, 0});
  for (const TSectionFields& Section : Sections) {
    // A section takes its virtual size in memory (its raw size when that is 0), rounded up to
    // the section alignment; the file gives it no more than that.
    const std::uint64_t Size =
        Section.VirtualSize != 0 ? Section.VirtualSize : Section.SizeOfRawData;
    const std::uint64_t Start = std::uint64_t{Section.VirtualAddress} + Section.SizeOfRawData;
    const std::uint64_t End =
        std::min(Section.VirtualAddress + AlignUp(Size, Geometry.SectionAlignment), ImageEnd);
    const std::uint64_t RawEnd = std::uint64_t{Section.PointerToRawData} + Section.SizeOfRawData;
    const std::uint64_t SectorEnd = Start + (AlignUp(RawEnd, kSectorSize) - RawEnd);
    Ranges.push_back({Start, std::min(SectorEnd, End), TMemoryFill::mfFileOrZeros, RawEnd});
    Ranges.push_back({Start, End, TMemoryFill::mfZeros, 0});
  }
  return Ranges;
}

}  // namespace

std::vector<TMemoryRun> BuildImageMemory(const std::vector<TSectionFields>& Sections,
                                         const TImageGeometry& Geometry) {
  std::vector<TFillRange> Fills = FillRanges(Sections, Geometry);
  // RVAs are 32-bit: a range that starts past them holds none.
  std::erase_if(Fills, [](const TFillRange& Fill) {
    return Fill.Start > std::numeric_limits<std::uint32_t>::max();
  });
  std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges;
  Ranges.reserve(Fills.size());
  for (const TFillRange& Fill : Fills) {
    Ranges.emplace_back(static_cast<std::uint32_t>(Fill.Start), Fill.End);
  }
  std::vector<TMemoryRun> Runs;
  std::uint32_t LastOwner = 0;
  for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
    const TFillRange& Owner = Fills[Span.Owner];
    if (!Runs.empty() && Runs.back().End == Span.Start && LastOwner == Span.Owner) {
      Runs.back().End = Span.End;
      continue;
    }
    Runs.push_back(
        {.Start = Span.Start,
         .End = Span.End,
         .Fill = Owner.Fill,
         .File = Owner.Fill == TMemoryFill::mfZeros ? 0 : Owner.File + (Span.Start - Owner.Start)});
    LastOwner = Span.Owner;
  }
  return Runs;
}

const TMemoryRun* MemoryRunAt(const std::vector<TMemoryRun>& Runs, std::uint64_t Rva) {
  const auto After = std::upper_bound(
      Runs.begin(), Runs.end(), Rva,
      [](std::uint64_t Value, const TMemoryRun& Run) { return Value < Run.Start; });
  if (After == Runs.begin()) return nullptr;
  const TMemoryRun& Run = *(After - 1);
  return Rva < Run.End ? &Run : nullptr;
}

}  // namespace lintwell::reader
