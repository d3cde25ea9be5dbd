// Google Benchmark cases for the inspection run on generated DLLs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "bench/BenchDll.h"
#include "inspect/FileListing.h"
#include "platform/Utf8.h"

namespace {

namespace fs = std::filesystem;

// The bench DLL of a given slot count, written once per process.
const std::u16string& BenchFile(std::uint32_t Slots) {
  // Google Benchmark may call a case several times while it settles the iteration count; the map
  // saves rebuilding the DLL each time. Map nodes stay put on insertion, so references returned
  // earlier remain valid.
  static std::map<std::uint32_t, std::u16string> Files;
  auto It = Files.find(Slots);
  if (It == Files.end()) {
    const fs::path Path =
        fs::temp_directory_path() / ("lintwell-bench-" + std::to_string(Slots) + ".dll");
    // A name count in proportion to the largest file's 100,000 names for 65,536 slots.
    const auto Names = static_cast<std::uint32_t>(std::uint64_t{Slots} * 100000 / 65536);
    const auto Bytes = lintwell::bench::MakeBenchDll(Slots, Names);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is inspected.
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()),
               static_cast<std::streamsize>(Bytes.size()));
    It = Files.emplace(Slots, lintwell::platform::Utf8ToUtf16(Path.string())).first;
  }
  return It->second;
}

// The file is made before the timed loop, so its cost is left out. Destroying Result falls inside
// each iteration and is timed.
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

// 6554 is about a tenth of 65536, which shows how time grows with size. Export and import cases of
// one size share a file.
BENCHMARK(BM_Exports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Imports)->Arg(6554)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
