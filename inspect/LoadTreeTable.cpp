/*
 * Turns a finished load check into a table of text cells: first a row for each module, in the
 * order of the check's list, then a row for each unresolved import. The constructor formats every
 * cell at once, so the later queries only read stored strings and the table doesn't keep the
 * check. A check that is null or was not carried out gives the columns with no rows.
 */
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "inspect/ListingTable.h"
#include "inspect/LoadTreeText.h"
#include "inspect/TableCells.h"

namespace lintwell::inspect {

namespace {

const std::vector<TColumnInfo>& DependencyColumns() {
  // The order here is the cell index used by the row builders: 0 module, 1 found in, 2 via, 3
  // kind, 4 missing. Moving a column means renumbering the cells in both.
  static constexpr TTableColumn kColumns[] = {TTableColumn::tcModule, TTableColumn::tcFoundIn,
                                              TTableColumn::tcVia, TTableColumn::tcKind,
                                              TTableColumn::tcMissing};
  static const std::vector<TColumnInfo> Columns = ColumnInfos(kColumns);
  return Columns;
}

// The last part of a path: the importer's own file name.
std::u16string FileNameOf(const std::u16string& Path) {
  const std::size_t Slash = Path.find_last_of(u"/\\");
  return Slash == std::u16string::npos ? Path : Path.substr(Slash + 1);
}

// The five cells of each row, made when the table is built: a load tree has a few hundred rows
// at most.
struct TDependencyRow {
  std::u16string Cells[5];
};

TDependencyRow ModuleRow(const TLoadModule& Module) {
  TDependencyRow Row;
  Row.Cells[0] = Module.Library;
  // Without a path the via cell stays empty, since Via then holds only its default and would
  // wrongly read as a find beside the program.
  if (Module.Path.empty()) {
    const TMissingReason Why =
        Module.NotChecked ? TMissingReason::mrNotChecked : TMissingReason::mrLibraryNotFound;
    Row.Cells[1] = Module.NotChecked ? WordsOf(Why).Text : u"not found";
    Row.Cells[4] = WordsOf(Why).ShortText();
  } else {
    Row.Cells[1] = Module.Path;
    Row.Cells[2] = WordsOf(Module.Via).ShortText();
    if (!Module.ApiSet.empty()) Row.Cells[2] += u" (API set " + Module.ApiSet + u")";
    if (Module.Delayed) Row.Cells[2] += u", delayed";
  }
  Row.Cells[3] = Module.Kind == TModuleKind::mkUnknown ? u"" : WordsOf(Module.Kind).Text;
  // Comes last so that a read error takes over the missing cell; the path set above still shows
  // which file it was.
  if (!Module.Error.empty()) Row.Cells[4] = u"cannot be read: " + Module.Error;
  return Row;
}

// An unresolved import under its importer (Module: the importer's name in the tree, if it is
// there): "LIBRARY!Name: export not found".
TDependencyRow MissingRow(const TMissingImport& Missing, const std::u16string* Module) {
  TDependencyRow Row;
  Row.Cells[0] = Module != nullptr ? *Module : FileNameOf(Missing.Importer);
  Row.Cells[1] = Missing.Importer;
  Row.Cells[4] = MissingImportText(Missing);
  return Row;
}

class TDependencyTable final : public TListingTable {
 public:
  explicit TDependencyTable(std::shared_ptr<const TLoadCheck> Check) {
    if (!Check || !Check->Checked) return;
    FRows.reserve(Check->Modules.size() + Check->Missing.size());
    std::unordered_map<std::u16string_view, const std::u16string*> ModuleAt;
    for (const TLoadModule& Module : Check->Modules) {
      FRows.push_back(ModuleRow(Module));
      // The keys are views into the check's own strings, valid while the constructor holds Check.
      // For a repeated path emplace keeps the first module.
      if (!Module.Path.empty()) ModuleAt.emplace(Module.Path, &Module.Library);
    }
    for (const TMissingImport& Missing : Check->Missing) {
      const auto Importer = ModuleAt.find(Missing.Importer);
      FRows.push_back(MissingRow(Missing, Importer != ModuleAt.end() ? Importer->second : nullptr));
    }
  }

  const std::vector<TColumnInfo>& Columns() const override { return DependencyColumns(); }
  std::size_t RowCount() const override { return FRows.size(); }
  bool Unlisted(std::size_t) const override { return false; }
  std::optional<std::uint64_t> Number(std::size_t, std::size_t) const override {
    return std::nullopt;
  }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    // Only the column is bounded here; Row must be below RowCount().
    return Column < 5 ? FRows[Row].Cells[Column] : std::u16string();
  }

 private:
  std::vector<TDependencyRow> FRows;
};

}  // namespace

std::shared_ptr<const TListingTable> MakeDependencyTable(std::shared_ptr<const TLoadCheck> Check) {
  return std::make_shared<TDependencyTable>(std::move(Check));
}

}  // namespace lintwell::inspect
