#pragma once

#include <optional>

#include "inspect/ListingDiff.h"
#include "tests/support/ExportModel.h"

namespace lintwell::testing {

// Every kind of change a diff of exports tells apart.
inline constexpr inspect::TChangeKind kEveryExportChange[] = {
    inspect::TChangeKind::ckAdded,
    inspect::TChangeKind::ckRemoved,
    inspect::TChangeKind::ckOrdinalMoved,
    inspect::TChangeKind::ckMadeOrdinalOnly,
    inspect::TChangeKind::ckNameGiven,
    inspect::TChangeKind::ckNowForwarder,
    inspect::TChangeKind::ckNoLongerForwarder,
    inspect::TChangeKind::ckForwarderRetargeted,
    inspect::TChangeKind::ckFunctionToData,
    inspect::TChangeKind::ckDataToFunction,
    inspect::TChangeKind::ckSignatureChanged};

// Adds, at ordinals after the model's own, one export of each sort a planted change needs: a
// slot without a name, a forwarder, a data export and a C++ function.
void AddEveryKindOfExport(TExportModel& Model);

// Model with one change of Kind made to it (to the first export it applies to), or none when
// no export of Model can take it.
std::optional<TExportModel> PlantChange(const TExportModel& Model, inspect::TChangeKind Kind);

}  // namespace lintwell::testing
