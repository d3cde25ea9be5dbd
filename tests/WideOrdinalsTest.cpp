// An export's ordinal is Base + its slot's index, a 32-bit value: every output shows it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/CliRun.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace {

using lintwell::testing::Quoted;
using lintwell::testing::RunCli;
using lintwell::testing::TCliRun;
using lintwell::testing::TExportLayout;
using lintwell::testing::TPeBuilder;
using lintwell::testing::TPeKind;

// Code RVAs outside the export directory.
constexpr std::uint32_t kCode = 0x7000000;

// Gives the bytes of a 64-bit image whose exports lie in a section of their own. A layout is the
// Base, the slots' RVAs, and the names with the index of the slot each one points to.
std::vector<std::uint8_t> Image(const TExportLayout& Layout) {
  TPeBuilder Builder(TPeKind::Pe32Plus);
  lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"), Layout);
  return Builder.Build();
}

TEST(WideOrdinalsTest, EveryOutputShowsTheWholeOrdinal) {
  // Base 70000: a @70000, an unnamed slot @70001, b @70002.
  const lintwell::testing::TTempFile High(
      Image({70000, {{kCode}, {kCode + 4}, {kCode + 8}}, {{"a", 0}, {"b", 2}}}), "high.dll");
  // 65,536 slots from Base 1: the last is ordinal 65536, which no import can name.
  TExportLayout Full{1, {}, {{"first", 0}, {"last", 0xFFFF}}};
  // Each slot gets an RVA of its own, 4 bytes apart. The counter is 32 bits wide because a 16-bit
  // one could never reach 0x10000.
  for (std::uint32_t I = 0; I < 0x10000; ++I) Full.Slots.push_back({kCode + 4 * I});
  const lintwell::testing::TTempFile Wide(Image(Full), "full.dll");

  const TCliRun Json = RunCli("exports --json " + Quoted(High.Path()));
  // Stops here on failure, as parsing output that is not JSON would throw.
  ASSERT_EQ(Json.ExitCode, 0) << Json.Err;
  std::vector<std::uint64_t> Ordinals;
  const nlohmann::json Document = nlohmann::json::parse(Json.Out);
  for (const auto& Entry : Document["files"][0]["entries"]) {
    Ordinals.push_back(Entry["ordinal"].get<std::uint64_t>());
  }
  // The unnamed slot is listed ahead of the named ones. Cut to 16 bits, 70000 would show as 4464.
  EXPECT_EQ(Ordinals, (std::vector<std::uint64_t>{70001, 70000, 70002})) << Json.Out;

  const TCliRun Table = RunCli("exports --format tsv " + Quoted(Wide.Path()));
  // The line break and the tab around the number make it match as a whole field, not as the tail
  // of a longer one.
  EXPECT_NE(Table.Out.find("\n65536\tlast\t"), std::string::npos);
  EXPECT_NE(Table.Out.find("\n1\tfirst\t"), std::string::npos);

  const TCliRun Def = RunCli("def " + Quoted(High.Path()));
  EXPECT_EQ(Def.ExitCode, 0);
  // An import by ordinal has 16 bits for it. A named export above 65535 is still written, by name
  // alone; the unnamed one has nothing left to be imported by and becomes a comment. The exit code
  // stays 0.
  EXPECT_EQ(Def.Out,
            "LIBRARY \"high.dll\"\nEXPORTS\n"
            "  a ; ordinal 70000 cannot be imported by ordinal\n"
            "; cannot be written: ordinal 70001 cannot be imported by ordinal\n"
            "  b ; ordinal 70002 cannot be imported by ordinal\n");
  const TCliRun WideDef = RunCli("def " + Quoted(Wide.Path()));
  EXPECT_NE(WideDef.Out.find("\n  first @1\n"), std::string::npos);
  // Slot 0xFFFE with Base 1 gives 65535, the highest ordinal that can still be written; the slot
  // after it is the first that cannot.
  EXPECT_NE(WideDef.Out.find("\n  Ordinal_65535 @65535 NONAME\n"), std::string::npos);
  EXPECT_NE(WideDef.Out.find("\n  last ; ordinal 65536 cannot be imported by ordinal\n"),
            std::string::npos);

  // The same names at ordinals 65,536 apart have moved.
  const lintwell::testing::TTempFile Low(
      Image({4464, {{kCode}, {kCode + 4}, {kCode + 8}}, {{"a", 0}, {"b", 2}}}), "low.dll");
  // 4464 is 70000 - 65536, so a comparison of the low 16 bits alone would find the two files
  // equal.
  const TCliRun Diff = RunCli("diff " + Quoted(Low.Path()) + " " + Quoted(High.Path()));
  EXPECT_EQ(Diff.ExitCode, 4);
  EXPECT_NE(Diff.Out.find("ordinal moved        a @4464 -> @70000\n"), std::string::npos)
      << Diff.Out;
  const TCliRun DiffJson = RunCli("diff --json " + Quoted(Low.Path()) + " " + Quoted(High.Path()));
  EXPECT_NE(DiffJson.Out.find("\"ordinal\": 70000"), std::string::npos);
}

}  // namespace
