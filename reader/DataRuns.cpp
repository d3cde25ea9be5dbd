#include "reader/DataRuns.h"

#include <algorithm>
#include <utility>

#include "reader/PeLayout.h"

namespace lintwell::reader {

std::vector<TRvaRun> BuildDataRuns(const std::vector<TSectionFields>& Sections) {
  std::vector<std::pair<std::uint32_t, std::uint64_t>> Ranges;
  Ranges.reserve(Sections.size());
  for (const TSectionFields& Section : Sections) {
    Ranges.emplace_back(Section.VirtualAddress,
                        std::uint64_t{Section.VirtualAddress} +
                            std::max(Section.VirtualSize, Section.SizeOfRawData));
  }
  std::vector<TRvaRun> Runs;
  for (const TOwnerSpan& Span : FirstOwnerSpans(Ranges)) {
    if ((Sections[Span.Owner].Characteristics & (layout::kSectionCode | layout::kSectionExecute)) !=
        0)
      continue;
    if (!Runs.empty() && Runs.back().End == Span.Start) {
      Runs.back().End = Span.End;
    } else {
      Runs.push_back({Span.Start, Span.End});
    }
  }
  return Runs;
}

bool RunsHold(const std::vector<TRvaRun>& Runs, std::uint32_t Rva) {
  const auto After =
      std::upper_bound(Runs.begin(), Runs.end(), Rva,
                       [](std::uint32_t Value, const TRvaRun& Run) { return Value < Run.Start; });
  return After != Runs.begin() && Rva < (After - 1)->End;
}

}  // namespace lintwell::reader
