/*
 * Turns section headers into sorted, disjoint address runs, then finds an address by bisecting
 * them. SpanFileOffset depends on the order that BuildSectionSpans gives the runs.
 */
#include "reader/SectionSpans.h"

#include <algorithm>
#include <utility>

namespace lintwell::reader {

std::vector<TSectionSpan> BuildSectionSpans(const std::vector<TSectionFields>& Sections) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges;
  Ranges.reserve(Sections.size());
  for (const TSectionFields& Section : Sections) {
    // Widening before the addition keeps the end from wrapping: 0xFFFFF000 + 0x2000 gives
    // 0x100001000, not 0x1000.
    Ranges.emplace_back(Section.VirtualAddress,
                        std::uint64_t{Section.VirtualAddress} + Section.SizeOfRawData);
  }
  std::vector<TSectionSpan> Spans;
  for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
    const TSectionFields& Owner = Sections[Span.Owner];
    // FirstOwnerSpans can cut one section where a hidden one starts or ends; touching pieces that
    // map alike are joined again.
    if (!Spans.empty() && Spans.back().End == Span.Start &&
        Spans.back().VirtualAddress == Owner.VirtualAddress &&
        Spans.back().PointerToRawData == Owner.PointerToRawData) {
      Spans.back().End = Span.End;
    } else {
      Spans.push_back({.Start = Span.Start,
                       .End = Span.End,
                       .VirtualAddress = Owner.VirtualAddress,
                       .PointerToRawData = Owner.PointerToRawData});
    }
  }
  return Spans;
}

std::optional<TFileOffset> SpanFileOffset(const std::vector<TSectionSpan>& Spans,
                                          std::uint32_t Rva) {
  const auto After = std::upper_bound(
      Spans.begin(), Spans.end(), Rva,
      [](std::uint32_t Value, const TSectionSpan& Span) { return Value < Span.Start; });
  if (After == Spans.begin()) return std::nullopt;
  const TSectionSpan& Span = *(After - 1);
  if (Rva >= Span.End) return std::nullopt;
  // Measured from the section's address, as a span may start inside it: VirtualAddress 0x1000,
  // PointerToRawData 0x400 and Rva 0x2010 give 0x1410.
  return TFileOffset{Span.PointerToRawData} + (Rva - Span.VirtualAddress);
}

}  // namespace lintwell::reader
