// Google Benchmark cases for the pieces issue-sized listings spend their time in: the locale
// sort of export names, the JSON writer, the text lines, and the library search shared by a
// run's files.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchFiles.h"
#include "cli/JsonWriter.h"
#include "cli/TextLine.h"
#include "inspect/FileListing.h"
#include "platform/TextCompare.h"

namespace {

using lintwell::bench::BenchFile;

// 100,000 distinct ASCII names, as a C++ DLL's, in no order.
std::vector<std::u16string> AsciiNames() {
  std::vector<std::u16string> Names;
  for (std::uint32_t I = 0; I < 100000; ++I) {
    const std::uint32_t Scrambled = (I * 2654435761u) % 100000;
    Names.push_back(u"?Function" + std::u16string(1, u'A' + Scrambled % 26) + u"@Class" +
                    std::u16string(Scrambled % 7 + 1, u'x') + u"@@QEAAXH" +
                    std::u16string(1, u'0' + Scrambled % 10) + u"@Z" +
                    std::u16string(1, u'a' + (Scrambled / 26) % 26));
    Names.back() += std::u16string(1, static_cast<char16_t>(u'0' + I % 10));
    for (std::uint32_t Rest = I; Rest > 0; Rest /= 26) {
      Names.back() += static_cast<char16_t>(u'a' + Rest % 26);
    }
  }
  return Names;
}

// The ranks of the export listing's sort (radix sort of the quick keys).
void BM_CollationRanksAscii(benchmark::State& State) {
  const std::vector<std::u16string> Names = AsciiNames();
  const std::vector<std::u16string_view> Views(Names.begin(), Names.end());
  for (auto _ : State) {
    benchmark::DoNotOptimize(lintwell::platform::CollationRanks(Views));
  }
  State.counters["names"] = static_cast<double>(Names.size());
}

// 100,000 entries of eight fields written indented, as --json writes an export listing.
void BM_JsonWriterEntries(benchmark::State& State) {
  const std::vector<std::u16string> Names = AsciiNames();
  std::size_t Bytes = 0;
  for (auto _ : State) {
    lintwell::cli::TJsonWriter Json(2);
    Json.BeginArray();
    std::uint32_t Ordinal = 0;
    for (const std::u16string& Name : Names) {
      Json.BeginObject();
      Json.Key("name");
      Json.Text(Name);
      Json.Key("text");
      Json.Text(Name);
      Json.Key("ordinal");
      Json.Number(++Ordinal);
      Json.Key("hint");
      Json.Number(Ordinal - 1);
      Json.Key("rva");
      Json.Number(0x1000 + 16 * Ordinal);
      Json.Key("forwarder");
      Json.Null();
      Json.Key("variable");
      Json.Bool(false);
      Json.Key("mangling");
      Json.Utf8("microsoft");
      Json.EndObject();
    }
    Json.EndArray();
    Bytes = Json.Written().size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.counters["bytes"] = static_cast<double>(Bytes);
}

// 100,000 names written as text lines: each line through the printable-ASCII fast path (arg 1,
// what the listing does) or the plain path that escapes and encodes unit by unit (arg 0).
void BM_TextLines(benchmark::State& State) {
  const std::vector<std::u16string> Names = AsciiNames();
  std::string Out;
  for (auto _ : State) {
    Out.clear();
    for (const std::u16string& Name : Names) {
      if (State.range(0) != 0) {
        lintwell::cli::AppendTextLine(Out, Name);
      } else {
        lintwell::cli::AppendEscapedLine(Out, Name);
      }
      Out += '\n';
    }
    benchmark::DoNotOptimize(Out.data());
  }
  State.counters["bytes"] = static_cast<double>(Out.size());
}

// The imports of the bench DLL listed eight times, as one run of eight files does: a search
// shared by the run (arg 1) or one per listing (arg 0). Its libraries exist nowhere, so every
// folder of the search is looked in.
void BM_ImportsOfEightFiles(benchmark::State& State) {
  const std::u16string& File = BenchFile(6554);
  const lintwell::inspect::TRunOptions Options;
  for (auto _ : State) {
    lintwell::platform::TFileSearchSession Run;
    for (int I = 0; I < 8; ++I) {
      benchmark::DoNotOptimize(
          lintwell::inspect::Inspect(File, lintwell::inspect::TInspectMode::imImports, Options,
                                     State.range(0) != 0 ? &Run : nullptr));
    }
  }
}

BENCHMARK(BM_CollationRanksAscii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWriterEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportsOfEightFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
