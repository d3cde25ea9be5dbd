// Writes the seed corpora for the fuzz targets into FOLDER/pe, FOLDER/unmangle, FOLDER/nametext
// and FOLDER/apiset: small images from the PE builder (exports, imports, delay and bound imports,
// an importer with its library), a few names and API-set namespaces.
// Usage: lintwell-make-fuzz-seeds FOLDER
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/CommandWords.h"
#include "tests/support/ApiSetBuilder.h"
#include "tests/support/HostileImages.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"

namespace {

namespace fs = std::filesystem;
using namespace lintwell::testing;

// Replaces a file of the same name: an output stream opened without append truncates it. The
// temporary stream is flushed and closed at the end of the statement.
void Write(const fs::path& Path, const std::vector<std::uint8_t>& Bytes) {
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()),
             static_cast<std::streamsize>(Bytes.size()));
}

// One image with an export table and all three kinds of import. Ordinals only makes a difference
// for Pe32: the argument it feeds below is false for Pe32Plus whatever is passed.
std::vector<std::uint8_t> Image(TPeKind Kind, bool Ordinals) {
  TPeBuilder Builder(Kind);
  // Imports by ordinal need the width, since the flag that marks them is the top bit of a thunk:
  // bit 31 in PE32, bit 63 in PE32+.
  const bool Wide = Kind == TPeKind::Pe32Plus;
  // Each name carries the index of its function, counted from 0: "Alpha" goes with 0x2000 and
  // "?Foo@Bar@@QAEXXZ", with 3, goes with 0x2010. The zero entry at index 2 has no name.
  AddExports(Builder, Builder.AddSection(".edata"),
             {1,
              {{0x2000}, {0, "KERNEL32.Sleep"}, {0}, {0x2010}},
              {{"Alpha", 0}, {"@Unit@Proc$qqrv", 1}, {"?Foo@Bar@@QAEXXZ", 3}}});
  const int Section = Builder.AddSection(".idata");
  // FUZZLIB.DLL is the name under which the targets store the second file of an input, so this
  // import can be bound to it. When that library is also made here it exports no "Beta", which
  // leaves one import by name without a match.
  AddImports(
      Builder, Section,
      {{"FUZZLIB.DLL", {TImportFunction::ByName("Beta", 3), TImportFunction::ByOrdinal(1, Wide)}},
       {"kernel32.dll", {TImportFunction::ByName("ExitProcess")}, false}});
  AddDelayImports(Builder, Section, {{"delay.dll", {TImportFunction::ByOrdinal(2, Wide)}}},
                  !Wide && Ordinals);
  AddBoundImports(Builder, Section, {"FUZZLIB.DLL", "kernel32.dll"});
  return Builder.Build();
}

// Exports into sections of every kind (code, data, uninitialised data, executable data, code
// after data, overlapping sections, no section at all), BaseOfData 0.
std::vector<std::uint8_t> SectionKinds(TPeKind Kind) {
  // The exports below are chosen by address to land in these sections, so both lists must change
  // together. The last section starts at 0x2008, inside the sixteen bytes of the one at 0x2000,
  // and comes after higher addresses in the table.
  TPeBuilder Builder(Kind);
  const std::vector<std::uint8_t> Bytes(16, 0xCC);
  const std::pair<std::uint32_t, std::uint32_t> Sections[] = {
      {0x1000, kCodeSection}, {0x2000, kDataSection},           {0x3000, kBssSection},
      {0x4000, kCodeSection}, {0x5000, kExecutableDataSection}, {0x2008, kCodeSection}};
  for (const auto& [Rva, Flags] : Sections) {
    const int Section = Builder.AddSection(".s", Rva);
    Builder.SetCharacteristics(Section, Flags);
    if (Flags == kBssSection) {
      // Uninitialised data has no bytes in the file, only a size in memory: 0x3000 to 0x30FF here,
      // which takes in the "Bss" export at 0x3010.
      Builder.SetVirtualSize(Section, 0x100);
    } else {
      Builder.Append(Section, Bytes);
    }
  }
  // "Code" at 0x1004 falls in the first section, while "None" at 0x9000 is beyond all of them. The
  // forwarder "X.Y" and the final zero entry have no names.
  AddExports(Builder, Builder.AddSection(".edata", 0x6000),
             {1,
              {{0x1004}, {0x2100}, {0x3010}, {0x4004}, {0x5004}, {0x9000}, {0, "X.Y"}, {0}},
              {{"Code", 0}, {"Data", 1}, {"Bss", 2}, {"Late", 3}, {"Exec", 4}, {"None", 5}}});
  return Builder.Build();
}

