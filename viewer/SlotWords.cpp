#include "viewer/SlotWords.h"

#include <optional>
#include <string>

#include "platform/Utf8.h"

namespace lintwell::viewer {

namespace {

class TSlotWordsTable final : public inspect::TListingTable {
 public:
  explicit TSlotWordsTable(std::shared_ptr<const inspect::TListingTable> Exports)
      : FExports(std::move(Exports)) {
    const std::vector<inspect::TColumnInfo>& Columns = FExports->Columns();
    for (std::size_t Place = 0; Place < Columns.size(); ++Place) {
      if (Columns[Place].Column == inspect::TTableColumn::tcKind) FKind = Place;
      if (Columns[Place].Column == inspect::TTableColumn::tcName) FName = Place;
      if (Columns[Place].Column == inspect::TTableColumn::tcOrdinal) FOrdinal = Place;
    }
  }

  const std::vector<inspect::TColumnInfo>& Columns() const override { return FExports->Columns(); }
  std::size_t RowCount() const override { return FExports->RowCount(); }
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    return FExports->Number(Row, Column);
  }
  bool Unlisted(std::size_t Row) const override { return FExports->Unlisted(Row); }
  bool Marked(std::size_t Row) const override { return FExports->Marked(Row); }
  bool EmptySlot(std::size_t Row) const override { return FExports->EmptySlot(Row); }

  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    if (Column == FKind && FExports->EmptySlot(Row)) return kEmptySlotKind;
    std::u16string Text = FExports->Cell(Row, Column);
    // A slot that exports nothing has no name to stand in for.
    if (Column == FName && Text.empty() && !FExports->EmptySlot(Row) && FOrdinal) {
      if (const std::optional<std::uint64_t> Ordinal = FExports->Number(Row, *FOrdinal)) {
        Text = u"Ordinal " + platform::Utf8ToUtf16(std::to_string(*Ordinal));
      }
    }
    return Text;
  }

 private:
  std::shared_ptr<const inspect::TListingTable> FExports;
  std::optional<std::size_t> FKind;
  std::optional<std::size_t> FName;
  std::optional<std::size_t> FOrdinal;
};

}  // namespace

std::shared_ptr<const inspect::TListingTable> WithSlotWords(
    std::shared_ptr<const inspect::TListingTable> Exports) {
  if (!Exports) return nullptr;
  return std::make_shared<const TSlotWordsTable>(std::move(Exports));
}

}  // namespace lintwell::viewer
