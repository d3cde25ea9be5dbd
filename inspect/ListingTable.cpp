/*
 * Hands a listing to the export or the import table builder, as its mode says.
 */
#include "inspect/ListingTable.h"

#include "inspect/ExportImportTables.h"

namespace lintwell::inspect {

std::shared_ptr<const TListingTable> MakeListingTable(std::shared_ptr<const TInspection> Listing,
                                                      TInspectMode Mode) {
  // Any mode but imExports takes the import branch.
  return Mode == TInspectMode::imExports ? MakeExportTable(std::move(Listing))
                                         : MakeImportTable(std::move(Listing));
}

}  // namespace lintwell::inspect
