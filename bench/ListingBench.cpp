// Google Benchmark cases for the inspection run on generated DLLs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "bench/BenchDll.h"
#include "inspect/FileListing.h"
#include "inspect/ListingDiff.h"
#include "inspect/ModuleDefinition.h"
#include "inspect/ReadableNames.h"
#include "platform/Utf8.h"

namespace {

namespace fs = std::filesystem;

// The bench DLL of a given slot count, written once per process. A later version of it (Later)
// has a hundred names fewer: its last slots are named by fewer entries, so that its names and
// their slots differ from the first version's at the end of the table.
const std::u16string& BenchFile(std::uint32_t Slots, bool Later = false) {
  static std::map<std::pair<std::uint32_t, bool>, std::u16string> Files;
  auto It = Files.find({Slots, Later});
  if (It == Files.end()) {
    const fs::path Path = fs::temp_directory_path() / ("lintwell-bench-" + std::to_string(Slots) +
                                                       (Later ? "-later" : "") + ".dll");
    // A name count in proportion to the largest file's 100,000 names for 65,536 slots.
    const auto Names =
        static_cast<std::uint32_t>(std::uint64_t{Slots} * 100000 / 65536) - (Later ? 100u : 0u);
    const auto Bytes = lintwell::bench::MakeBenchDll(Slots, Names);
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    It = Files.emplace(std::pair{Slots, Later}, lintwell::platform::Utf8ToUtf16(Path.string()))
             .first;
  }
  return It->second;
}

void Run(benchmark::State& State, lintwell::inspect::TInspectMode Mode) {
  const std::u16string& File = BenchFile(static_cast<std::uint32_t>(State.range(0)));
  const lintwell::inspect::TRunOptions Options;
  std::size_t Lines = 0;
  for (auto _ : State) {
    const auto Result = lintwell::inspect::Inspect(File, Mode, Options);
    Lines = Result.Entries.size();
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
    const auto Inspection = lintwell::inspect::Inspect(
        File, lintwell::inspect::TInspectMode::imExports, lintwell::inspect::ReadableNameOptions());
    Bytes = lintwell::inspect::ModuleDefinition(Inspection, u"bench.dll", false).size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
}

BENCHMARK(BM_Exports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Imports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffExports)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Def)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
