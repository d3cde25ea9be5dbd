// Google Benchmark cases for the listing's table: built from the largest bench DLL's listing,
// sorted by each column, filtered.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "inspect/FileListing.h"
#include "inspect/ListingTable.h"

namespace {

using lintwell::inspect::TInspectMode;

// The listing of the bench DLL of 65,536 slots in Mode, made once.
std::shared_ptr<const lintwell::inspect::TInspection> Listing(TInspectMode Mode) {
  static std::shared_ptr<const lintwell::inspect::TInspection> Listings[2];
  auto& Kept = Listings[Mode == TInspectMode::imExports ? 0 : 1];
  if (!Kept) {
    Kept = std::make_shared<const lintwell::inspect::TInspection>(
        lintwell::inspect::Inspect(lintwell::bench::BenchFile(65536), Mode));
  }
  return Kept;
}

std::shared_ptr<const lintwell::inspect::TListingTable> Table(TInspectMode Mode) {
  static std::shared_ptr<const lintwell::inspect::TListingTable> Tables[2];
  auto& Kept = Tables[Mode == TInspectMode::imExports ? 0 : 1];
  if (!Kept) Kept = lintwell::inspect::MakeListingTable(Listing(Mode), Mode);
  return Kept;
}

// The table of a listing made beforehand: its rows, scheme and signatures.
void BuildTable(benchmark::State& State, TInspectMode Mode) {
  const auto Inspection = Listing(Mode);
  std::size_t Rows = 0;
  for (auto _ : State) {
    const auto Made = lintwell::inspect::MakeListingTable(Inspection, Mode);
    Rows = Made->RowCount();
    benchmark::DoNotOptimize(Rows);
  }
  State.counters["rows"] = static_cast<double>(Rows);
}

// Sorting the table by the column given, ascending.
void SortTable(benchmark::State& State, TInspectMode Mode) {
  const auto Rows = Table(Mode);
  const auto Column = static_cast<std::size_t>(State.range(0));
  State.SetLabel(
      std::string(Rows->Columns()[Column].Title.begin(), Rows->Columns()[Column].Title.end()));
  lintwell::inspect::TTableOrder Order(Rows);
  for (auto _ : State) {
    Order.SortBy(Column, true);
    benchmark::DoNotOptimize(Order.Count());
  }
  State.counters["rows"] = static_cast<double>(Order.Count());
}

// 100,000 rows, more than one export table holds (ordinals are 16-bit): a name column of
// distinct names in no order and a number column of values that repeat.
class TLargeTable final : public lintwell::inspect::TListingTable {
 public:
  explicit TLargeTable(std::size_t Rows) {
    FNames.reserve(Rows);
    for (std::size_t Row = 0; Row < Rows; ++Row) {
      // A permutation of the rows, so that neither column is sorted already.
      const std::size_t Key = (Row * 7919) % Rows;
      const std::string Name = (Key % 3 == 0   ? "get"
                                : Key % 3 == 1 ? "Set"
                                               : "_impl") +
                               std::to_string(Key) + "Value";
      FNames.emplace_back(Name.begin(), Name.end());
    }
  }
  const std::vector<lintwell::inspect::TColumnInfo>& Columns() const override {
    static const std::vector<lintwell::inspect::TColumnInfo> Columns = {
        {lintwell::inspect::TTableColumn::tcName, u"Name", false, true},
        {lintwell::inspect::TTableColumn::tcHint, u"Hint", true, false}};
    return Columns;
  }
  std::size_t RowCount() const override { return FNames.size(); }
  std::u16string Cell(std::size_t Row, std::size_t Column) const override {
    return Column == 0 ? FNames[Row] : std::u16string(1, static_cast<char16_t>(u'0' + Row % 10));
  }
  std::optional<std::uint64_t> Number(std::size_t Row, std::size_t Column) const override {
    if (Column == 0) return std::nullopt;
    return (Row * 7919) % 1000;
  }
  bool Unlisted(std::size_t) const override { return false; }

 private:
  std::vector<std::u16string> FNames;
};

void BM_SortLargeTable(benchmark::State& State) {
  lintwell::inspect::TTableOrder Order(std::make_shared<TLargeTable>(100000));
  const auto Column = static_cast<std::size_t>(State.range(0));
  State.SetLabel(Column == 0 ? "Name" : "Number");
  for (auto _ : State) {
    Order.SortBy(Column, State.range(1) != 0);
    benchmark::DoNotOptimize(Order.Count());
  }
  State.counters["rows"] = static_cast<double>(Order.Count());
}

void BM_ExportTable(benchmark::State& State) { BuildTable(State, TInspectMode::imExports); }
void BM_ImportTable(benchmark::State& State) { BuildTable(State, TInspectMode::imImports); }
void BM_SortExports(benchmark::State& State) { SortTable(State, TInspectMode::imExports); }
void BM_SortImports(benchmark::State& State) { SortTable(State, TInspectMode::imImports); }

// A filter typed a letter at a time over the sorted exports, then cleared.
void BM_FilterExports(benchmark::State& State) {
  lintwell::inspect::TTableOrder Order(Table(TInspectMode::imExports));
  Order.SortBy(1, true);
  for (auto _ : State) {
    for (const char16_t* Typed : {u"m", u"me", u"met", u"meth", u"method00"}) {
      Order.SetFilter(Typed);
    }
    Order.SetFilter(u"");
    benchmark::DoNotOptimize(Order.Count());
  }
}

// The text of every row, as the viewer copies a whole table (tsv) and as csv.
void BM_TableText(benchmark::State& State) {
  const auto Rows = Table(TInspectMode::imExports);
  const lintwell::inspect::TTableOrder Order(Rows);
  std::vector<std::size_t> All;
  for (std::size_t I = 0; I < Order.Count(); ++I) All.push_back(Order.RowAt(I));
  const auto Format = State.range(0) == 0 ? lintwell::inspect::TTableFormat::tfTsv
                                          : lintwell::inspect::TTableFormat::tfCsv;
  State.SetLabel(State.range(0) == 0 ? "tsv" : "csv");
  std::size_t Size = 0;
  for (auto _ : State) {
    Size = lintwell::inspect::TableText(*Rows, All, Format).size();
    benchmark::DoNotOptimize(Size);
  }
  State.counters["chars"] = static_cast<double>(Size);
}

BENCHMARK(BM_ExportTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortExports)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortImports)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortLargeTable)->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableText)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterExports)->Unit(benchmark::kMillisecond);

}  // namespace
