/*
 * Copies a table's columns, texts, numbers and row flags into storage of its own, so that later
 * questions never go back to the source. The constructor does all the reading, row by row, and
 * appends the texts to one shared buffer that the cells point into. After that nothing changes:
 * each query is a bounds check and a lookup, and a place outside the table gives an empty, absent
 * or false answer.
 */
#include "viewer/TableSnapshot.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace lintwell::viewer {

namespace {

// Counted in UTF-16 code units; a text of exactly this length still counts as short and is not
// checked for repeats.
constexpr std::size_t kShortText = 64;

class TTableSnapshot final : public inspect::TListingTable {
 public:
  explicit TTableSnapshot(const inspect::TListingTable& Table)
      : FColumns(Table.Columns()), FRowCount(Table.RowCount()) {
    const std::size_t Columns = FColumns.size();
    FCells.reserve(FRowCount * Columns);
    FUnlisted.reserve(FRowCount);
    FEmpty.reserve(FRowCount);
    // Each numeric column gets a full column of absent values first, so the row loop can assign
    // Values[Row] directly.
    for (std::size_t Column = 0; Column < Columns; ++Column) {
      if (FColumns[Column].Numeric) FNumbers.emplace_back(Column, FRowCount);
    }
    std::unordered_map<std::u16string, TSpan> Stored;
    for (std::size_t Row = 0; Row < FRowCount; ++Row) {
      FUnlisted.push_back(Table.Unlisted(Row));
      FEmpty.push_back(Table.EmptySlot(Row));
      for (std::size_t Column = 0; Column < Columns; ++Column) {
        std::u16string Text = Table.Cell(Row, Column);
        // A short text is stored where it comes: what all of them take is bounded by the
        // number of cells. A long one that repeats (a name many entries share) is stored once.
        if (Text.size() <= kShortText) {
          FCells.push_back(Keep(Text));
          continue;
        }
        auto [At, New] = Stored.try_emplace(std::move(Text), TSpan{});
        // Text has been moved into the map when the key is new, so the characters are read from
        // the key.
        if (New) At->second = Keep(At->first);
        FCells.push_back(At->second);
      }
      for (auto& [Column, Values] : FNumbers) Values[Row] = Table.Number(Row, Column);
    }
    FText.shrink_to_fit();
  }

  const std::vector<inspect::TColumnInfo>& Columns() const override { return FColumns; }
  std::size_t RowCount() const override { return FRowCount; }

  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    if (Row >= FRowCount || Column >= FColumns.size()) return {};
    // Cells lie row by row: with 3 columns, row 2 and column 1 is FCells[2 * 3 + 1], the eighth
    // span.
    const TSpan Span = FCells[Row * FColumns.size() + Column];
    return FText.substr(Span.Start, Span.Length);
  }

  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    if (Row >= FRowCount) return std::nullopt;
    for (const auto& [Of, Values] : FNumbers) {
      if (Of == Column) return Values[Row];
    }
    return std::nullopt;
  }

  bool Unlisted(std::size_t Row) const override { return Row < FRowCount && FUnlisted[Row]; }
  bool EmptySlot(std::size_t Row) const override { return Row < FRowCount && FEmpty[Row]; }

 private:
  struct TSpan {
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
  };

  TSpan Keep(const std::u16string& Text) {
    constexpr std::size_t kMost = std::numeric_limits<std::uint32_t>::max();
    // Written as a subtraction so that the test itself cannot overflow; FText.size() stays at or
    // below kMost because each append passes here first.
    if (Text.size() > kMost - FText.size()) throw std::length_error("the table is too large");
    const TSpan Span{static_cast<std::uint32_t>(FText.size()),
                     static_cast<std::uint32_t>(Text.size())};
    FText += Text;
    return Span;
  }

  std::vector<inspect::TColumnInfo> FColumns;
  std::size_t FRowCount;
  // Every distinct text once; each cell is a span of it.
  std::u16string FText;
  std::vector<TSpan> FCells;
  // The numbers of each numeric column, by row.
  std::vector<std::pair<std::size_t, std::vector<std::optional<std::uint64_t>>>> FNumbers;
  std::vector<bool> FUnlisted;
  std::vector<bool> FEmpty;
};

}  // namespace

std::shared_ptr<const inspect::TListingTable> SnapshotTable(const inspect::TListingTable& Table) {
  return std::make_shared<const TTableSnapshot>(Table);
}

}  // namespace lintwell::viewer
