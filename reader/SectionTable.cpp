#include "reader/SectionTable.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <queue>

#include "reader/PeLayout.h"

namespace lintwell::reader {

std::vector<TSectionFields> ReadSections(const TByteReader& Bytes, TFileOffset Sections,
                                         std::uint32_t Count) {
  std::vector<TSectionFields> Fields;
  Fields.reserve(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    const TFileOffset Header = Sections + I * layout::kSectionHeaderSize;
    Fields.push_back({.VirtualAddress = Bytes.U32(Header + layout::kSectionVirtualAddress),
                      .VirtualSize = Bytes.U32(Header + layout::kSectionVirtualSize),
                      .SizeOfRawData = Bytes.U32(Header + layout::kSectionSizeOfRawData),
                      .PointerToRawData = Bytes.U32(Header + layout::kSectionPointerToRawData),
                      .Characteristics = Bytes.U32(Header + layout::kSectionCharacteristics)});
  }
  return Fields;
}

namespace {

// The spans of ranges that lie in table order, each at or above the end of the one before
// (empty ones aside), as linkers lay sections out: each range is its own span. False, with
// Spans cleared, where two overlap or one lies below another before it.
bool AscendingSpans(const std::vector<std::pair<std::uint32_t, std::uint64_t>>& Ranges,
                    std::vector<TOwnerSpan>& Spans) {
  Spans.reserve(Ranges.size());
  std::uint64_t Above = 0;
  for (std::uint32_t I = 0; I < Ranges.size(); ++I) {
    const auto& [Start, End] = Ranges[I];
    if (End <= Start) continue;
    if (Start < Above) {
      Spans.clear();
      return false;
    }
    Spans.push_back({.Start = Start, .End = End, .Owner = I});
    Above = End;
  }
  return true;
}

}  // namespace

// Ranges in ascending order are their own spans; any others take a sweep over the range
// boundaries with the covering ranges in a heap ordered by table position: n log n for n
// ranges.
std::vector<TOwnerSpan> FirstOwnerSpans(
    const std::vector<std::pair<std::uint32_t, std::uint64_t>>& Ranges) {
  {
    std::vector<TOwnerSpan> Spans;
    if (AscendingSpans(Ranges, Spans)) return Spans;
  }
  std::vector<std::uint64_t> Points;
  Points.reserve(Ranges.size() * 2);
  for (const auto& [Start, End] : Ranges) {
    if (End > Start) {
      Points.push_back(Start);
      Points.push_back(End);
    }
  }
  std::sort(Points.begin(), Points.end());
  Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
  std::vector<std::uint32_t> ByStart(Ranges.size());
  std::iota(ByStart.begin(), ByStart.end(), 0u);
  std::stable_sort(ByStart.begin(), ByStart.end(), [&](std::uint32_t A, std::uint32_t B) {
    return Ranges[A].first < Ranges[B].first;
  });
  std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> Covering;
  std::vector<TOwnerSpan> Spans;
  std::size_t Next = 0;
  for (std::size_t P = 0; P + 1 < Points.size(); ++P) {
    const std::uint64_t From = Points[P];
    while (Next < ByStart.size() && Ranges[ByStart[Next]].first <= From) {
      if (Ranges[ByStart[Next]].second > Ranges[ByStart[Next]].first) Covering.push(ByStart[Next]);
      ++Next;
    }
    while (!Covering.empty() && Ranges[Covering.top()].second <= From) Covering.pop();
    if (Covering.empty()) continue;
    Spans.push_back(
        {.Start = static_cast<std::uint32_t>(From), .End = Points[P + 1], .Owner = Covering.top()});
  }
  return Spans;
}

}  // namespace lintwell::reader
