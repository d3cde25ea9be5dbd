#pragma once

#include <memory>

#include "inspect/ListingTable.h"

namespace lintwell::inspect {

// The tables of a listed inspection's entries, one per mode (MakeListingTable chooses).
std::shared_ptr<const TListingTable> MakeExportTable(std::shared_ptr<const TInspection> Listing);
std::shared_ptr<const TListingTable> MakeImportTable(std::shared_ptr<const TInspection> Listing);

}  // namespace lintwell::inspect
