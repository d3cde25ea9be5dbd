// Google Benchmark cases for the inspection run on generated DLLs.
#include <benchmark/benchmark.h>

#include "bench/BenchFiles.h"
#include "inspect/FileListing.h"
#include "inspect/ListingDiff.h"
#include "inspect/ModuleDefinition.h"
#include "inspect/ReadableNames.h"

namespace {

using lintwell::bench::BenchFile;

void Run(benchmark::State& State, lintwell::inspect::TInspectMode Mode) {
  // Fetched ahead of the timed loop, so generating the DLL is not measured. The library may call
  // this function several times while settling the iteration count; only the first call for a size
  // writes the file.
  const std::u16string& File = BenchFile(static_cast<std::uint32_t>(State.range(0)));
  const lintwell::inspect::TRunOptions Options;
  std::size_t Lines = 0;
  for (auto _ : State) {
    const auto Result = lintwell::inspect::Inspect(File, Mode, Options);
    Lines = Result.Entries.size();
    // Keeps the compiler from discarding a listing whose result is otherwise unused.
    benchmark::DoNotOptimize(Lines);
  }
  State.counters["lines"] = static_cast<double>(Lines);
}

void BM_Exports(benchmark::State& State) { Run(State, lintwell::inspect::TInspectMode::imExports); }
void BM_Imports(benchmark::State& State) { Run(State, lintwell::inspect::TInspectMode::imImports); }

// The exports of two versions of the bench DLL compared (100,000 names each at 65,536 slots):
// both listed, then paired.
void BM_DiffExports(benchmark::State& State) {
  const auto Slots = static_cast<std::uint32_t>(State.range(0));
  const std::u16string& Old = BenchFile(Slots);
  // Old still refers to its own path after this second call, as the two versions have separate
  // entries.
  const std::u16string& New = BenchFile(Slots, true);
  std::size_t Changes = 0;
  for (auto _ : State) {
    const auto Diff =
        lintwell::inspect::DiffFiles(Old, New, lintwell::inspect::TInspectMode::imExports);
    Changes = Diff.Changes.size();
    benchmark::DoNotOptimize(Changes);
  }
  State.counters["changes"] = static_cast<double>(Changes);
}

// The module-definition file of the bench DLL: listed, then written.
void BM_Def(benchmark::State& State) {
  const std::u16string& File = BenchFile(static_cast<std::uint32_t>(State.range(0)));
  std::size_t Bytes = 0;
  for (auto _ : State) {
    // Listing is inside the loop too, so the time covers both steps, not the writing alone.
    const auto Inspection = lintwell::inspect::Inspect(
        File, lintwell::inspect::TInspectMode::imExports, lintwell::inspect::ReadableNameOptions());
    Bytes = lintwell::inspect::ModuleDefinition(Inspection, u"bench.dll", false).size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
}

// The second size has ten times the slots of the first (10,000 names against 100,000), so the two
// times show how the cost grows.
BENCHMARK(BM_Exports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);
// About a tenth as many functions here as well: 819 imports (6,554 / 8) against 8,192.
BENCHMARK(BM_Imports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);
// Compares 100,000 names with 99,900.
BENCHMARK(BM_DiffExports)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Def)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
