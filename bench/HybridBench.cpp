// An ARM64X file listed by default (its native view and its EC view beside it, made from the
// dynamic value relocations) against one view alone: both views cost no more than two listings.
#include <benchmark/benchmark.h>

#include <string>

#include "inspect/FileListing.h"
#include "platform/Utf8.h"

namespace {

void BM_Arm64X(benchmark::State& State) {
  const std::u16string File = lintwell::platform::Utf8ToUtf16(LINTWELL_ARM64X_FIXTURE);
  const auto View = State.range(0) == 0   ? lintwell::inspect::TViewChoice::vcDefault
                    : State.range(0) == 1 ? lintwell::inspect::TViewChoice::vcNative
                                          : lintwell::inspect::TViewChoice::vcEc;
  std::size_t Lines = 0;
  for (auto _ : State) {
    const auto Result = lintwell::inspect::Inspect(File, lintwell::inspect::TInspectMode::imExports,
                                                   {}, nullptr, View);
    Lines = Result.Entries.size() + (Result.EcView ? Result.EcView->Entries.size() : 0);
    benchmark::DoNotOptimize(Lines);
  }
  State.counters["lines"] = static_cast<double>(Lines);
}

// 0: both views (the default), 1: the native view alone, 2: the EC view alone.
BENCHMARK(BM_Arm64X)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
