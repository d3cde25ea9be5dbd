#include <iterator>
#include <string>
#include <vector>

#include "inspect/ExportImportTables.h"
#include "inspect/SignatureStore.h"
#include "inspect/TableCells.h"

namespace lintwell::inspect {

namespace {

constexpr TTableColumn kColumns[] = {
    TTableColumn::tcOrdinal, TTableColumn::tcName,   TTableColumn::tcSignature,
    TTableColumn::tcRva,     TTableColumn::tcHint,   TTableColumn::tcForwarder,
    TTableColumn::tcKind,    TTableColumn::tcScheme, TTableColumn::tcStoredName};
constexpr std::size_t kColumnCount = std::size(kColumns);

const std::vector<TColumnInfo>& ExportColumns() {
  static const std::vector<TColumnInfo> Columns = ColumnInfos(kColumns);
  return Columns;
}

// One exported slot: the listed entry (or the one the listing left out), its scheme, whether it
// is data and the place of its signature, read when the table is built.
struct TExportRow {
  const TListedEntry* Entry;
  std::uint32_t Signature;
  names::TNameMangling Mangling;
  bool Data;
  bool Unlisted;
};

class TExportTable final : public TListingTable {
 public:
  explicit TExportTable(std::shared_ptr<const TInspection> Listing)
      : FListing(std::move(Listing)), FSignatures(SignatureBudget(FileSize(FListing.get()))) {
    if (!FListing || FListing->Outcome != TInspectionOutcome::ioListed) return;
    FRows.reserve(FListing->Entries.size() + FListing->Unlisted.size());
    for (const bool Unlisted : {false, true}) {
      for (const TListedEntry& Entry : Unlisted ? FListing->Unlisted : FListing->Entries) {
        if (Entry.Export() == nullptr) continue;
        const names::TNameMangling Mangling = Entry.Mangling();
        FRows.push_back({.Entry = &Entry,
                         .Signature = FSignatures.Add(Entry.RawName(), Mangling),
                         .Mangling = Mangling,
                         .Data = Entry.Export()->IsExportedVariable(),
                         .Unlisted = Unlisted});
      }
    }
  }

  const std::vector<TColumnInfo>& Columns() const override { return ExportColumns(); }
  std::size_t RowCount() const override { return FRows.size(); }
  bool Unlisted(std::size_t Row) const override { return FRows[Row].Unlisted; }
  bool EmptySlot(std::size_t Row) const override {
    return FRows[Row].Entry->Export()->Address() == 0;
  }

  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    if (Column >= kColumnCount) return std::nullopt;
    const reader::TPeExportFuncItem& Item = *FRows[Row].Entry->Export();
    switch (kColumns[Column]) {
      case TTableColumn::tcOrdinal:
        return Item.Ordinal();
      case TTableColumn::tcRva:
        // A slot that holds 0 is a gap in the table: it has no address.
        if (Item.Address() == 0) return std::nullopt;
        return Item.Address();
      case TTableColumn::tcHint:
        if (!Item.HasHint()) return std::nullopt;
        return Item.Hint();
      default:
        return std::nullopt;
    }
  }

  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    if (Column >= kColumnCount) return {};
    const TExportRow& Of = FRows[Row];
    const reader::TPeExportFuncItem& Item = *Of.Entry->Export();
    switch (kColumns[Column]) {
      case TTableColumn::tcOrdinal:
      case TTableColumn::tcHint: {
        const std::optional<std::uint64_t> Value = Number(Row, Column);
        return Value ? DecimalText(*Value) : std::u16string();
      }
      case TTableColumn::tcRva:
        return Item.Address() == 0 ? std::u16string() : RvaText(Item.Address());
      case TTableColumn::tcName:
        return Of.Entry->NameWithoutNote().Text();
      case TTableColumn::tcSignature:
        return FSignatures.At(Of.Signature);
      case TTableColumn::tcForwarder:
        return Item.IsForwarded() ? Item.ForwardedName().Text() : std::u16string();
      case TTableColumn::tcKind:
        return Of.Data ? u"data" : u"function";
      case TTableColumn::tcScheme:
        return names::WordsOf(Of.Mangling).ShortText();
      case TTableColumn::tcStoredName:
        return Item.Name().Text();
      default:
        return {};
    }
  }

 private:
  std::shared_ptr<const TInspection> FListing;
  TSignatureStore FSignatures;
  std::vector<TExportRow> FRows;
};

}  // namespace

std::shared_ptr<const TListingTable> MakeExportTable(std::shared_ptr<const TInspection> Listing) {
  return std::make_shared<TExportTable>(std::move(Listing));
}

}  // namespace lintwell::inspect
