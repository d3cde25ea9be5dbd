/*
 * Checks how API set names resolve to host DLLs and how export forwarder strings are split. The
 * sets in kSets are turned into namespace bytes that are parsed directly, damaged one word at a
 * time, or wrapped in a PE file and read back through TPeImage. A further test reads the schema
 * DLLs of an installed Wine and is skipped where they are absent. The forwarder test stands apart
 * and needs no schema.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reader/ApiSetSchema.h"
#include "reader/ExportLookup.h"
#include "reader/PeErrors.h"
#include "reader/PeImage.h"
#include "tests/support/ApiSetBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace lintwell::reader {
namespace {

using testing::MakeApiSetNamespace;
using TSet = testing::TApiSet;

// Overwrites four bytes already in Out, low byte first: 0xFFFFFF00 is stored as 00 FF FF FF. Out
// does not grow, so At + 3 must be inside it.
void Put32(std::vector<std::uint8_t>& Out, std::size_t At, std::uint32_t Value) {
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// Each value pairs an importer with the host it gets. The damage test computes byte offsets from
// the number of sets and the length of the first name, and expects the first set to have a value,
// so keep that set first when adding others.
const std::vector<TSet> kSets = {
    {u"api-ms-win-core-file-l1-2-0", {{u"", u"kernelbase.dll"}}},
    {u"api-ms-win-core-sysinfo-l1-2-3",
     {{u"", u"kernelbase.dll"}, {u"kernel32.dll", u"kernel32legacy.dll"}}},
    {u"api-ms-win-deprecated-apis-legacy-l1-1-0", {{u"", u""}}},
    {u"ext-ms-win-gdi-draw-l1-1-0", {}},
};

TEST(ApiSetSchemaTest, ResolvesSetsAsTheLoaderDoes) {
  const TApiSetSchema Schema = TApiSetSchema::Parse(MakeApiSetNamespace(kSets));
  struct TCase {
    std::u16string Library;
    std::u16string Importer;
    // Two different misses: nullopt means that no set matches the library name, an empty string
    // that the set exists but yields no host.
    std::optional<std::u16string> Host;
  };
  const TCase Cases[] = {
      {u"api-ms-win-core-file-l1-2-0.dll", u"app.exe", u"kernelbase.dll"},
      // Case is ignored, and so is the version after the last hyphen.
      {u"API-MS-WIN-Core-File-L1-2-0.DLL", u"app.exe", u"kernelbase.dll"},
      {u"api-ms-win-core-file-l1-2-7.dll", u"app.exe", u"kernelbase.dll"},
      {u"api-ms-win-core-file-l1-2-0", u"app.exe", u"kernelbase.dll"},
      // Another minor version is another set.
      {u"api-ms-win-core-file-l1-3-0.dll", u"app.exe", std::nullopt},
      {u"api-ms-win-core-file-l1.dll", u"app.exe", std::nullopt},
      // The importer's own value wins over the default, whatever its case.
      {u"api-ms-win-core-sysinfo-l1-2-0.dll", u"app.exe", u"kernelbase.dll"},
      {u"api-ms-win-core-sysinfo-l1-2-0.dll", u"KERNEL32.DLL", u"kernel32legacy.dll"},
      // A set without a host.
      {u"api-ms-win-deprecated-apis-legacy-l1-1-0.dll", u"app.exe", u""},
      {u"ext-ms-win-gdi-draw-l1-1-0.dll", u"app.exe", u""},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Schema.Host(Case.Library, Case.Importer), Case.Host)
        << std::string(Case.Library.begin(), Case.Library.end());
  }
  EXPECT_TRUE(IsApiSetName(u"API-ms-win-x.dll"));
  EXPECT_TRUE(IsApiSetName(u"Ext-ms-win-x.dll"));
  // The hyphen belongs to the prefix, so sharing the letters "api" is not enough.
  EXPECT_FALSE(IsApiSetName(u"apix-ms.dll"));
  EXPECT_FALSE(IsApiSetName(u"kernel32.dll"));
}

TEST(ApiSetSchemaTest, DamagedNamespacesFailWithAMessage) {
  const std::vector<std::uint8_t> Sound = MakeApiSetNamespace(kSets);
  struct TCase {
    const char* What;
    std::size_t At;
    std::uint32_t Value;
  };
  // At is a byte offset into the namespace: the first entry starts at 28, right after the header,
  // so 28 + 4 is a field of that entry. The value table case starts inside the bytes but leaves
  // only 10 of them, fewer than one value record takes.
  const TCase Cases[] = {
      {"version", 0, 4},
      {"count past the end", 12, 0x10000000},
      {"entry table past the end", 16, 0xFFFFFFF0},
      {"name past the end", 28 + 4, static_cast<std::uint32_t>(Sound.size())},
      {"value table past the end", 28 + 16, static_cast<std::uint32_t>(Sound.size() - 10)},
      {"value count past the end", 28 + 20, 0x08000000},
  };
  for (const TCase& Case : Cases) {
    // A fresh copy for each case, so that a failure comes from that one damaged word alone.
    std::vector<std::uint8_t> Bytes = Sound;
    Put32(Bytes, Case.At, Case.Value);
    EXPECT_THROW(TApiSetSchema::Parse(Bytes), EPeImageError) << Case.What;
  }
  // One byte less than the 28 that come before the first entry.
  EXPECT_THROW(TApiSetSchema::Parse(std::vector<std::uint8_t>(27)), EPeImageError);
  // A host that lies outside the bytes is no host; the rest of the schema still reads.
  std::vector<std::uint8_t> Bytes = Sound;
  // The first value record follows the header, the 24-byte entries and the first name in UTF-16:
  // 28 + 4 * 24 + 27 * 2 = 178. The word patched below, at 190, is where that record keeps its
  // host's offset.
  const std::size_t FirstValue = 28 + kSets.size() * 24 + kSets[0].Name.size() * 2;
  Put32(Bytes, FirstValue + 12, 0xFFFFFF00);
  const TApiSetSchema Schema = TApiSetSchema::Parse(Bytes);
  // The set is still found, so the answer is an empty host and not nullopt; the next set, left
  // undamaged, resolves as before.
  EXPECT_EQ(Schema.Host(u"api-ms-win-core-file-l1-2-0.dll", u"a.exe"), u"");
  EXPECT_EQ(Schema.Host(u"api-ms-win-core-sysinfo-l1-2-0.dll", u"a.exe"), u"kernelbase.dll");
}

TEST(ApiSetSchemaTest, ReadsTheSchemaFromItsSection) {
  const testing::TTempFile File(testing::MakeApiSetSchemaDll(kSets), "apisetschema.dll");
  TPeImage Image;
  Image.SetFileName(File.Name());
  ASSERT_TRUE(Image.StatusOK());
  EXPECT_EQ(TApiSetSchema::FromImage(Image).Host(u"api-ms-win-core-file-l1-2-0.dll", u"a.exe"),
            u"kernelbase.dll");
  // The same namespace bytes in a section named .rdata must be refused: a valid schema somewhere
  // in the image is not enough.
  testing::TPeBuilder Other(testing::TPeKind::Pe32Plus);
  Other.Append(Other.AddSection(".rdata"), MakeApiSetNamespace(kSets));
  const testing::TTempFile NoSection(Other.Build(), "apisetschema.dll");
  Image.SetFileName(NoSection.Name());
  EXPECT_THROW(TApiSetSchema::FromImage(Image), EPeImageError);
}

// Wine's own schema, both widths: the C runtime's sets go to ucrtbase.dll.
TEST(ApiSetSchemaTest, ReadsWinesSchema) {
  for (const char* Folder : {"/usr/lib/x86_64-linux-gnu/wine/x86_64-windows",
                             "/usr/lib/i386-linux-gnu/wine/i386-windows"}) {
    const std::filesystem::path Path = testing::HostPath(Folder) / "apisetschema.dll";
    // GTEST_SKIP returns from the whole test, not just from this pass of the loop.
    if (!std::filesystem::exists(Path)) GTEST_SKIP() << "Wine is not installed";
    TPeImage Image;
    Image.SetFileName(testing::PathText(Path));
    ASSERT_TRUE(Image.StatusOK());
    const TApiSetSchema Schema = TApiSetSchema::FromImage(Image);
    // A lower bound, so that the test does not depend on the exact number of sets a Wine release
    // ships.
    EXPECT_GT(Schema.EntryCount(), 400u);
    EXPECT_EQ(Schema.Host(u"api-ms-win-crt-runtime-l1-1-0.dll", u"app.exe"), u"ucrtbase.dll");
    EXPECT_EQ(Schema.Host(u"api-ms-win-core-synch-l1-2-0.dll", u"app.exe"), u"kernelbase.dll");
  }
}

TEST(ExportLookupTest, ForwarderStringsTakenApart) {
  struct TCase {
    std::u16string Text;
    // Without a value, the text must be rejected as a whole; Name and Ordinal are then not
    // compared.
    std::optional<std::u16string> Library;
    std::u16string Name;
    std::optional<std::uint16_t> Ordinal;
  };
  // The library is what precedes the last dot, as "lib.dll.Name" shows, and gains ".dll" when it
  // has no extension. Ordinals must fit 16 bits: 65535 is accepted, while 65536 is rejected
  // instead of wrapping to 0.
  const TCase Cases[] = {
      {u"NTDLL.RtlAllocateHeap", u"NTDLL.dll", u"RtlAllocateHeap", std::nullopt},
      {u"api-ms-win-core-synch-l1-2-0.Sleep", u"api-ms-win-core-synch-l1-2-0.dll", u"Sleep",
       std::nullopt},
      {u"lib.dll.Name", u"lib.dll", u"Name", std::nullopt},
      {u"OTHER.#12", u"OTHER.dll", u"", 12},
      {u"OTHER.#65535", u"OTHER.dll", u"", 65535},
      {u"OTHER.#65536", std::nullopt, u"", std::nullopt},
      {u"OTHER.#", std::nullopt, u"", std::nullopt},
      {u"OTHER.#1x", std::nullopt, u"", std::nullopt},
      {u"NoDot", std::nullopt, u"", std::nullopt},
      {u".Name", std::nullopt, u"", std::nullopt},
      {u"LIB.", std::nullopt, u"", std::nullopt},
  };
  for (const TCase& Case : Cases) {
    const std::optional<TForwarderTarget> Target = ParseForwarder(Case.Text);
    // Stops the test on a mismatch, so past the check below Case.Library is known to hold a value
    // and can be dereferenced.
    ASSERT_EQ(Target.has_value(), Case.Library.has_value())
        << std::string(Case.Text.begin(), Case.Text.end());
    if (!Target) continue;
    EXPECT_EQ(Target->Library, *Case.Library);
    EXPECT_EQ(Target->Name, Case.Name);
    EXPECT_EQ(Target->Ordinal, Case.Ordinal);
  }
}

}  // namespace
}  // namespace lintwell::reader
