#pragma once

#include <cstdint>
#include <vector>

#include "reader/SectionTable.h"

namespace lintwell::reader {

// A run of RVAs [Start, End).
struct TRvaRun {
  std::uint32_t Start = 0;
  std::uint64_t End = 0;
};

// The sorted runs of RVAs that hold data rather than code: those whose first section in table
// order, counting its whole extent in memory or in the file, is neither code nor executable.
std::vector<TRvaRun> BuildDataRuns(const std::vector<TSectionFields>& Sections);

// Whether one of Runs holds Rva.
bool RunsHold(const std::vector<TRvaRun>& Runs, std::uint32_t Rva);

}  // namespace lintwell::reader
