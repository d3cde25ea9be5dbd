#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>

#include "inspect/ListingTable.h"
#include "inspect/TableCells.h"
#include "platform/NameHashTable.h"
#include "platform/TextCompare.h"
#include "reader/RankOrder.h"

namespace lintwell::inspect {

namespace {

// Each row's rank by a text column: the empty text first, then the distinct texts in the list's
// collation, texts that compare equal sharing a rank. Each distinct text is ranked once.
std::vector<std::uint32_t> TextRanks(const TListingTable& Table, std::size_t Column,
                                     std::size_t& RankCount) {
  const std::size_t Rows = Table.RowCount();
  std::vector<std::u16string> Cells(Rows);
  for (std::size_t Row = 0; Row < Rows; ++Row) Cells[Row] = Table.Cell(Row, Column);
  std::vector<std::u16string_view> Texts;
  std::vector<std::uint32_t> TextOf(Rows);
  platform::TNameHashTable TextAt;
  constexpr std::uint32_t kEmpty = 0xFFFFFFFE;
  for (std::size_t Row = 0; Row < Rows; ++Row) {
    if (Cells[Row].empty()) {
      TextOf[Row] = kEmpty;
      continue;
    }
    const auto Next = static_cast<std::uint32_t>(Texts.size());
    const std::uint32_t Id =
        TextAt.FindOrInsert(platform::HashName(Cells[Row]), Next,
                            [&](std::uint32_t Stored) { return Texts[Stored] == Cells[Row]; });
    if (Id == Next) Texts.emplace_back(Cells[Row]);
    TextOf[Row] = Id;
  }
  const std::vector<std::uint32_t> Ranks = platform::CollationRanks(Texts);
  const std::uint32_t Highest =
      Ranks.empty() ? 0 : *std::max_element(Ranks.begin(), Ranks.end()) + 1;
  RankCount = Highest + 1;
  for (std::uint32_t& Text : TextOf) Text = Text == kEmpty ? 0 : Ranks[Text] + 1;
  return TextOf;
}

// Each row's rank by a numeric column: an empty cell first, then the values in order.
std::vector<std::uint32_t> NumberRanks(const TListingTable& Table, std::size_t Column,
                                       std::size_t& RankCount) {
  const std::size_t Rows = Table.RowCount();
  std::vector<std::pair<std::uint64_t, std::uint32_t>> Values;
  Values.reserve(Rows);
  std::vector<std::uint32_t> RankOf(Rows, 0);
  for (std::size_t Row = 0; Row < Rows; ++Row) {
    if (const std::optional<std::uint64_t> Value = Table.Number(Row, Column)) {
      Values.emplace_back(*Value, static_cast<std::uint32_t>(Row));
    }
  }
  std::sort(Values.begin(), Values.end());
  std::uint32_t Rank = 0;
  for (std::size_t I = 0; I < Values.size(); ++I) {
    if (I == 0 || Values[I].first != Values[I - 1].first) ++Rank;
    RankOf[Values[I].second] = Rank;
  }
  RankCount = Rank + 1;
  return RankOf;
}

// Whether Cell holds Lower (already in lower case), comparing case-blind.
bool HoldsLowerCase(std::u16string_view Cell, std::u16string_view Lower) {
  if (Lower.size() > Cell.size()) return false;
  for (std::size_t At = 0; At + Lower.size() <= Cell.size(); ++At) {
    std::size_t I = 0;
    while (I < Lower.size() && platform::LowerCaseChar(Cell[At + I]) == Lower[I]) ++I;
    if (I == Lower.size()) return true;
  }
  return false;
}

// The number a filter names: an ordinal typed in decimal, an RVA in hex (with or without 0x).
struct TFilterNumbers {
  std::optional<std::uint64_t> Decimal;
  std::optional<std::uint64_t> Hex;
  bool Any() const { return Decimal || Hex; }
};

TFilterNumbers NumbersOf(std::u16string_view Lower) {
  TFilterNumbers Numbers;
  const auto Parse = [](std::u16string_view Digits, unsigned Base) -> std::optional<std::uint64_t> {
    if (Digits.empty() || Digits.size() > 16) return std::nullopt;
    std::uint64_t Value = 0;
    for (const char16_t C : Digits) {
      unsigned Digit = 0;
      if (C >= u'0' && C <= u'9') {
        Digit = static_cast<unsigned>(C - u'0');
      } else if (Base == 16 && C >= u'a' && C <= u'f') {
        Digit = static_cast<unsigned>(C - u'a' + 10);
      } else {
        return std::nullopt;
      }
      Value = Value * Base + Digit;
    }
    return Value;
  };
  if (Lower.size() > 2 && Lower.substr(0, 2) == u"0x") {
    Numbers.Hex = Parse(Lower.substr(2), 16);
  } else {
    Numbers.Decimal = Parse(Lower, 10);
    Numbers.Hex = Parse(Lower, 16);
  }
  return Numbers;
}

}  // namespace

TTableOrder::TTableOrder(std::shared_ptr<const TListingTable> Table) : FTable(std::move(Table)) {
  Rebuild();
}

void TTableOrder::SortBy(std::size_t Column, bool Ascending) {
  FSortColumn = Column;
  FAscending = Ascending;
  Rebuild();
}

void TTableOrder::SetFilter(std::u16string Text) {
  // Lowered a code unit at a time, as the cells are.
  std::u16string Lower = Text;
  for (char16_t& C : Lower) C = platform::LowerCaseChar(C);
  // A filter that holds the one before lets through only rows the one before did.
  // (A number matches whole ordinals and RVAs, not a part of them: no narrowing then.)
  const bool Narrows = Lower.find(FLowerFilter) != std::u16string::npos && !NumbersOf(Lower).Any();
  FFilter = std::move(Text);
  FLowerFilter = std::move(Lower);
  if (Narrows) {
    const std::vector<std::size_t> Shown = std::move(FRows);
    ApplyFilter(Shown);
  } else {
    ApplyFilter(FSorted);
  }
}

void TTableOrder::SetHideEmptySlots(bool Hide) {
  if (Hide == FHideEmptySlots) return;
  FHideEmptySlots = Hide;
  ApplyFilter(FSorted);
}

std::u16string TTableOrder::CountText() const {
  std::u16string Text =
      DecimalText(FRows.size()) + u" of " + DecimalText(FTable ? FTable->RowCount() : 0);
  if (FHidden > 0) {
    Text += u", ";
    Text += DecimalText(FHidden);
    Text += FHidden == 1 ? u" empty slot hidden" : u" empty slots hidden";
  }
  return Text;
}

void TTableOrder::Rebuild() {
  FSorted.clear();
  if (!FTable) {
    FRows.clear();
    return;
  }
  const std::size_t Rows = FTable->RowCount();
  FSorted.resize(Rows);
  std::iota(FSorted.begin(), FSorted.end(), std::size_t{0});
  if (FSortColumn && *FSortColumn < FTable->Columns().size()) {
    std::size_t RankCount = 0;
    std::vector<std::uint32_t> Ranks = FTable->Columns()[*FSortColumn].Numeric
                                           ? NumberRanks(*FTable, *FSortColumn, RankCount)
                                           : TextRanks(*FTable, *FSortColumn, RankCount);
    // Descending reverses the ranks, not the rows: ties stay in table order.
    if (!FAscending) {
      for (std::uint32_t& Rank : Ranks) Rank = static_cast<std::uint32_t>(RankCount - 1 - Rank);
    }
    reader::OrderByRank(FSorted, Ranks, RankCount);
  }
  ApplyFilter(FSorted);
}

void TTableOrder::ApplyFilter(const std::vector<std::size_t>& Candidates) {
  std::vector<std::size_t> Shown;
  if (FLowerFilter.empty() || !FTable) {
    Shown = Candidates;
  } else {
    // The text is looked for in the filtered columns and the stored names; a number typed is
    // also an ordinal (decimal) or an RVA (hex), matched whole.
    std::vector<std::size_t> Filtered;
    std::vector<std::size_t> Ordinals;
    std::vector<std::size_t> Rvas;
    const std::vector<TColumnInfo>& Columns = FTable->Columns();
    for (std::size_t C = 0; C < Columns.size(); ++C) {
      if (Columns[C].Filtered || Columns[C].Column == TTableColumn::tcStoredName) {
        Filtered.push_back(C);
      }
      if (Columns[C].Column == TTableColumn::tcOrdinal) Ordinals.push_back(C);
      if (Columns[C].Column == TTableColumn::tcRva) Rvas.push_back(C);
    }
    const TFilterNumbers Numbers = NumbersOf(FLowerFilter);
    const auto NumberIn = [&](std::size_t Row, const std::vector<std::size_t>& Places,
                              const std::optional<std::uint64_t>& Value) {
      if (!Value) return false;
      for (const std::size_t C : Places) {
        if (FTable->Number(Row, C) == Value) return true;
      }
      return false;
    };
    for (const std::size_t Row : Candidates) {
      if (NumberIn(Row, Ordinals, Numbers.Decimal) || NumberIn(Row, Rvas, Numbers.Hex)) {
        Shown.push_back(Row);
        continue;
      }
      for (const std::size_t C : Filtered) {
        if (HoldsLowerCase(FTable->Cell(Row, C), FLowerFilter)) {
          Shown.push_back(Row);
          break;
        }
      }
    }
  }
  FHidden = 0;
  if (FHideEmptySlots && FTable) {
    std::erase_if(Shown, [this](std::size_t Row) { return FTable->EmptySlot(Row); });
    for (std::size_t Row = 0; Row < FTable->RowCount(); ++Row) {
      if (FTable->EmptySlot(Row)) ++FHidden;
    }
  }
  FRows = std::move(Shown);
}

}  // namespace lintwell::inspect
