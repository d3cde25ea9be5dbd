/*
 * Builds a PE32+ image in memory from two sizes. Export slots and the names that refer to them by
 * index are gathered in one layout and added as .edata; ten import libraries follow as .idata, and
 * the builder then turns both into the returned bytes.
 */
#include "bench/BenchDll.h"

#include <cstdio>
#include <string>

#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"

namespace lintwell::bench {

namespace {

std::string Formatted(const char* Format, std::uint32_t A, std::uint32_t B = 0) {
  char Text[96];
  std::snprintf(Text, sizeof Text, Format, A, B);
  return Text;
}

}  // namespace

std::vector<std::uint8_t> MakeBenchDll(std::uint32_t Slots, std::uint32_t Names) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::TExportLayout Layout;
  Layout.Base = 1;
  Layout.Slots.reserve(Slots);
  for (std::uint32_t I = 0; I < Slots; ++I) {
    if (I % 4 == 0) {
      Layout.Slots.emplace_back(0, Formatted("NTDLL.RtlForwarded%06u", I));
    } else {
      Layout.Slots.emplace_back(0x20000000 + I * 16);  // code, outside the export range
    }
  }
  Layout.Names.reserve(Names);
  for (std::uint32_t J = 0; J < Names; ++J) {
    // Names past the last slot wrap round: with 65536 slots, name 65536 refers to slot 0 again.
    // Slots must not be 0 when there are names, and up to 65536 slots each index fits in 16 bits.
    const auto Slot = static_cast<std::uint16_t>(J % Slots);
    Layout.Names.push_back({J % 10 == 0 ? Formatted("?Method%06u@Class%03u@@QAEXXZ", J, J % 997)
                                        : Formatted("ExportedFunction%06uW", J),
                            Slot});
  }
  testing::AddExports(Builder, Builder.AddSection(".edata", 0x1000), Layout);

  std::vector<testing::TImportLibrary> Libraries;
  // The added 1 gives even a tiny DLL one import per library. For 65536 slots this is 819 + 1 =
  // 820, of which the last 820 / 8 = 102 go by ordinal, numbered 719 to 820.
  const std::uint32_t PerLibrary = Slots / 80 + 1;
  for (std::uint32_t L = 0; L < 10; ++L) {
    testing::TImportLibrary Library{Formatted("BENCHLIB%02u.dll", L), {}, true};
    for (std::uint32_t F = 0; F < PerLibrary; ++F) {
      // An eighth of each library's imports are by ordinal, after those by name.
      if (F >= PerLibrary - PerLibrary / 8) {
        Library.Functions.push_back(
            testing::TImportFunction::ByOrdinal(static_cast<std::uint16_t>(F + 1), true));
      } else {
        Library.Functions.push_back(testing::TImportFunction::ByName(
            F % 10 == 0 ? Formatted("?Imported%05u@Lib%02u@@YAHH@Z", F, L)
                        : Formatted("ImportedFunction%05u_%02u", F, L)));
      }
    }
    Libraries.push_back(std::move(Library));
  }
  testing::AddImports(Builder, Builder.AddSection(".idata", 0x10000000), Libraries);
  return Builder.Build();
}

}  // namespace lintwell::bench
