#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/LoadTree.h"

namespace lintwell::inspect {

// A listing as a table with typed columns: one row per exported slot, per imported function, or
// per module and unresolved import of a load tree. The viewers' tables and the command line's
// tsv and csv forms read the same rows; the text list is not made from them.
enum class TTableColumn : std::uint8_t {
  tcOrdinal,
  tcName,       // as listed: unmangled as the options say
  tcSignature,  // the whole declaration of a mangled name; empty for a plain name
  tcRva,        // hex
  tcHint,
  tcForwarder,
  tcKind,              // exports: "function", "data"; imports: "import", "delay", "bound"
  tcScheme,            // "microsoft", "itanium", "borland"; empty for a plain name
  tcStoredName,        // the name as the file stores it
  tcLibrary,           // as the importer writes it
  tcNamedFromLibrary,  // "yes", "no"
  tcModule,
  tcFoundIn,
  tcVia,
  tcMissing,  // why an import or library does not resolve; empty for a module that does
  tcUsed,     // an export the importer shown beside it uses: "yes"; else empty
  // A comparison's: what changed, the old and the new ordinal, RVA and forwarder target, and
  // whether the change breaks programs ("yes", "no").
  tcChange,
  tcOldOrdinal,
  tcNewOrdinal,
  tcOldRva,
  tcNewRva,
  tcOldTarget,
  tcNewTarget,
  tcBreaking,
};

struct TColumnInfo {
  TTableColumn Column;
  // The header's text: "Ordinal", "Name", "Signature", "RVA", "Hint", "Forwarder", "Kind",
  // "Scheme", "Stored Name", "Library", "Named from Library", "Module", "Found in", "Via",
  // "Missing", "Used"; a comparison's "Change", "Old Ordinal", "New Ordinal", "Old RVA",
  // "New RVA", "Old Target", "New Target", "Breaking".
  std::u16string_view Title;
  // Sorts by number (ordinal, RVA, hint); every other column sorts as text.
  bool Numeric = false;
  // The filter looks for its text in this column (Name, Signature, Library, Forwarder; for a
  // load tree Module, Found in, Missing).
  bool Filtered = false;
};

// The rows of one listing. Immutable once built; shared between the worker that builds it and
// the window that shows it.
class TListingTable {
 public:
  virtual ~TListingTable() = default;
  virtual const std::vector<TColumnInfo>& Columns() const = 0;
  virtual std::size_t RowCount() const = 0;
  // The cell as shown: decimal numbers, an RVA as 0x followed by eight hex digits, empty where
  // the row has no value (an import by name has no ordinal).
  virtual std::u16string Cell(std::size_t Row, std::size_t Column) const = 0;
  // A numeric column's value; none where the cell is empty.
  virtual std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const = 0;
  // A row the text list leaves out (a 32-bit image's exported data, an import by ordinal that
  // no library named).
  virtual bool Unlisted(std::size_t Row) const = 0;
  // A row the viewers show as a fault, in red with a mark: an import that does not resolve.
  virtual bool Marked(std::size_t /*Row*/) const { return false; }
  // An export slot that holds no address: a gap in the export table, which exports nothing.
  virtual bool EmptySlot(std::size_t /*Row*/) const { return false; }
};

// The table of a listed inspection in its mode: the entries and what the listing left out. It
// keeps the inspection's image alive. Signatures are read once, when the table is built.
std::shared_ptr<const TListingTable> MakeListingTable(std::shared_ptr<const TInspection> Listing,
                                                      TInspectMode Mode);
// The table of a load tree: its modules, then each unresolved import.
std::shared_ptr<const TListingTable> MakeDependencyTable(std::shared_ptr<const TLoadCheck> Check);

// Which rows of a table are shown, in which order: a sort by one column (numbers as numbers,
// text in the list's collation, ties in table order, an empty cell before every value: first
// ascending, last descending) and a filter (case-blind substring over the Filtered columns;
// empty: every row). Sorting keeps the filter and filtering the sort.
class TTableOrder {
 public:
  TTableOrder() = default;
  explicit TTableOrder(std::shared_ptr<const TListingTable> Table);

  const std::shared_ptr<const TListingTable>& Table() const { return FTable; }
  void SortBy(std::size_t Column, bool Ascending);
  // The column sorted by, and how; none while the rows are in table order.
  std::optional<std::size_t> SortColumn() const { return FSortColumn; }
  bool Ascending() const { return FAscending; }
  void SetFilter(std::u16string Text);
  const std::u16string& Filter() const { return FFilter; }
  // Leaves the table's empty slots out of the shown rows (the filter and the sort stay), or
  // shows them again.
  void SetHideEmptySlots(bool Hide);
  bool HidesEmptySlots() const { return FHideEmptySlots; }
  // The empty slots of the table while they are left out; 0 while they are shown.
  std::size_t HiddenCount() const { return FHidden; }

  // The shown rows: their count and the table row at a shown place.
  std::size_t Count() const { return FRows.size(); }
  std::size_t RowAt(std::size_t Shown) const { return FRows[Shown]; }
  // "n of m": rows shown, rows in the table; and the empty slots left out, where there are
  // some ("15 of 16, 1 empty slot hidden").
  std::u16string CountText() const;

 private:
  // Sorts every row into FSorted, then filters them into FRows.
  void Rebuild();
  // The rows of Candidates (in their order) that the filter lets through, into FRows.
  void ApplyFilter(const std::vector<std::size_t>& Candidates);

  std::shared_ptr<const TListingTable> FTable;
  std::optional<std::size_t> FSortColumn;
  bool FAscending = true;
  std::u16string FFilter;
  bool FHideEmptySlots = false;
  std::size_t FHidden = 0;
  // The filter in lower case, as cells are compared with it.
  std::u16string FLowerFilter;
  // Every row in the sort's order: a new filter needs no new sort.
  std::vector<std::size_t> FSorted;
  std::vector<std::size_t> FRows;
};

enum class TTableFormat : std::uint8_t { tfTsv, tfCsv };

// A header line and the given rows of Table, each line ended by a line feed (csv: CR LF):
// tab-separated (a tab or line break inside a cell becomes a space) or comma-separated with
// RFC 4180 quoting.
std::u16string TableText(const TListingTable& Table, const std::vector<std::size_t>& Rows,
                         TTableFormat Format);

}  // namespace lintwell::inspect