// Joins two files in the form the targets split: the length of Main in four bytes, Main, then
// Library. The length never exceeds what follows it, so the targets accept it as a prefix; a
// Library of no bytes would leave them with Main alone.
std::vector<std::uint8_t> WithLibrary(const std::vector<std::uint8_t>& Main,
                                      const std::vector<std::uint8_t>& Library) {
  std::vector<std::uint8_t> Out(4);
  const auto Size = static_cast<std::uint32_t>(Main.size());
  std::memcpy(Out.data(), &Size, 4);
  Out.insert(Out.end(), Main.begin(), Main.end());
  Out.insert(Out.end(), Library.begin(), Library.end());
  return Out;
}

// Writes the low byte first whatever the host's byte order, as the unmangle target reads its code
// units: 0x00E9 becomes E9 00.
std::vector<std::uint8_t> Utf16(const std::u16string& Text) {
  std::vector<std::uint8_t> Out;
  for (const char16_t C : Text) {
    Out.push_back(static_cast<std::uint8_t>(C));
    Out.push_back(static_cast<std::uint8_t>(C >> 8));
  }
  return Out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path Root = argv[1];
  // Has to come before the first Write, because opening a stream creates a file but not its
  // folder. Folders that exist already are accepted, so the program can run again on the same
  // root.
  for (const char* Sub : {"pe", "unmangle", "nametext", "apiset", "commands"}) {
    fs::create_directories(Root / Sub);
  }
  // The sets answer to the names the apiset target asks for. The sysinfo set differs from its
  // query in the last number (3 here, 0 asked) and in case, and has a separate host for
  // kernel32.dll as the importer.
  Write(Root / "apiset" / "namespace",
        MakeApiSetNamespace({{u"api-ms-win-core-file-l1-2-0", {{u"", u"kernelbase.dll"}}},
                             {u"api-ms-win-core-sysinfo-l1-2-3",
                              {{u"", u"kernelbase.dll"}, {u"kernel32.dll", u"kernel32legacy.dll"}}},
                             {u"api-ms-win-crt-runtime-l1-1-0", {{u"", u"ucrtbase.dll"}}},
                             {u"ext-ms-win-gdi-draw-l1-1-0", {}}}));
  Write(Root / "apiset" / "one-set", MakeApiSetNamespace({{u"api-ms-win-x-l1-1-0", {{u"", u""}}}}));
  Write(Root / "pe" / "pe32.dll", Image(TPeKind::Pe32, true));
  Write(Root / "pe" / "pe32plus.dll", Image(TPeKind::Pe32Plus, false));
  Write(Root / "pe" / "pe32-with-library",
        WithLibrary(Image(TPeKind::Pe32, false), Image(TPeKind::Pe32, false)));
  Write(Root / "pe" / "pe32plus-with-library",
        WithLibrary(Image(TPeKind::Pe32Plus, true), Image(TPeKind::Pe32Plus, true)));
  Write(Root / "pe" / "section-kinds32.dll", SectionKinds(TPeKind::Pe32));
  Write(Root / "pe" / "section-kinds64.dll", SectionKinds(TPeKind::Pe32Plus));
  Write(Root / "pe" / "overlapping-thunks.exe", MakeOverlappingThunks(300, 600));
  // A copy cut inside its import tables.
  std::vector<std::uint8_t> Cut = Image(TPeKind::Pe32Plus, false);
  // The bytes go from the end, so the headers and section table stay whole and still describe the
  // full length.
  Cut.resize(Cut.size() - 300);
  Write(Root / "pe" / "cut-short.dll", Cut);
  // Hostile shapes, small: bound-import names running to the end or nested, many entries
  // sharing one forwarder or one name, a 32-bit image with a PE32+ optional header.
  Write(Root / "pe" / "bound-run.dll", MakeBoundImportRun(8192));
  Write(Root / "pe" / "bound-nested.dll", MakeSharedBoundNames(64, 512, 1));
  Write(Root / "pe" / "shared-forwarder.dll", MakeSharedForwarder(64, 2048));
  Write(Root / "pe" / "shared-names.dll", MakeSharedLongNames(64, 2048));
  // Machine follows the four-byte signature, low byte first, so 4C 01 reads as 0x014C. Nothing
  // else changes: the optional header and the thunks keep their PE32+ form.
  std::vector<std::uint8_t> Damaged = Image(TPeKind::Pe32Plus, false);
  Damaged[TPeBuilder::kNtOffset + 4] = 0x4C;  // machine i386
  Damaged[TPeBuilder::kNtOffset + 5] = 0x01;
  Write(Root / "pe" / "magic-contradicts-machine.dll", Damaged);
  // Names starting with "@" are for the Borland reader, those with "?" for the Microsoft one. No
  // Itanium name is listed; the target puts "_Z" before the input itself.
  int I = 0;
  for (const char16_t* Name :
       {u"@Unit@TFoo@Bar$qqrv", u"@$xp$14System@TObject", u"@Unit@@Proc$qqrv",
        u"?get@?$vector@HV?$allocator@H@std@@@std@@QBEHH@Z", u"??_C@_05CJBACGMB@hello?$AA@",
        u"??$max@H@std@@YAHHH@Z", u"@Caf\u00e9@x\u00b7y", u"??_7?$a@Ub@@U?$c@Ud@@@@U2@@@6B@",
        u"?x@@3PEBDEB",
        u"?_Stinit@?1??_Init@?$basic_filebuf@DU?$char_traits@D@std@@@std@@IEAAXPEAU_iobuf@@W4_"
        u"Initfl@23@@Z@4HA",
        u"?f@a@@$R4BA@PPPPPPPM@A@A@AEXXZ"}) {
    Write(Root / "unmangle" / ("name" + std::to_string(I++)), Utf16(Name));
  }
  I = 0;
  // Valid ASCII, two-byte and four-byte text, then sequences that UTF-8 forbids. The four-byte one
  // needs a surrogate pair in UTF-16. In a new literal, a hex escape swallows any hex digits that
  // follow it.
  for (const std::string& Bytes : {std::string("GetProcAddress"), std::string("\xC3\xA9t\xC3\xA9"),
                                   std::string("\xF0\x9F\x98\x80"), std::string("\xC0\x80\xFF"),
                                   std::string("\xFC\x84\x80\x80\x80\x80")}) {
    Write(Root / "nametext" / ("bytes" + std::to_string(I++)),
          std::vector<std::uint8_t>(Bytes.begin(), Bytes.end()));
  }
  // Command lines of every command on an importer and its library (a.exe and FUZZLIB.DLL), and
  // a few on the hostile shapes.
  const std::vector<std::uint8_t> Pair =
      WithLibrary(Image(TPeKind::Pe32Plus, true), Image(TPeKind::Pe32Plus, true));
  const std::vector<std::uint8_t> Pair32 =
      WithLibrary(Image(TPeKind::Pe32, true), Image(TPeKind::Pe32, false));
  const std::vector<std::uint8_t> Forwarders = MakeSharedForwarder(64, 2048);
  // Every word must be spelled as in kCommandWords: one that is not there still counts in the
  // first byte but adds no byte of its own, and the target would then take the start of the files
  // as a word. A row can have 31 words at most, as the target masks the count.
  const struct {
    const char* Name;
    std::vector<std::string_view> Words;
    const std::vector<std::uint8_t>& Files;
  } Lines[] = {
      {"exports", {"exports", "a.exe", "FUZZLIB.DLL"}, Pair},
      {"exports-json", {"exports", "--json", "--count", "a.exe"}, Pair32},
      {"exports-csv", {"exports", "--format", "csv", "-r", "."}, Pair},
      {"imports-json-lines", {"imports", "--json-lines", "--no-unmangle", "a.exe"}, Pair32},
      {"imports-tsv-stdin", {"imports", "--format", "tsv", "-"}, Pair},
      {"deps", {"deps", "a.exe"}, Pair},
      {"deps-json", {"deps", "--json", "--dll-path", ".", "a.exe", "FUZZLIB.DLL"}, Pair32},
      {"deps-missing-csv", {"deps", "--missing", "--format", "csv", "a.exe"}, Pair},
      {"deps-import-libraries", {"deps", "--system", "import-libraries", "a.exe"}, Pair},
      {"bundle-list", {"bundle", "--list", "--to", "out", "a.exe"}, Pair},
      {"bundle", {"bundle", "--to", "out", "a.exe"}, Pair32},
      {"diff", {"diff", "a.exe", "FUZZLIB.DLL"}, Pair},
      {"diff-json-imports", {"diff", "--json", "--imports", "a.exe", "FUZZLIB.DLL"}, Pair32},
      {"diff-by-name-stdin", {"diff", "--by-name", "-", "FUZZLIB.DLL"}, Pair},
      {"def", {"def", "--comments", "a.exe"}, Pair},
      {"def-ec", {"def", "--view", "ec", "a.exe"}, Pair32},
      {"unmangle", {"unmangle", "--full", "?f@@YAXAEAY03$$CBD@Z", "_Z3fooi"}, Pair},
      {"forwarders-def", {"def", "a.exe"}, Forwarders},
      {"forwarders-deps", {"deps", "--json", "a.exe"}, Forwarders},
      {"forwarders-diff", {"diff", "--json", "a.exe", "FUZZLIB.DLL"}, Forwarders},
      {"bad-usage", {"deps", "--dll-path", "nothere.dll", "--format=csv", "--json"}, Pair},
  };
  for (const auto& Line : Lines) {
    // For "deps" the seed starts 2, 2, 35: two words, then the places of "deps" and "a.exe" in the
    // table. The files follow at once, where the target stops reading words. Seeds made before a
    // change in the table's order would spell other commands, so they have to be written again.
    std::vector<std::uint8_t> Seed = lintwell::fuzz::CommandWordBytes(Line.Words);
    Seed.insert(Seed.end(), Line.Files.begin(), Line.Files.end());
    Write(Root / "commands" / Line.Name, Seed);
  }
  return 0;
}
