#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "tests/support/PeBuilder.h"

namespace lintwell::testing {

// An export table described by what a diff compares: each export's name (empty: none), ordinal,
// forwarder target (empty: none) and whether it is data. Tests edit one and build it again.
struct TModelExport {
  std::string Name;
  std::uint32_t Ordinal = 0;
  std::string Forwarder;
  bool Data = false;
};
using TExportModel = std::vector<TModelExport>;

// An image with a code section, a data section and the export table of Model: each function at
// its own code RVA, each data export at its own data RVA, slots between ordinals left as gaps,
// names in the name table in byte order. Models need not be sorted.
std::vector<std::uint8_t> BuildExportImage(TPeKind Kind, const TExportModel& Model);

// The model of a listed export inspection (a real file's exports, to plant changes in).
TExportModel ExportModelOf(const inspect::TInspection& Inspection);

}  // namespace lintwell::testing
