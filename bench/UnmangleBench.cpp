// Google Benchmark cases for reading C++ names: real GCC/Clang and Microsoft names in bulk, read
// afresh and recalled from the run's memo, and names made to exhaust the Itanium reader, each of
// which must answer in a few milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "names/Itanium.h"
#include "names/Microsoft.h"
#include "names/Unmangle.h"
#include "platform/Undecorator.h"
#include "platform/Utf8.h"

namespace {

namespace fs = std::filesystem;

// The names of File's exports that Keep takes.
template <typename TKeep>
std::vector<std::u16string> ExportNames(const fs::path& File, TKeep Keep) {
  std::vector<std::u16string> Names;
  if (!fs::exists(File)) return Names;
  lintwell::inspect::TRunOptions Options;
  Options.SetResolveMangledNames(false);
  Options.SetIdentifyForwarders(false);
  const auto Listing =
      lintwell::inspect::Inspect(lintwell::platform::Utf8ToUtf16(File.string()),
                                 lintwell::inspect::TInspectMode::imExports, Options);
  for (const auto& Entry : Listing.Entries) {
    std::u16string Name = Entry.RawName().Text();
    if (Keep(Name)) Names.push_back(std::move(Name));
  }
  return Names;
}

// The "_Z" names that mingw's libstdc++-6.dll exports (5,794 of them in GCC 12's).
std::vector<std::u16string> LibstdcxxNames() {
  for (const char* Folder :
       {"/usr/lib/gcc/x86_64-w64-mingw32/12-posix", "/usr/lib/gcc/x86_64-w64-mingw32/12-win32"}) {
    std::vector<std::u16string> Names =
        ExportNames(fs::path(Folder) / "libstdc++-6.dll", &lintwell::names::LooksItaniumMangled);
    if (!Names.empty()) return Names;
  }
  return {};
}

// The "?" names that Wine's 64-bit msvcp140.dll exports.
std::vector<std::u16string> Msvcp140Names() {
  return ExportNames("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/msvcp140.dll",
                     [](const std::u16string& Name) { return Name.starts_with(u"?"); });
}

// Each of msvcp140.dll's Microsoft names read once, afresh (as one listing of the DLL does).
void BM_MicrosoftNames(benchmark::State& State) {
  const std::vector<std::u16string> Names = Msvcp140Names();
  if (Names.empty()) {
    State.SkipWithError("Wine's msvcp140.dll not found");
    return;
  }
  std::size_t Read = 0;
  for (auto _ : State) {
    Read = 0;
    std::u16string Text;
    for (const std::u16string& Name : Names) {
      Read += lintwell::names::UnmangleSymbolAfresh(Name, Text) ==
              lintwell::names::TNameMangling::nmMicrosoft;
    }
    benchmark::DoNotOptimize(Read);
  }
  State.counters["names"] = static_cast<double>(Names.size());
  State.counters["read"] = static_cast<double>(Read);
}
BENCHMARK(BM_MicrosoftNames)->Unit(benchmark::kMillisecond);

// The same names' name-only forms through the undecorator binding's round trip (the lock, the
// name copied with its zero, the cleared buffer, the text copied out and widened), which the
// listing skips for ASCII names (names/microsoft/DirectNameOnly.h): the difference from
// BM_MicrosoftNames is what that saves.
void BM_MicrosoftNamesThroughBinding(benchmark::State& State) {
  const std::vector<std::u16string> Names = Msvcp140Names();
  if (Names.empty()) {
    State.SkipWithError("Wine's msvcp140.dll not found");
    return;
  }
  lintwell::names::TUndecoratorBinding Binding(&lintwell::platform::ObtainUndecoratorModule,
                                               &lintwell::platform::LookupUndecoratorEntry);
  std::size_t Read = 0;
  for (auto _ : State) {
    Read = 0;
    std::u16string Text;
    for (const std::u16string& Name : Names) {
      Read += Binding.Undecorate(Name, Text, lintwell::platform::kUndnameNameOnly) ? 1 : 0;
    }
    benchmark::DoNotOptimize(Read);
  }
  State.counters["names"] = static_cast<double>(Names.size());
  State.counters["read"] = static_cast<double>(Read);
}
BENCHMARK(BM_MicrosoftNamesThroughBinding)->Unit(benchmark::kMillisecond);

// The same names met again, as in the next DLL of a folder or a batch: recalled from the memo
// (the first iteration reads them).
void BM_RecalledMicrosoftNames(benchmark::State& State) {
  const std::vector<std::u16string> Names = Msvcp140Names();
  if (Names.empty()) {
    State.SkipWithError("Wine's msvcp140.dll not found");
    return;
  }
  std::size_t Read = 0;
  for (auto _ : State) {
    Read = 0;
    std::u16string Text;
    for (const std::u16string& Name : Names) {
      Read += lintwell::names::UnmangleSymbol(Name, Text) ==
              lintwell::names::TNameMangling::nmMicrosoft;
    }
    benchmark::DoNotOptimize(Read);
  }
  State.counters["names"] = static_cast<double>(Names.size());
  State.counters["read"] = static_cast<double>(Read);
}
BENCHMARK(BM_RecalledMicrosoftNames)->Unit(benchmark::kMillisecond);

// 100,000 names: the DLL's names again and again, each read afresh.
void BM_ItaniumNames100k(benchmark::State& State) {
  const std::vector<std::u16string> Names = LibstdcxxNames();
  if (Names.empty()) {
    State.SkipWithError("mingw's libstdc++-6.dll not found");
    return;
  }
  std::size_t Read = 0;
  for (auto _ : State) {
    Read = 0;
    std::u16string Text;
    for (std::size_t I = 0; I < 100000; ++I) {
      Read += lintwell::names::UnmangleSymbolAfresh(Names[I % Names.size()], Text) ==
              lintwell::names::TNameMangling::nmItanium;
    }
    benchmark::DoNotOptimize(Read);
  }
  State.counters["read"] = static_cast<double>(Read);
}
BENCHMARK(BM_ItaniumNames100k)->Unit(benchmark::kMillisecond);

std::u16string Repeat(std::u16string_view Part, std::size_t Times) {
  std::u16string Out;
  for (std::size_t I = 0; I < Times; ++I) Out += Part;
  return Out;
}

// Names of 64 KB that nest, repeat or refer back without end.
std::u16string Hostile(std::int64_t Kind) {
  const std::size_t Size = lintwell::names::kItaniumNameLimit;
  switch (Kind) {
    case 0:  // pointers nested 64K deep
      return u"_Z1f" + Repeat(u"P", Size - 5) + u"i";
    case 1:  // templates nested 21K deep
      return u"_Z1f" + Repeat(u"1AI", Size / 3 - 2) + u"i" + Repeat(u"E", 2);
    case 2: {  // every level names the one before twice
      constexpr std::u16string_view kDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
      std::u16string Name = u"_ZTIFv1AIS_S_E";
      for (std::size_t I = 0; Name.size() < Size - 16; ++I) {
        std::u16string Index;
        for (std::size_t N = I;; N /= 36) {
          Index.insert(Index.begin(), kDigits[N % 36]);
          if (N < 36) break;
        }
        const std::u16string Previous = u"S" + Index + u"_";
        Name += u"S_I" + Previous + Previous + u"E";
      }
      return Name + u"E";
    }
    case 3:  // a 30,000-character name referred to 17,000 times
      return u"_ZTIFvN30000" + Repeat(u"a", 30000) + u"1bE" + Repeat(u"S_", 17000) + u"E";
    case 4:  // 64K parameters
      return u"_ZTIFv" + Repeat(u"i", Size - 7) + u"E";
    case 5:  // braced initialisers nested 16K deep
      return u"_Z1fIXtl1A" + Repeat(u"di1x", Size / 4 - 4) + u"LI0EEEEv";
    default:  // local names nested 21K deep
      return Repeat(u"_ZZ", Size / 3) + u"1fvE";
  }
}

void BM_HostileItaniumName(benchmark::State& State) {
  const std::u16string Name = Hostile(State.range(0));
  lintwell::names::TNameMangling Mangling{};
  for (auto _ : State) {
    std::u16string Text;
    Mangling = lintwell::names::UnmangleSymbolAfresh(Name, Text);
    benchmark::DoNotOptimize(Text);
  }
  State.counters["bytes"] = static_cast<double>(Name.size());
  State.counters["read"] = Mangling == lintwell::names::TNameMangling::nmItanium;
}
BENCHMARK(BM_HostileItaniumName)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
