/*
 * Turns a diff's changes into rows of text. MakeComparisonTable picks one of two column lists by
 * the diff's mode and passes each change to the row builder for that mode. The builders write
 * cells by fixed position, so a column list and its builder have to change together. The listed
 * entries a change points to are read only while its row is being built.
 */
#include "viewer/ComparisonTable.h"

#include <iterator>
#include <string>
#include <vector>

#include "inspect/TableCells.h"
#include "reader/PeExports.h"
#include "reader/PeImageWords.h"
#include "reader/PeImports.h"
#include "viewer/RowsTable.h"

namespace lintwell::viewer {

namespace {

using inspect::TTableColumn;

// Old and new columns alternate: ordinals at 2 and 3, RVAs at 4 and 5, targets at 6 and 7.
// ExportRow relies on this when it steps from a side's ordinal to its RVA and target by adding 2
// and 4.
constexpr TTableColumn kExportColumns[] = {TTableColumn::tcChange,     TTableColumn::tcName,
                                           TTableColumn::tcOldOrdinal, TTableColumn::tcNewOrdinal,
                                           TTableColumn::tcOldRva,     TTableColumn::tcNewRva,
                                           TTableColumn::tcOldTarget,  TTableColumn::tcNewTarget,
                                           TTableColumn::tcBreaking,   TTableColumn::tcStoredName};
constexpr TTableColumn kImportColumns[] = {TTableColumn::tcChange,    TTableColumn::tcLibrary,
                                           TTableColumn::tcName,      TTableColumn::tcOrdinal,
                                           TTableColumn::tcKind,      TTableColumn::tcBreaking,
                                           TTableColumn::tcStoredName};

// The name of an entry as the table shows it.
std::u16string ShownName(const inspect::TListedEntry& Entry, bool Readable) {
  std::u16string Name = (Readable ? Entry.NameWithoutNote() : Entry.RawName()).Text();
  // An entry is either an export or an import, so when Export() is null the ordinal is read
  // through Import() unchecked.
  if (Name.empty()) {
    const std::uint32_t Ordinal =
        Entry.Export() != nullptr ? Entry.Export()->Ordinal() : Entry.Import()->Ordinal();
    Name = u"Ordinal " + inspect::DecimalText(Ordinal);
  }
  return Name;
}

// The cells of the entries of one side of a signature change: their ordinals, RVAs and stored
// names, each joined by ", ".
struct TSideCells {
  std::u16string Ordinals;
  std::u16string Rvas;
  std::u16string Names;
};

// Every entry passed in must be an export, as Export() is dereferenced without a test.
TSideCells CellsOf(const std::vector<const inspect::TListedEntry*>& Entries) {
  TSideCells Cells;
  for (const inspect::TListedEntry* Entry : Entries) {
    const reader::TPeExportFuncItem& Item = *Entry->Export();
    for (auto [Cell, Text] :
         {std::pair{&Cells.Ordinals, inspect::DecimalText(Item.Ordinal())},
          {&Cells.Rvas, Item.Address() == 0 ? std::u16string() : inspect::RvaText(Item.Address())},
          {&Cells.Names, Entry->RawName().Text()}}) {
      // The separator goes in only when the cell already holds text, so ordinals 3 and 7 give "3,
      // 7" and a single 3 stays "3".
      if (!Cell->empty()) *Cell += u", ";
      *Cell += Text;
    }
  }
  return Cells;
}

std::vector<std::u16string> ExportRow(const inspect::TChange& Change, bool Readable) {
  // The row starts as empty strings, one for each column, so a cell not set below shows blank.
  std::vector<std::u16string> Row(std::size(kExportColumns));
  Row[0] = inspect::WordsOf(Change.Kind).Text;
  Row[8] = Change.Breaking ? u"yes" : u"no";
  // A signature change is described by two lists of entries instead of the Old and New pointers,
  // so it gets its own branch. Its target cells, 6 and 7, stay blank.
  if (Change.Kind == inspect::TChangeKind::ckSignatureChanged) {
    const TSideCells Old = CellsOf(Change.OldNames);
    const TSideCells New = CellsOf(Change.NewNames);
    Row[2] = Old.Ordinals;
    Row[3] = New.Ordinals;
    Row[4] = Old.Rvas;
    Row[5] = New.Rvas;
    // Unmangled, the decorations share one name; as stored, each is its own.
    Row[1] = Readable ? Change.Readable : Old.Names.empty() ? New.Names : Old.Names;
    // The arrow appears only when both sides have names: "a" and "b" give "a -> b", while "a"
    // alone stays "a".
    Row[9] = Old.Names + (Old.Names.empty() || New.Names.empty() ? u"" : u" -> ") + New.Names;
    return Row;
  }
  // The name the change is about: the new one where there is one (a name given), else the one
  // that went (a name lost, an export removed).
  const inspect::TListedEntry* Named = Change.New;
  // At least one of New and Old must be set, because Named is dereferenced below. If New has no
  // name and there is no Old, New is kept and ShownName falls back to its ordinal.
  if (Named == nullptr || Named->RawName().empty())
    Named = Change.Old != nullptr ? Change.Old : Named;
  Row[1] = ShownName(*Named, Readable);
  Row[9] = Named->RawName().Text();
  // Place is the side's ordinal column. A forwarded new entry starts at 3, so its RVA goes to 5
  // and its target to 7.
  for (const auto& [Entry, Place] : {std::pair{Change.Old, std::size_t{2}}, {Change.New, 3}}) {
    if (Entry == nullptr) continue;
    const reader::TPeExportFuncItem& Item = *Entry->Export();
    Row[Place] = inspect::DecimalText(Item.Ordinal());
    if (Item.Address() != 0) Row[Place + 2] = inspect::RvaText(Item.Address());
    if (Item.IsForwarded()) Row[Place + 4] = Item.ForwardedName().Text();
  }
  return Row;
}

std::vector<std::u16string> ImportRow(const inspect::TChange& Change, bool Readable) {
  std::vector<std::u16string> Row(std::size(kImportColumns));
  // The new entry describes the row when both are present; a change with no new entry must have an
  // old one.
  const inspect::TListedEntry& Entry = Change.New != nullptr ? *Change.New : *Change.Old;
  const reader::TPeImportFuncItem& Item = *Entry.Import();
  Row[0] = inspect::WordsOf(Change.Kind).Text;
  Row[1] = Item.ImportLib().Name();
  Row[2] = ShownName(Entry, Readable);
  // The ordinal cell stays blank for an import by name.
  if (Item.IsByOrdinal()) Row[3] = inspect::DecimalText(Item.Ordinal());
  Row[4] = reader::WordsOf(Item.ImportLib().ImportKind()).ShortText();
  Row[5] = Change.Breaking ? u"yes" : u"no";
  Row[6] = Entry.RawName().Text();
  return Row;
}

}  // namespace

std::shared_ptr<const inspect::TListingTable> MakeComparisonTable(const inspect::TListingDiff& Diff,
                                                                  bool Readable) {
  // Any mode other than imExports takes the import columns and ImportRow, so the entries of such a
  // diff must be imports.
  const bool Exports = Diff.Mode == inspect::TInspectMode::imExports;
  auto Table = std::make_shared<TRowsTable>(Exports ? inspect::ColumnInfos(kExportColumns)
                                                    : inspect::ColumnInfos(kImportColumns));
  for (const inspect::TChange& Change : Diff.Changes) {
    Table->AddRow(Exports ? ExportRow(Change, Readable) : ImportRow(Change, Readable));
  }
  return Table;
}

}  // namespace lintwell::viewer
