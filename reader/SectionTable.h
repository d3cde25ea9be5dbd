#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "reader/ByteReader.h"

namespace lintwell::reader {

// The fields of one section header that the reader uses.
struct TSectionFields {
  std::uint32_t VirtualAddress;
  std::uint32_t VirtualSize;
  std::uint32_t SizeOfRawData;
  std::uint32_t PointerToRawData;
  std::uint32_t Characteristics;
};

// The Count section headers that start at Sections, which the caller has checked lie inside
// Bytes.
std::vector<TSectionFields> ReadSections(const TByteReader& Bytes, TFileOffset Sections,
                                         std::uint32_t Count);

// A run of RVAs [Start, End) and the index of the first range in table order that covers it.
struct TOwnerSpan {
  std::uint32_t Start;
  std::uint64_t End;
  std::uint32_t Owner;
};

// Splits the RVA space into runs that each belong to the first range (in table order) that
// covers them, sorted by Start; RVAs no range covers are left out, empty ranges cover nothing.
std::vector<TOwnerSpan> FirstOwnerSpans(
    const std::vector<std::pair<std::uint32_t, std::uint64_t>>& Ranges);

}  // namespace lintwell::reader
