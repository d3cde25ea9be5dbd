/*
 * Presents the imports of one inspection as rows and columns of text and numbers. Building the
 * table walks the listed entries and then the unlisted ones, keeping a pointer to each import and
 * handing names that may be mangled to the signature store; cell texts are made only when asked
 * for. A column is a position in one constant array, which the descriptions and both accessors
 * share. The rows point into the inspection, so the table holds a share of it.
 */
#include <iterator>
#include <string>
#include <vector>

#include "inspect/ExportImportTables.h"
#include "inspect/SignatureStore.h"
#include "inspect/TableCells.h"
#include "reader/PeImageWords.h"

namespace lintwell::inspect {

namespace {

// Number and Cell switch on the element at the index asked for, and the descriptions are made from
// the same array, so moving a column here moves it everywhere. A column added here needs a case in
// Cell too, or its cells stay empty.
constexpr TTableColumn kColumns[] = {
    TTableColumn::tcLibrary,         TTableColumn::tcName, TTableColumn::tcSignature,
    TTableColumn::tcOrdinal,         TTableColumn::tcHint, TTableColumn::tcKind,
    TTableColumn::tcNamedFromLibrary};
constexpr std::size_t kColumnCount = std::size(kColumns);

const std::vector<TColumnInfo>& ImportColumns() {
  static const std::vector<TColumnInfo> Columns = ColumnInfos(kColumns);
  return Columns;
}

// One imported function: the listed entry (or one without a name, which the listing leaves
// out) and the place of its signature, read when the table is built.
struct TImportRow {
  const TListedEntry* Entry;
  std::uint32_t Signature;
  bool Unlisted;
};

class TImportTable final : public TListingTable {
 public:
  explicit TImportTable(std::shared_ptr<const TInspection> Listing)
      : FListing(std::move(Listing)), FSignatures(SignatureBudget(FileSize(FListing.get()))) {
    // Without a listing the table is still usable: it has its columns and no rows.
    if (!FListing || FListing->Outcome != TInspectionOutcome::ioListed) return;
    FRows.reserve(FListing->Entries.size() + FListing->Unlisted.size());
    // The listed entries go first, so the unlisted rows form the table's tail.
    for (const bool Unlisted : {false, true}) {
      for (const TListedEntry& Entry : Unlisted ? FListing->Unlisted : FListing->Entries) {
        // Number and Cell dereference Import() without a test; this skip is what allows it.
        if (Entry.Import() == nullptr) continue;
        const std::u16string& Name = Entry.Import()->Name();
        const std::uint32_t Signature =
            names::MayBeMangled(Name) ? FSignatures.Add(Name, Entry.Mangling()) : 0;
        FRows.push_back({.Entry = &Entry, .Signature = Signature, .Unlisted = Unlisted});
      }
    }
  }

  const std::vector<TColumnInfo>& Columns() const override { return ImportColumns(); }
  std::size_t RowCount() const override { return FRows.size(); }
  bool Unlisted(std::size_t Row) const override { return FRows[Row].Unlisted; }

  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    if (Column >= kColumnCount) return std::nullopt;
    const reader::TPeImportFuncItem& Item = *FRows[Row].Entry->Import();
    switch (kColumns[Column]) {
      case TTableColumn::tcOrdinal:
        if (!Item.IsByOrdinal()) return std::nullopt;
        return Item.Ordinal();
      case TTableColumn::tcHint:
        // The hint comes with the name of an import by name; one whose name could not be read
        // has none either.
        if (Item.IsByOrdinal() || Item.Name().empty()) return std::nullopt;
        return Item.Hint();
      default:
        return std::nullopt;
    }
  }

  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    if (Column >= kColumnCount) return {};
    const TImportRow& Of = FRows[Row];
    const reader::TPeImportFuncItem& Item = *Of.Entry->Import();
    switch (kColumns[Column]) {
      case TTableColumn::tcLibrary:
        return Item.ImportLib().OriginalName();
      case TTableColumn::tcName:
        return Of.Entry->NameWithoutNote().Text();
      case TTableColumn::tcSignature:
        return FSignatures.At(Of.Signature);
      case TTableColumn::tcOrdinal:
      case TTableColumn::tcHint: {
        // Taken from Number so that text and number cannot disagree. The optional is tested, not
        // its value: a hint of 0 is shown, a missing one leaves the cell empty.
        const std::optional<std::uint64_t> Value = Number(Row, Column);
        return Value ? DecimalText(*Value) : std::u16string();
      }
      case TTableColumn::tcKind:
        return reader::WordsOf(Item.ImportLib().ImportKind()).ShortText();
      case TTableColumn::tcNamedFromLibrary:
        return Item.IndirectImportName() ? u"yes" : u"no";
      default:
        return {};
    }
  }

 private:
  // Must stay declared before FSignatures: members are initialised in this order, and the
  // signature budget is worked out from FListing once the parameter has been moved from.
  std::shared_ptr<const TInspection> FListing;
  TSignatureStore FSignatures;
  std::vector<TImportRow> FRows;
};

}  // namespace

std::shared_ptr<const TListingTable> MakeImportTable(std::shared_ptr<const TInspection> Listing) {
  return std::make_shared<TImportTable>(std::move(Listing));
}

}  // namespace lintwell::inspect
