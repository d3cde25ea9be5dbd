#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "reader/ByteReader.h"
#include "reader/SectionTable.h"

namespace lintwell::reader {

// A run of RVAs [Start, End) that one section holds: the first section in table order whose
// raw data covers them (sections may overlap). Kept sorted by Start, without overlaps, so that
// an RVA is converted by bisection however many sections the image has.
struct TSectionSpan {
  std::uint32_t Start = 0;
  std::uint64_t End = 0;
  std::uint32_t VirtualAddress = 0;
  std::uint32_t PointerToRawData = 0;
};

// Where each RVA's byte lies in the file: the first section whose raw data covers it.
std::vector<TSectionSpan> BuildSectionSpans(const std::vector<TSectionFields>& Sections);

// The file offset that Spans give Rva, also when it lies at or past the end of the file; none
// when no span holds Rva.
std::optional<TFileOffset> SpanFileOffset(const std::vector<TSectionSpan>& Spans,
                                          std::uint32_t Rva);

}  // namespace lintwell::reader
