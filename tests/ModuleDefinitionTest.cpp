#include <gtest/gtest.h>

#include <string>

#include "inspect/ModuleDefinition.h"
#include "inspect/ReadableNames.h"
#include "tests/support/ExportModel.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"

namespace lintwell::inspect {
namespace {

using testing::TPeKind;

// Every sort of export, written as stored: a made-up name for a slot without one (clear of a
// real name it would collide with), DATA by section, forwarders with their targets, names
// quoted where a .def file needs it, and what no .def file can hold kept in sight.
TEST(ModuleDefinitionTest, WritesEveryExportAsStored) {
  const testing::TExportModel Model = {{"Alpha", 1, "", false},
                                       {"", 2, "", false},
                                       {"Counter", 3, "", true},
                                       {"Fwd", 4, "KERNEL32.Sleep", false},
                                       {"dotted.name", 5, "", false},
                                       {"NONAME", 6, "", false},
                                       {"?Get@Store@@QAEHH@Z", 7, "", false},
                                       {"Stdcall@8", 8, "", false},
                                       {"", 9, "NTDLL.#12", false},
                                       {"Ordinal_2", 10, "", false},
                                       {"has\"quote", 11, "", false},
                                       {"both\"'", 12, "", false},
                                       {"_ZN5Store3putEi", 14, "", false}};
  const std::string Expected =
      "LIBRARY \"mine.dll\"\n"
      "EXPORTS\n"
      "  Alpha @1\n"
      "  Ordinal_2_ @2 NONAME\n"
      "  Counter @3 DATA\n"
      "  Fwd = KERNEL32.Sleep @4\n"
      "  \"dotted.name\" @5\n"
      "  \"NONAME\" @6\n"
      "  ?Get@Store@@QAEHH@Z @7\n"
      "  Stdcall@8 @8\n"
      "  Ordinal_9 = \"NTDLL.#12\" @9 NONAME\n"
      "  Ordinal_2 @10\n"
      "  'has\"quote' @11\n"
      "; cannot be written: ordinal 12\n"
      "  _ZN5Store3putEi @14\n";
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    const testing::TTempFile File(testing::BuildExportImage(Kind, Model), "mine.dll");
    const TInspection Inspection =
        Inspect(File.Name(), TInspectMode::imExports, ReadableNameOptions());
    EXPECT_EQ(ModuleDefinition(Inspection, u"mine.dll", false), Expected);
    const std::string Commented = ModuleDefinition(Inspection, u"mine.dll", true);
    EXPECT_NE(Commented.find("  ?Get@Store@@QAEHH@Z @7 ; Store::Get\n"), std::string::npos);
    EXPECT_NE(Commented.find("  _ZN5Store3putEi @14 ; Store::put\n"), std::string::npos);
    EXPECT_NE(Commented.find("  Alpha @1\n"), std::string::npos);
  }
}

// A file name no LIBRARY line can hold is said to be so, never written as an empty name.
TEST(ModuleDefinitionTest, ALibraryNameNoDefCanHoldIsACommment) {
  const testing::TTempFile File(testing::BuildExportImage(TPeKind::Pe32, {{"Alpha", 1, "", false}}),
                                "mine.dll");
  const TInspection Inspection =
      Inspect(File.Name(), TInspectMode::imExports, ReadableNameOptions());
  for (const std::u16string Name : {u"both\"'.dll", u"line\nbreak.dll", u""}) {
    EXPECT_FALSE(CanNameLibrary(Name));
    EXPECT_EQ(ModuleDefinition(Inspection, Name, false), "; cannot be written: LIBRARY " +
                                                             std::string(kLibraryNameUnwritable) +
                                                             "\nEXPORTS\n  Alpha @1\n");
  }
  EXPECT_TRUE(CanNameLibrary(u"has\"quote.dll"));
  EXPECT_EQ(ModuleDefinition(Inspection, u"has\"quote.dll", false),
            "LIBRARY 'has\"quote.dll'\nEXPORTS\n  Alpha @1\n");
}

// Names are written as the file stores their bytes (not as UTF-8 of a reading of them, which
// names a function the DLL does not have and makes two such names one), and "@" or "@1", which
// a .def reader takes for an ordinal, are quoted.
TEST(ModuleDefinitionTest, NamesAreTheStoredBytesQuotedWhereNeeded) {
  testing::TPeBuilder Builder(TPeKind::Pe32Plus);
  constexpr std::uint32_t kCode = 0x7000000;
  testing::AddExports(
      Builder, Builder.AddSection(".edata"),
      {1,
       {{kCode}, {kCode + 4}, {kCode + 8}, {kCode + 12}, {kCode + 16}, {0, "LIB.\xE9"}},
       {{"@", 0},
        {"@1", 1},
        {"\xE9t\xE9", 2},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"@fast@8", 4},
        {"fwd", 5}}});
  const testing::TTempFile File(Builder.Build(), "mine.dll");
  const TInspection Inspection =
      Inspect(File.Name(), TInspectMode::imExports, ReadableNameOptions());
  EXPECT_EQ(ModuleDefinition(Inspection, u"mine.dll", false),
            "LIBRARY \"mine.dll\"\nEXPORTS\n"
            "  \"@\" @1\n"
            "  \"@1\" @2\n"
            "  \"\xE9t\xE9\" @3\n"
            "  \"\xC3\xA9t\xC3\xA9\" @4\n"
            "  @fast@8 @5\n"
            "  fwd = \"LIB.\xE9\" @6\n");
}

}  // namespace
}  // namespace lintwell::inspect
