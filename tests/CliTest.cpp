#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "lintwell/Version.h"
#include "reader/PeExports.h"
#include "reader/PeImage.h"
#include "tests/support/CliRun.h"
#include "tests/support/ExportModel.h"
#include "tests/support/HostileImages.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/PlantedChanges.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

namespace {

namespace fs = std::filesystem;
using lintwell::testing::TImportFunction;
using lintwell::testing::TPeBuilder;
using lintwell::testing::TPeKind;
using nlohmann::json;

using TRun = lintwell::testing::TCliRun;
using lintwell::testing::Quoted;
using lintwell::testing::ReadAll;
using lintwell::testing::RunCli;

// The lines of a --json-lines output, each parsed.
std::vector<json> JsonLines(const std::string& Out) {
  std::vector<json> Lines;
  std::istringstream In(Out);
  // A line that is not valid JSON, an empty one included, makes parse throw, which fails the
  // calling test.
  for (std::string Line; std::getline(In, Line);) Lines.push_back(json::parse(Line));
  return Lines;
}

// Checks Text, a JSON document or JSON lines as Form says, against the schema in docs/.
void ExpectValid(const std::string& Text, const std::string& Form) {
  const fs::path File =
      fs::temp_directory_path() / ("lintwell-cli-test-json-" + std::to_string(::getpid()));
  // The stream is a temporary that is flushed and closed at the end of this statement, so the
  // checker started below finds the whole text in the file.
  std::ofstream(File, std::ios::binary) << Text;
  // The checker's error output is merged into its standard output, so that Report holds everything
  // it said and can serve as the failure message.
  const std::string Command = std::string("/usr/bin/python3 '") + LINTWELL_JSON_CHECK +
                              "' validate '" + LINTWELL_JSON_SCHEMA + "' " + Form + " '" +
                              File.string() + "' 2>&1";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  // A failure here leaves only this helper; the calling test goes on with its next statement.
  ASSERT_NE(Pipe, nullptr);
  std::string Report;
  std::array<char, 4096> Buffer{};
  std::size_t Got = 0;
  while ((Got = std::fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0) {
    Report.append(Buffer.data(), Got);
  }
  // The raw wait status is 0 only for a normal exit with code 0, so it needs no decoding here.
  EXPECT_EQ(::pclose(Pipe), 0) << Report;
  fs::remove(File);
}

// Runs as an unprivileged user when the tests run as root (who may read every file), so that
// "permission denied" can be seen; empty when that is not possible.
std::optional<std::string> UnprivilegedPrefix() {
  // There are three results to tell apart: an empty string means the tests already run without
  // root's rights and need no prefix, a command means it must be put before the program, and no
  // value means the rights cannot be dropped here.
  if (::geteuid() != 0) return std::string();
  // Clearing the supplementary groups matters too: a group kept from root could still open the
  // files that the tests lock.
  const std::string Prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // A trial run shows both that setpriv works here and that the other user may reach and start the
  // program. Without it, a test would take a failed start for the failure it looks for.
  if (RunCli("--version", Prefix).ExitCode != 0) return std::nullopt;
  return Prefix;
}

const fs::path kExports32 = lintwell::testing::FixtureDirectory() / "exports32.dll";
const fs::path kExports64 = lintwell::testing::FixtureDirectory() / "exports64.dll";
const fs::path kImporter64 = lintwell::testing::FixtureDirectory() / "win64" / "importer.exe";
const fs::path kImporter32 = lintwell::testing::FixtureDirectory() / "win32" / "importer.exe";
// A library of the installed MinGW toolchain, not a fixture. It serves the tests that need a real
// image with a long listing.
const fs::path kLibStdCxx = "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll";

// An image with one of each thing the JSON tells apart: code, data, a gap, a forwarder, an
// unnamed slot, names in both mangling schemes and names holding control characters; imports
// by name, by an ordinal no library names, by ordinal 0 and through an unreadable name entry,
// a delay-loaded one, and a library whose name holds a line break.
std::vector<std::uint8_t> InterfaceImage(TPeKind Kind) {
  TPeBuilder Builder(Kind);
  const int Code = Builder.AddSection(".text", 0x1000);
  // The flag marks the section as code. The exports from 0x1000 to 0x1060 point into it and are
  // functions, while the one at 0x2000 points into .data, which is not marked, and is reported as
  // a variable.
  Builder.SetCharacteristics(Code, lintwell::testing::kCodeSection);
  // 0x80 bytes reach past 0x1060, the highest code address exported below, so every exported
  // function has a byte behind it.
  Builder.Append(Code, std::vector<std::uint8_t>(0x80, 0xC3));
  const int Data = Builder.AddSection(".data", 0x2000);
  Builder.Append(Data, std::vector<std::uint8_t>(0x10, 0));
  // The leading 1 is the ordinal base, so slot 0 has ordinal 1 and the gap in slot 4 has ordinal
  // 5. Names refer to slots and stand in byte order, and a name's position is its hint: "Plain" is
  // the sixth name, so it has hint 5 and, through slot 0, ordinal 1. Slot 9 has no name. The last
  // name is written as two literals because "\x07" followed by "De" would be read as one longer
  // hex escape.
  const lintwell::testing::TExportLayout Layout{1,
                                                {{0x1000},
                                                 {0x1010},
                                                 {0x1020},
                                                 {0x2000},
                                                 {0},
                                                 {0, "KERNEL32.Sleep"},
                                                 {0x1030},
                                                 {0x1040},
                                                 {0x1050},
                                                 {0x1060}},
                                                {{"?Foo@Bar@@QAEXXZ", 1},
                                                 {"@Unit@Proc$qqrv", 2},
                                                 {"Counter", 3},
                                                 {"Line\nBreak", 6},
                                                 {"Next\xC2\x85Line", 8},
                                                 {"Plain", 0},
                                                 {"Sleepy", 5},
                                                 {"Tab\tBell\x07"
                                                  "Del\x7F",
                                                  7}}};
  lintwell::testing::AddExports(Builder, Builder.AddSection(".edata", 0x3000), Layout);
  // The flag that marks an import by ordinal is the top bit of a thunk, bit 31 in PE32 and bit 63
  // in PE32+, so the thunk builders below must know the width.
  const bool Wide = Kind == TPeKind::Pe32Plus;
  const int Imports = Builder.AddSection(".idata", 0x4000);
  // The raw thunk 0x7FFF0000 has its top bit clear at either width, so it counts as the address of
  // a name entry, and that address lies far beyond the sections built here.
  lintwell::testing::AddImports(
      Builder, Imports,
      {{"KERNEL32.dll", {TImportFunction::ByName("ExitProcess", 5)}},
       {"NoSuchLib.dll",
        {TImportFunction::ByOrdinal(3, Wide), TImportFunction::ByOrdinal(0, Wide),
         TImportFunction::Raw(0x7FFF0000)}},
       {"Odd\nLib.dll", {TImportFunction::ByName("Func", 1)}}});
  lintwell::testing::AddDelayImports(Builder, Builder.AddSection(".didat", 0x5000),
                                     {{"Delayed.dll", {TImportFunction::ByName("LateOne", 2)}}});
  return Builder.Build();
}

TEST(CliTest, ListsWhatTheViewerShowsWithOptionsAndCount) {
  const TRun Run = RunCli("exports --count " + Quoted(kExports32));
  EXPECT_EQ(Run.ExitCode, 0);
  // The three empty lines are exports without a name, which sort before all names. Together with
  // the five named ones they make the 8 of the last line.
  EXPECT_EQ(Run.Out,
            "\n\n\nAlpha\nBeta\nMessageBoxA\nMessageBoxW\nSleepy (Forward --> KERNEL32.Sleep)\n"
            "[8] Exported Functions\n");
  // The option takes away the forwarder text, not the entry: Sleepy is still listed. Without
  // --count the closing line is missing too.
  EXPECT_EQ(RunCli("exports --no-forwarders " + Quoted(kExports32)).Out,
            "\n\n\nAlpha\nBeta\nMessageBoxA\nMessageBoxW\nSleepy\n");
  // The importer refers to some functions by ordinal. Alpha and Beta can be shown by name because
  // the program finds OrdLib beside the importer and reads its exports.
  const TRun Imports = RunCli("imports " + Quoted(kImporter64));
  EXPECT_EQ(Imports.ExitCode, 0);
  // Sorted by function name in code-unit order: upper case before lower case.
  EXPECT_EQ(Imports.Out.rfind("ordlib.dll-->Alpha\nordlib.dll-->Beta\n", 0), 0u) << Imports.Out;
  // The line breaks on both sides make this match a whole line, so a longer name that merely
  // contains MessageBoxA would not do.
  EXPECT_NE(Imports.Out.find("\nordlib.dll-->MessageBoxA\n"), std::string::npos);
  EXPECT_NE(Imports.Out.find("\nkernel32.dll-->"), std::string::npos);
}

TEST(CliTest, BatchGoesOnPastBadFilesAndExitsWithOne) {
  // 100 bytes are more than the 64 of a DOS header, so the file is not merely too short: what it
  // lacks is the "MZ" at its start.
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  const TRun Run = RunCli("exports --no-unmangle " + Quoted(Text.Path()) + " /nonexistent/x.dll " +
                          Quoted(kExports32));
  EXPECT_EQ(Run.ExitCode, 1);
  // Failures are reported in the order of the arguments, one line each, and comparing the whole
  // text also shows that the good file adds nothing to standard error.
  EXPECT_EQ(Run.Err, "lintwell-cli: " + Text.Path().string() +
                         ": not a PE image\nlintwell-cli: /nonexistent/x.dll: not found\n");
  EXPECT_NE(Run.Out.find("==> " + kExports32.string() + " <==\n\n\n\nAlpha\n"), std::string::npos);

  // The JSON forms hold every file, the bad ones with their reason, and pass the schema.
  const std::string Files =
      Quoted(Text.Path()) + " /nonexistent/x.dll " + Quoted(kExports32) + " " + Quoted(kImporter32);
  for (const char* Mode : {"exports", "imports"}) {
    const TRun Document = RunCli(std::string(Mode) + " --json " + Files);
    EXPECT_EQ(Document.ExitCode, 1);
    const json Doc = json::parse(Document.Out);
    // Files that failed keep their place in the array, so positions follow the arguments. The size
    // must be asserted first, because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(Doc["files"].size(), 4u);
    EXPECT_EQ(Doc["files"][0]["status"], "notPE");
    EXPECT_EQ(Doc["files"][0]["error"], "not a PE image");
    EXPECT_EQ(Doc["files"][1]["status"], "notFound");
    EXPECT_EQ(Doc["files"][2]["listed"], true);
    ExpectValid(Document.Out, "document");
    const TRun Lines = RunCli(std::string(Mode) + " --json-lines " + Files);
    EXPECT_EQ(Lines.ExitCode, 1);
    ExpectValid(Lines.Out, "lines");
  }
}

TEST(CliTest, JsonDescribesEveryFileAndEntry) {
  const TRun Run = RunCli("exports --json " + Quoted(kExports32) + " /nonexistent/x.dll");
  EXPECT_EQ(Run.ExitCode, 1);
  const json Doc = json::parse(Run.Out);
  EXPECT_EQ(Doc["mode"], "exports");
  ASSERT_EQ(Doc["files"].size(), 2u);
  const json& Dll = Doc["files"][0];
  EXPECT_EQ(Dll["status"], "ok");
  EXPECT_EQ(Dll["target"], "win32");
  EXPECT_EQ(Dll["listed"], true);
  EXPECT_EQ(Dll["count"], 8);
  // The last of eight entries, since the listing is sorted by name. It has ordinal 9, which shows
  // that positions in the listing and ordinals are separate numberings.
  const json& Sleepy = Dll["entries"][7];
  EXPECT_EQ(Sleepy["name"], "Sleepy");
  EXPECT_EQ(Sleepy["text"], "Sleepy (Forward --> KERNEL32.Sleep)");
  EXPECT_EQ(Sleepy["ordinal"], 9);
  EXPECT_EQ(Sleepy["forwarder"], "KERNEL32.Sleep");
  // The 32-bit listing leaves its exported data out: the JSON says what and why.
  ASSERT_EQ(Dll["unlisted"].size(), 1u);
  // This is why the 32-bit listing counts 8 and the 64-bit one below counts 9: the exported data
  // is moved to "unlisted" here and stays among the entries there.
  EXPECT_EQ(Dll["unlisted"][0]["name"], "Counter");
  EXPECT_EQ(Dll["unlisted"][0]["variable"], true);
  EXPECT_EQ(Dll["unlisted"][0]["reason"], "data");
  EXPECT_EQ(Doc["files"][1]["listed"], false);
  EXPECT_EQ(Doc["files"][1]["error"], "not found");
  ExpectValid(Run.Out, "document");

  // A 64-bit listing keeps its exported data and flags it; RVAs are the export table's.
  const auto Image = lintwell::reader::CreatePeImageForFile(
      lintwell::testing::PathText(lintwell::testing::FixtureDirectory() / "exports64.dll"));
  // The list belongs to Image, which therefore has to live as long as the loop below uses it.
  // Reading the same file through the reader library gives values to compare the program's JSON
  // with.
  const lintwell::reader::TPeExportFuncList& List = Image->ExportList();
  // A copy, not a reference: the parsed document is a temporary that ends with this statement.
  const json Dll64 = json::parse(RunCli("exports --json " + Quoted(kExports64)).Out)["files"][0];
  ASSERT_EQ(Dll64["count"], 9);
  EXPECT_EQ(Dll64["unlisted"], json::array());
  for (const json& Entry : Dll64["entries"]) {
    // Entries are looked up by ordinal because several of them have no name, while an ordinal
    // belongs to a single slot.
    const auto* Item = List.GetItemFromOrdinal(Entry["ordinal"].get<std::uint32_t>());
    ASSERT_NE(Item, nullptr);
    // A gap (a slot that holds 0) has no address.
    EXPECT_EQ(Entry["rva"], Item->Address() == 0 ? json() : json(Item->Address()));
    EXPECT_EQ(Entry["variable"], Entry["name"] == "Counter") << Entry;
  }

  const TRun Imports = RunCli("imports --json " + Quoted(kImporter64));
  const json Importer = json::parse(Imports.Out)["files"][0];
  // Alpha comes first because the listing is sorted by function name.
  const json& Alpha = Importer["entries"][0];
  EXPECT_EQ(Alpha["library"], "OrdLib.dll");  // as the file writes it
  EXPECT_EQ(Alpha["kind"], "import");
  EXPECT_EQ(Alpha["ordinal"], 1);
  // A hint belongs to an import by name. Alpha is imported by ordinal, so the hint is null,
  // although a name was found for it in the library.
  EXPECT_EQ(Alpha["hint"], nullptr);
  EXPECT_EQ(Alpha["nameFromLibrary"], true);
  // Ordinals 3 and 12 name nothing in OrdLib: left out of the listing, and reported.
  ASSERT_EQ(Importer["unlisted"].size(), 2u);
  // Compared as a whole object, so a missing field or an extra one fails as well, not just a wrong
  // value.
  EXPECT_EQ(Importer["unlisted"][0],
            json::parse(R"({"name": null, "text": null, "library": "OrdLib.dll", "kind": "import",
                            "ordinal": 3, "hint": null, "nameFromLibrary": false,
                            "mangling": null, "reason": "unnamedOrdinal"})"));
  ExpectValid(Imports.Out, "document");
}

// Every field of every entry of the made image, per width: plain words, null for what is
// absent, library names as stored, the mangling scheme, and what the listing leaves out.
TEST(CliTest, JsonFieldsOfEachKindOfEntry) {
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    const lintwell::testing::TTempFile File(InterfaceImage(Kind));
    const bool Wide = Kind == TPeKind::Pe32Plus;
    SCOPED_TRACE(Wide ? "PE32+" : "PE32");
    const TRun Exports = RunCli("exports --json " + Quoted(File.Path()));
    ASSERT_EQ(Exports.ExitCode, 0) << Exports.Err;
    ExpectValid(Exports.Out, "document");
    const json Exported = json::parse(Exports.Out)["files"][0];
    EXPECT_EQ(Exported["target"], Wide ? "win64" : "win32");
    // By ordinal: the entry as the JSON must give it.
    const std::map<int, json> ExpectedExports = {
        {1, json::parse(R"({"name": "Plain", "text": "Plain", "ordinal": 1, "hint": 5,
                "rva": 4096, "forwarder": null, "variable": false, "mangling": null})")},
        {2, json::parse(R"({"name": "?Foo@Bar@@QAEXXZ", "text": "Bar::Foo", "ordinal": 2,
                "hint": 0, "rva": 4112, "forwarder": null, "variable": false,
                "mangling": "microsoft"})")},
        {3, json::parse(R"({"name": "@Unit@Proc$qqrv", "text": "Unit.Proc", "ordinal": 3,
                "hint": 1, "rva": 4128, "forwarder": null, "variable": false,
                "mangling": "borland"})")},
        {4, json::parse(R"({"name": "Counter", "text": "Counter", "ordinal": 4, "hint": 2,
                "rva": 8192, "forwarder": null, "variable": true, "mangling": null})")},
        {5, json::parse(R"({"name": "", "text": "", "ordinal": 5, "hint": null, "rva": null,
                "forwarder": null, "variable": false, "mangling": null})")},
        {7, json::parse(R"({"name": "Line\nBreak", "text": "Line\nBreak", "ordinal": 7,
                "hint": 3, "rva": 4144, "forwarder": null, "variable": false,
                "mangling": null})")},
        {10, json::parse(R"({"name": "", "text": "", "ordinal": 10, "hint": null,
                "rva": 4192, "forwarder": null, "variable": false, "mangling": null})")}};
    std::map<int, json> Got;
    for (const json& Entry : Exported["entries"]) Got[Entry["ordinal"].get<int>()] = Entry;
    for (json Entry : Exported["unlisted"]) {
      EXPECT_EQ(Entry["reason"], "data");
      Entry.erase("reason");
      Got[Entry["ordinal"].get<int>()] = Entry;
    }
    for (const auto& [Ordinal, Entry] : ExpectedExports) {
      EXPECT_EQ(Got[Ordinal], Entry) << "ordinal " << Ordinal;
    }
    EXPECT_EQ(Got[6]["forwarder"], "KERNEL32.Sleep");
    EXPECT_EQ(Got[6]["variable"], false);
    // A 32-bit listing leaves its data out; a 64-bit one lists it.
    EXPECT_EQ(Exported["unlisted"].size(), Wide ? 0u : 1u);
    EXPECT_EQ(Exported["count"], Wide ? 10 : 9);

    const TRun Imports = RunCli("imports --json " + Quoted(File.Path()));
    ASSERT_EQ(Imports.ExitCode, 0) << Imports.Err;
    ExpectValid(Imports.Out, "document");
    const json Imported = json::parse(Imports.Out)["files"][0];
    std::map<std::string, json> Listed;
    for (const json& Entry : Imported["entries"]) Listed[Entry["name"]] = Entry;
    EXPECT_EQ(Listed.size(), 3u);
    EXPECT_EQ(Listed["ExitProcess"],
              json::parse(R"({"name": "ExitProcess", "text": "kernel32.dll-->ExitProcess",
                  "library": "KERNEL32.dll", "kind": "import", "ordinal": null, "hint": 5,
                  "nameFromLibrary": false, "mangling": null})"));
    EXPECT_EQ(Listed["LateOne"]["kind"], "delay");
    EXPECT_EQ(Listed["LateOne"]["library"], "Delayed.dll");
    EXPECT_EQ(Listed["Func"]["library"], "Odd\nLib.dll");
    // In the listing's order: by name (all empty), library, then ordinal. The ordinal flag with
    // ordinal 0 is an import of ordinal 0.
    const json Unnamed = json::parse(R"([
        {"name": null, "text": null, "library": "NoSuchLib.dll", "kind": "import", "ordinal": 0,
         "hint": null, "nameFromLibrary": false, "mangling": null, "reason": "unnamedOrdinal"},
        {"name": "", "text": null, "library": "NoSuchLib.dll", "kind": "import", "ordinal": null,
         "hint": null, "nameFromLibrary": false, "mangling": null, "reason": "noName"},
        {"name": null, "text": null, "library": "NoSuchLib.dll", "kind": "import", "ordinal": 3,
         "hint": null, "nameFromLibrary": false, "mangling": null, "reason": "unnamedOrdinal"}])");
    EXPECT_EQ(Imported["unlisted"], Unnamed);
  }
}

// One line is one entry: control characters in names are escaped in text, kept in JSON.
TEST(CliTest, TextEscapesControlCharactersInNames) {
  const lintwell::testing::TTempFile File(InterfaceImage(TPeKind::Pe32));
  const TRun Exports = RunCli("exports --count " + Quoted(File.Path()));
  EXPECT_EQ(Exports.ExitCode, 0);
  std::vector<std::string> Lines;
  std::istringstream In(Exports.Out);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  ASSERT_EQ(Lines.size(), 10u) << Exports.Out;
  EXPECT_EQ(Lines.back(), "[9] Exported Functions");
  for (const char* Escaped :
       {"Line\\x0ABreak", "Tab\\x09Bell\\x07Del\\x7F", "Next\\x85Line", "Bar::Foo", "Plain"}) {
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), Escaped), 1) << Escaped << "\n" << Exports.Out;
  }
  const TRun Imports = RunCli("imports " + Quoted(File.Path()));
  EXPECT_NE(Imports.Out.find("\nodd\\x0Alib.dll-->Func\n"), std::string::npos) << Imports.Out;
  EXPECT_EQ(RunCli("unmangle 'a\tb'").Out, "none\ta\\x09b\n");
}

TEST(CliTest, JsonLinesGiveOneFilePerLineAsTheDocumentDoes) {
  const std::string Files =
      Quoted(kExports32) + " /nonexistent/x.dll " + Quoted(kImporter64) + " " + Quoted(kLibStdCxx);
  for (const char* Mode : {"exports", "imports"}) {
    const TRun Lines = RunCli(std::string(Mode) + " --json-lines " + Files);
    EXPECT_EQ(Lines.ExitCode, 1);
    ExpectValid(Lines.Out, "lines");
    const json Doc = json::parse(RunCli(std::string(Mode) + " --json " + Files).Out);
    const std::vector<json> Parsed = JsonLines(Lines.Out);
    ASSERT_EQ(Parsed.size(), Doc["files"].size());
    for (std::size_t I = 0; I < Parsed.size(); ++I) {
      json Expected = {{"mode", Mode}};
      Expected.update(Doc["files"][I]);
      EXPECT_EQ(Parsed[I], Expected) << I;
    }
  }
  EXPECT_EQ(RunCli("exports --json --json-lines " + Quoted(kExports32)).ExitCode, 64);
}

// A reader of JSON lines gets each file's line while the next one is still being read: here
// the next is standard input, which stays open until the first line has arrived.
TEST(CliTest, JsonLinesComeOutAsEachFileIsDone) {
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  const fs::path Fifo = Dir / "input";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // The shell opens the pipe file as standard input before it starts the program, and that open
  // waits until a writer comes.
  const std::string Command = std::string("'") + LINTWELL_CLI + "' exports --json-lines " +
                              Quoted(kExports32) + " - < " + Quoted(Fifo) + " 2>/dev/null";
  FILE* Pipe = ::popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  // Opening for writing waits in turn for the shell's reading end, so the command has to be
  // started first; in the other order this call would never return. While Writer is open, the
  // program sees no end of its standard input.
  const int Writer = ::open(Fifo.c_str(), O_WRONLY);
  pollfd Ready{::fileno(Pipe), POLLIN, 0};
  // Waits at most 30 seconds. A program that held its output back until the end would wait for
  // input while the test waited for output, and the limit turns that into a failure instead of a
  // hang.
  const bool FirstLineCame = ::poll(&Ready, 1, 30000) == 1;
  std::string First;
  std::array<char, 65536> Buffer{};
  // fgets stops at a line break or when the buffer is full, so a line longer than the buffer is
  // put together from several reads.
  while (FirstLineCame && First.find('\n') == std::string::npos &&
         std::fgets(Buffer.data(), Buffer.size(), Pipe) != nullptr) {
    First += Buffer.data();
  }
  ::close(Writer);  // standard input ends: an empty image
  // With the input closed the program can finish, and what is left in the pipe is the line for
  // standard input.
  std::string Rest;
  while (std::fgets(Buffer.data(), Buffer.size(), Pipe) != nullptr) Rest += Buffer.data();
  const int Status = ::pclose(Pipe);
  fs::remove_all(Dir);
  // Checked only now, after the writer is closed, the command has ended and the folder is gone,
  // because a failed assertion leaves the test at once.
  ASSERT_TRUE(FirstLineCame);
  EXPECT_EQ(json::parse(First)["path"], kExports32.string());
  EXPECT_EQ(json::parse(Rest)["path"], "-");
  EXPECT_EQ(json::parse(Rest)["error"], "not a PE image");
  // The first file was listed without trouble; the 1 comes from the empty standard input.
  EXPECT_EQ(WEXITSTATUS(Status), 1);
}

TEST(CliTest, FileNamesAreBytes) {
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  // Latin-1 "café": not UTF-8. And a folder of such a name, walked.
  const fs::path Latin1 = Dir / "caf\xE9.dll";
  fs::copy_file(kExports32, Latin1);
  fs::create_directories(Dir / "d\xFF");
  fs::copy_file(kExports64, Dir / "d\xFF" / "x\x80.dll");
  // Two files are given, so each listing has a header line, and the header must show the path with
  // its bytes unchanged.
  const TRun Text = RunCli("exports " + Quoted(Latin1) + " " + Quoted(kExports64));
  EXPECT_EQ(Text.ExitCode, 0) << Text.Err;
  EXPECT_EQ(Text.Out.rfind("==> " + Latin1.string() + " <==\n\n\n\nAlpha\n", 0), 0u);

  for (const char* Form : {"--json", "--json-lines"}) {
    // The same file is named directly and met again in the folder walk. It is listed both times,
    // which is why three results are expected and the first two are equal.
    const TRun Run =
        RunCli(std::string("exports ") + Form + " " + Quoted(Latin1) + " -r " + Quoted(Dir));
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    // Form is a plain character pointer. Making a string of the literal compares the text, where
    // comparing two pointers would compare addresses.
    ExpectValid(Run.Out, Form == std::string("--json") ? "document" : "lines");
    const std::vector<json> Files = Form == std::string("--json")
                                        ? json::parse(Run.Out)["files"].get<std::vector<json>>()
                                        : JsonLines(Run.Out);
    ASSERT_EQ(Files.size(), 3u);
    // Each byte that is not UTF-8 becomes U+FFFD.
    EXPECT_EQ(Files[0]["path"], (Dir / "caf\xEF\xBF\xBD.dll").string());
    EXPECT_EQ(Files[1]["path"], (Dir / "caf\xEF\xBF\xBD.dll").string());
    EXPECT_EQ(Files[2]["path"], (Dir / "d\xEF\xBF\xBD" / "x\xEF\xBF\xBD.dll").string());
    // Nine entries are what exports64.dll has, so the file was opened under its real bytes even
    // though its path is shown with replacement characters.
    EXPECT_EQ(Files[2]["count"], 9);
  }

  // The saved list is named after the file, bytes and all.
  const fs::path Saved = fs::path(LINTWELL_CLI).parent_path() / "Logs" / "CAF\xE9.DLL-EXPORTS.LOG";
  // Removes what an earlier run may have left, so that finding the file afterwards proves that
  // this run wrote it. The expected name has its ASCII letters in upper case and the byte E9
  // unchanged.
  fs::remove(Saved);
  EXPECT_EQ(RunCli("exports --save " + Quoted(Latin1)).ExitCode, 0);
  EXPECT_TRUE(fs::exists(Saved));
  fs::remove(Saved);
  fs::remove_all(Dir);
}

TEST(CliTest, OutputThatCannotBeWrittenFails) {
  struct TCase {
    std::string Arguments;
    std::string Why;
  };
  const std::string Dll = Quoted(kExports32);
  // On Linux, /dev/full refuses each write for lack of space, and ">&-" starts the program with
  // its standard output closed. These give two different system errors, and the cases also cover
  // the text, JSON, JSON lines and unmangle outputs.
  const TCase Cases[] = {
      {"exports " + Dll + " >/dev/full", "No space left on device"},
      {"exports --json " + Dll + " >/dev/full", "No space left on device"},
      {"imports --json-lines " + Dll + " >/dev/full", "No space left on device"},
      {"unmangle '?Foo@Bar@@QAEXXZ' >/dev/full", "No space left on device"},
      {"exports " + Dll + " >&-", "Bad file descriptor"},
  };
  for (const TCase& Case : Cases) {
    const TRun Run = RunCli(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, 1) << Case.Arguments;
    // An exact comparison: one message for the whole run, with the system's reason in it and
    // nothing else.
    EXPECT_EQ(Run.Err, "lintwell-cli: cannot write the listing: " + Case.Why + "\n")
        << Case.Arguments;
  }
}

// A reader that stops early ends the run without a word; the listing's own status stays.
TEST(CliTest, ReaderThatStopsEarlyEndsTheRunQuietly) {
  struct TCase {
    std::string Arguments;
    int Exit;
    std::string Err;
  };
  // The same large library three times, so that output is still to come when the reader has taken
  // its 100 bytes and gone.
  const std::string Big = Quoted(kLibStdCxx) + " " + Quoted(kLibStdCxx) + " " + Quoted(kLibStdCxx);
  const TCase Cases[] = {
      {"exports " + Big, 0, ""},
      {"exports --json " + Big, 0, ""},
      {"imports --json-lines " + Big, 0, ""},
      {"exports /nonexistent/x.dll " + Big, 1, "lintwell-cli: /nonexistent/x.dll: not found\n"},
  };
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  for (const TCase& Case : Cases) {
    // The braces let "echo $?" record the program's own exit code, since the status of the
    // pipeline is that of "head". Only the program's standard output goes into the pipe; its
    // messages and its status go to files.
    const std::string Command = "{ '" + std::string(LINTWELL_CLI) + "' " + Case.Arguments + " 2>" +
                                Quoted(Dir / "err") + "; echo $? >" + Quoted(Dir / "status") +
                                "; } | head -c 100 >/dev/null";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    // A program ended by the broken pipe signal would leave 128 + 13 = 141 here. The last case
    // expects 1 because the missing file comes before the output is cut off.
    EXPECT_EQ(ReadAll(Dir / "status"), std::to_string(Case.Exit) + "\n") << Case.Arguments;
    EXPECT_EQ(ReadAll(Dir / "err"), Case.Err) << Case.Arguments;
  }
  fs::remove_all(Dir);
}

TEST(CliTest, MessagesSayWhatIsWrong) {
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  lintwell::testing::WriteFile(Dir / "notes.txt", std::vector<std::uint8_t>(100, 'x'));
  lintwell::testing::WriteFile(Dir / "empty.dll", {});
  std::vector<std::uint8_t> Arm = InterfaceImage(TPeKind::Pe32);
  lintwell::testing::PatchU16(Arm, TPeBuilder::kNtOffset + 4, 0x0200);
  lintwell::testing::WriteFile(Dir / "itanium.dll", Arm);
  TPeBuilder Builder(TPeKind::Pe32);
  const auto Tables = lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"),
                                                    {1, {{0x2000}}, {{"A", 0}}});
  std::vector<std::uint8_t> Broken = Builder.Build();
  lintwell::testing::PatchU32(Broken, Builder.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  lintwell::testing::WriteFile(Dir / "broken.dll", Broken);
  ASSERT_EQ(::mkfifo((Dir / "fifo.dll").c_str(), 0600), 0);
  struct TCase {
    fs::path File;
    std::string Why;
    std::string Status;
    // What the message on standard error adds to the JSON's error.
    std::string Hint = "";
  };
  const TCase Cases[] = {
      {Dir, "is a folder", "error", " (-r lists the PE files under it)"},
      {Dir / "gone.dll", "not found", "notFound"},
      {Dir / "gone" / "x.dll", "not found", "notFound"},
      {Dir / "notes.txt", "not a PE image", "notPE"},
      {Dir / "empty.dll", "not a PE image", "notPE"},
      {Dir / "itanium.dll", "unsupported machine 0x0200 (Itanium)", "notSupported"},
      {Dir / "broken.dll", "The export name table does not fit in the file", "ok"},
      {Dir / "fifo.dll", "not a regular file", "error"},
      {"/dev/null", "not a regular file", "error"},
  };
  for (const TCase& Case : Cases) {
    const TRun Run = RunCli("exports " + Quoted(Case.File));
    EXPECT_EQ(Run.ExitCode, 1) << Case.File;
    EXPECT_EQ(Run.Err, "lintwell-cli: " + Case.File.string() + ": " + Case.Why + Case.Hint + "\n");
    const TRun Json = RunCli("exports --json " + Quoted(Case.File));
    const json File = json::parse(Json.Out)["files"][0];
    EXPECT_EQ(File["status"], Case.Status) << Case.File;
    EXPECT_EQ(File["listed"], false) << Case.File;
    EXPECT_EQ(File["error"], Case.Why) << Case.File;
    ExpectValid(Json.Out, "document");
  }

  // What only another user meets: a file and a folder that may not be read.
  if (const std::optional<std::string> Prefix = UnprivilegedPrefix()) {
    fs::copy_file(kExports32, Dir / "locked.dll");
    fs::permissions(Dir / "locked.dll", fs::perms::none);
    fs::create_directories(Dir / "tree" / "locked");
    fs::copy_file(kExports32, Dir / "tree" / "a.dll");
    fs::permissions(Dir / "tree" / "locked", fs::perms::none);
    const TRun File = RunCli("exports " + Quoted(Dir / "locked.dll"), *Prefix);
    EXPECT_EQ(File.ExitCode, 1);
    EXPECT_EQ(File.Err, "lintwell-cli: " + (Dir / "locked.dll").string() + ": permission denied\n");
    const TRun Tree = RunCli("exports -r " + Quoted(Dir / "tree"), *Prefix);
    EXPECT_EQ(Tree.ExitCode, 1);
    EXPECT_EQ(Tree.Err,
              "lintwell-cli: " + (Dir / "tree" / "locked").string() + ": permission denied\n");
    EXPECT_NE(Tree.Out.find("==> " + (Dir / "tree" / "a.dll").string() + " <==\n\n\n\nAlpha\n"),
              std::string::npos);
    fs::permissions(Dir / "tree" / "locked", fs::perms::owner_all);
  }
  fs::remove_all(Dir);
}

TEST(CliTest, UnknownCommandNamesTheNearest) {
  struct TCase {
    std::string Given;
    std::string Said;
  };
  const TCase Cases[] = {
      {"export", "; did you mean \"exports\"?"},
      {"import", "; did you mean \"imports\"?"},
      {"Exports", "; did you mean \"exports\"?"},
      {"unmangel", "; did you mean \"unmangle\"?"},
      {"dep", "; did you mean \"deps\"?"},
      {"list", "; the commands are exports, imports, deps, bundle, unmangle, diff and def"},
  };
  for (const TCase& Case : Cases) {
    const TRun Run = RunCli(Case.Given + " x.dll");
    EXPECT_EQ(Run.ExitCode, 64);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "lintwell-cli: unknown command \"" + Case.Given + "\"" + Case.Said +
                           "\nRun with --help for more information.\n");
  }
}

// "deps": one file as a tree, several as flat lists under headers, --missing for scripts; the
// exit status says whether everything resolves (0), something does not (2), or a file could
// not be read (1, which wins).
TEST(CliTest, DepsTellsWhatWouldNotLoad) {
  const fs::path Deps = lintwell::testing::FixtureDirectory() / "deps";
  const std::string Cycle = (Deps / "cycle.exe").string();
  const std::string Mutual = (Deps / "mutual.exe").string();
  const std::string Miss =
      "cyc_a.dll!CycleF: forwarder broken (cyc_b.CycleG -> cyc_a.CycleF -> "
      "cyc_b.CycleG: the forwarders loop)";
  const TRun Tree = RunCli("deps " + Quoted(Cycle));
  EXPECT_EQ(Tree.ExitCode, 2);
  EXPECT_EQ(Tree.Err, "");
  // The first line names the system that answered.
  const std::string Against =
      "Checked against: Wine 8.0 system DLLs in "
      "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows (64-bit) and "
      "/usr/lib/i386-linux-gnu/wine/i386-windows (32-bit)\n";
  EXPECT_EQ(Tree.Out.rfind(Against + Cycle + "\n", 0), 0u) << Tree.Out;
  EXPECT_NE(Tree.Out.find("\n  cyc_a.dll => " + (Deps / "cyc_a.dll").string() +
                          " (beside the program)\n    cyc_b.dll => " +
                          (Deps / "cyc_b.dll").string() + " (beside the program)\n"),
            std::string::npos)
      << Tree.Out;
  EXPECT_NE(Tree.Out.find("\n  KERNEL32.dll => "), std::string::npos) << Tree.Out;
  // The report ends with what the program needs from outside Windows: here its own DLLs.
  EXPECT_EQ(Tree.Out.substr(Tree.Out.find("Unresolved")),
            "Unresolved imports (1):\n  " + Cycle + "\n    " + Miss +
                "\nNeeded from outside Windows (2):\n  cyc_a.dll: the program's own, " +
                (Deps / "cyc_a.dll").string() + "\n  cyc_b.dll: the program's own, " +
                (Deps / "cyc_b.dll").string() + "\n");

  const TRun Several = RunCli("deps " + Quoted(Mutual) + " " + Quoted(Cycle));
  EXPECT_EQ(Several.ExitCode, 2);
  EXPECT_EQ(Several.Out.rfind(Against + "==> " + Mutual + " <==\n" + Mutual + "\n", 0), 0u)
      << Several.Out;
  EXPECT_NE(Several.Out.find("\nUnresolved imports: none\nNeeded from outside Windows (2):\n"),
            std::string::npos)
      << Several.Out;
  EXPECT_NE(Several.Out.find(" <==\n" + Cycle + "\n"), std::string::npos);
  // Several trees: each module in the order met, without indentation.
  EXPECT_NE(Several.Out.find("\nmut_b.dll => "), std::string::npos) << Several.Out;

  const TRun Missing = RunCli("deps --missing " + Quoted(Mutual) + " " + Quoted(Cycle));
  EXPECT_EQ(Missing.ExitCode, 2);
  EXPECT_EQ(Missing.Out, Cycle + ": " + Miss + "\n");
  EXPECT_EQ(RunCli("deps --missing " + Quoted(Mutual)).ExitCode, 0);

  const TRun Unreadable = RunCli("deps --missing " + Quoted(Cycle) + " nowhere.exe - </dev/null");
  EXPECT_EQ(Unreadable.ExitCode, 1);
  EXPECT_EQ(
      Unreadable.Err,
      "lintwell-cli: nowhere.exe: not found\nlintwell-cli: -: standard input has no folder to "
      "look for its DLLs in: name the file\n");

  // --dll-path folders come after the program's own folder, in the order given.
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  fs::create_directories(Dir / "one");
  fs::create_directories(Dir / "two");
  fs::copy_file(Deps / "cycle.exe", Dir / "cycle.exe");
  fs::copy_file(Deps / "mut_a.dll", Dir / "two" / "cyc_a.dll");
  fs::copy_file(Deps / "cyc_a.dll", Dir / "one" / "cyc_a.dll");
  fs::copy_file(Deps / "cyc_b.dll", Dir / "one" / "cyc_b.dll");
  const TRun Paths =
      RunCli("deps --json --dll-path " + Quoted((Dir / "one").string()) + " --dll-path " +
             Quoted((Dir / "two").string()) + " " + Quoted((Dir / "cycle.exe").string()));
  const json Document = json::parse(Paths.Out);
  bool Found = false;
  for (const json& Module : Document["files"][0]["modules"]) {
    if (Module["library"] != "cyc_a.dll") continue;
    Found = true;
    EXPECT_EQ(Module["path"], (Dir / "one" / "cyc_a.dll").string());
    EXPECT_EQ(Module["via"], "dllPath");
  }
  EXPECT_TRUE(Found) << Paths.Out;
  fs::remove_all(Dir);
}

// --system DIR: a folder laid out as a Windows installation (copies of Wine's DLLs in its
// system32 and SysWOW64, names in any case) answers for each width; a flat folder for both;
// given twice, the first is searched first. The report names the system that answered.
TEST(CliTest, DepsChecksAgainstTheSystemGiven) {
  const fs::path Wine64 = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";
  const fs::path Wine32 = "/usr/lib/i386-linux-gnu/wine/i386-windows";
  const fs::path Fixtures = lintwell::testing::FixtureDirectory();
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  const fs::path Windows = Dir / "Windows";
  fs::create_directories(Windows / "system32");
  fs::create_directories(Windows / "SysWOW64");
  for (const char* Name : {"kernel32.dll", "ntdll.dll", "kernelbase.dll", "msvcrt.dll",
                           "ucrtbase.dll", "apisetschema.dll"}) {
    fs::copy_file(Wine64 / Name, Windows / "system32" / Name);
    fs::copy_file(Wine32 / Name, Windows / "SysWOW64" / Name);
  }
  const std::string Apiset = (Fixtures / "deps" / "apiset.exe").string();
  const std::string Importer = (Fixtures / "win32" / "importer.exe").string();
  const TRun Tree = RunCli("deps --system " + Quoted(Windows.string()) + " " + Quoted(Apiset));
  EXPECT_EQ(Tree.ExitCode, 0) << Tree.Out << Tree.Err;
  EXPECT_EQ(
      Tree.Out.rfind("Checked against: Windows system DLLs in " + (Windows / "system32").string() +
                         " (64-bit) and " + (Windows / "SysWOW64").string() + " (32-bit)\n",
                     0),
      0u)
      << Tree.Out;
  EXPECT_NE(Tree.Out.find("api-ms-win-crt-runtime-l1-1-0.dll => " +
                          (Windows / "system32" / "ucrtbase.dll").string() +
                          " (API set, system folder, Universal CRT)\n"),
            std::string::npos)
      << Tree.Out;

  // A 32-bit program: SysWOW64. What the folder lacks is named as the system's lack.
  const json Document = json::parse(
      RunCli("deps --json --system " + Quoted(Windows.string()) + " " + Quoted(Importer)).Out);
  const json& File = Document["files"][0];
  EXPECT_EQ(File["system"],
            json::parse("{\"kind\": \"windows\", \"paths\": {\"win32\": [\"" +
                        (Windows / "SysWOW64").string() + "\"], \"win64\": [\"" +
                        (Windows / "system32").string() + "\"]}, \"version\": null}"));
  for (const json& Module : File["modules"]) {
    if (Module["library"] == "KERNEL32.dll") {
      EXPECT_EQ(Module["path"], (Windows / "SysWOW64" / "kernel32.dll").string());
      EXPECT_EQ(Module["kind"], "windows");
    }
  }
  fs::remove(Windows / "SysWOW64" / "msvcrt.dll");
  const TRun Lacking =
      RunCli("deps --missing --system " + Quoted(Windows.string()) + " " + Quoted(Importer));
  EXPECT_EQ(Lacking.ExitCode, 2);
  EXPECT_NE(Lacking.Out.find(": msvcrt.dll: library not found (Windows has no such DLL)\n"),
            std::string::npos)
      << Lacking.Out;

  // Flat folders, the first searched first: msvcrt.dll from the second, the rest from the first.
  const fs::path First = Dir / "first";
  const fs::path Second = Dir / "second";
  fs::create_directories(First);
  fs::create_directories(Second);
  for (const char* Name : {"kernel32.dll", "ntdll.dll", "kernelbase.dll"}) {
    fs::copy_file(Wine32 / Name, First / Name);
    fs::copy_file(Wine32 / Name, Second / Name);
  }
  fs::copy_file(Wine32 / "msvcrt.dll", Second / "msvcrt.dll");
  const json Flat =
      json::parse(RunCli("deps --json --system " + Quoted(First.string()) + " --system " +
                         Quoted(Second.string()) + " " + Quoted(Importer))
                      .Out);
  EXPECT_EQ(Flat["files"][0]["system"]["kind"], "folder");
  for (const json& Module : Flat["files"][0]["modules"]) {
    if (Module["library"] == "KERNEL32.dll") {
      EXPECT_EQ(Module["path"], (First / "kernel32.dll").string());
    }
    if (Module["library"] == "msvcrt.dll") {
      EXPECT_EQ(Module["path"], (Second / "msvcrt.dll").string());
    }
  }
  EXPECT_EQ(RunCli("deps --system nowhere-at-all " + Quoted(Importer)).ExitCode, 64);
  fs::remove_all(Dir);
}

// The number of times Part occurs in Text.
std::size_t Occurrences(const std::string& Text, const std::string& Part) {
  std::size_t Count = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) {
    ++Count;
  }
  return Count;
}

// No system folder serves ARM64 processes (Debian's Wine has none): an ARM64 program's report
// says so once, naming the libraries it therefore could not check (imported, reached through an
// API set or through a forwarder of its own DLL, delayed), and exits 2; none is a miss of its
// own. Text, --missing, JSON and a folder's reports alike.
TEST(CliTest, DepsSaysOnceWhatNoSystemFolderLetItCheck) {
  const fs::path Fixtures = lintwell::testing::FixtureDirectory();
  TPeBuilder Builder(TPeKind::Pe32Plus);
  Builder.Machine = 0xAA64;
  lintwell::testing::AddImports(
      Builder, Builder.AddSection(".idata", 0x1000),
      {{"USER32.dll", {TImportFunction::ByName("MessageBoxW")}},
       {"api-ms-win-crt-runtime-l1-1-0.dll", {TImportFunction::ByName("_initterm")}},
       // Its Sleepy forwards to KERNEL32.Sleep.
       {"armlib.dll", {TImportFunction::ByName("Sleepy")}}});
  lintwell::testing::AddDelayImports(Builder, Builder.AddSection(".didat", 0x2000),
                                     {{"ADVAPI32.dll", {TImportFunction::ByName("RegCloseKey")}}});
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  const std::string Program = (Dir / "arm.exe").string();
  lintwell::testing::WriteFile(Program, Builder.Build());
  fs::copy_file(Program, Dir / "again.exe");
  fs::copy_file(Fixtures / "arm64" / "armlib.dll", Dir / "armlib.dll");
  const std::string Libraries =
      "(no system folder for ARM64 processes): USER32.dll, api-ms-win-crt-runtime-l1-1-0.dll, "
      "KERNEL32.dll, ADVAPI32.dll (delayed)";

  const TRun Text = RunCli("deps " + Quoted(Program));
  EXPECT_EQ(Text.ExitCode, 2);
  EXPECT_NE(Text.Out.find("\n  USER32.dll => not checked\n"), std::string::npos) << Text.Out;
  EXPECT_EQ(Text.Out.substr(Text.Out.find("Unresolved")),
            "Unresolved imports: none\nNot checked " + Libraries +
                "\nNeeded from outside Windows (1):\n  armlib.dll: the program's own, " +
                (Dir / "armlib.dll").string() + "\n");
  EXPECT_EQ(Occurrences(Text.Out, "no system folder"), 1u) << Text.Out;

  const TRun Missing = RunCli("deps --missing " + Quoted(Program));
  EXPECT_EQ(Missing.ExitCode, 2);
  EXPECT_EQ(Missing.Out, Program + ": not checked " + Libraries + "\n");

  const TRun Json = RunCli("deps --json " + Quoted(Program));
  EXPECT_EQ(Json.ExitCode, 2);
  ExpectValid(Json.Out, "document");
  const json Document = json::parse(Json.Out);
  const json& File = Document["files"][0];
  EXPECT_EQ(File["machine"], "arm64");
  EXPECT_EQ(File["count"], 0);
  EXPECT_EQ(File["missing"], json::array());
  EXPECT_EQ(File["notChecked"],
            json::parse(R"({"reason": "no system folder for ARM64 processes", "libraries": [
                {"library": "USER32.dll", "delayed": false},
                {"library": "api-ms-win-crt-runtime-l1-1-0.dll", "delayed": false},
                {"library": "KERNEL32.dll", "delayed": false},
                {"library": "ADVAPI32.dll", "delayed": true}]})"));

  // A folder: each file's report says it once.
  const TRun Folder = RunCli("deps -r " + Quoted(Dir.string()));
  EXPECT_EQ(Folder.ExitCode, 2);
  EXPECT_EQ(Occurrences(Folder.Out, "no system folder"), 2u) << Folder.Out;
  EXPECT_EQ(Occurrences(Folder.Out, "not found"), 0u) << Folder.Out;
  const TRun Lines = RunCli("deps -r --json-lines " + Quoted(Dir.string()));
  ExpectValid(Lines.Out, "lines");
  fs::remove_all(Dir);
}

// deps --view: an ARM64X file's native view binds as ARM64 processes load it (no system folder:
// not checked), its EC view as x64 processes do (Wine's x64 DLLs); a view named for any other
// file is an error that names its machine.
TEST(CliTest, DepsChecksTheViewOfAnArm64XFileNamed) {
  const fs::path Fixtures = lintwell::testing::FixtureDirectory();
  const std::string Hybrid = (Fixtures / "arm64x" / "hybrid.dll").string();
  struct TCase {
    std::string Arguments;
    int Exit;
    const char* Root;  // the tree's first line after the path; for a failure, the message
    const char* Kernel32;
  };
  const fs::path Arm64 = Fixtures / "arm64" / "armlib.dll";
  for (const TCase& Case :
       {TCase{Quoted(Hybrid), 2, " (ARM64X, native view)", "KERNEL32.dll => not checked"},
        TCase{"--view native " + Quoted(Hybrid), 2, " (ARM64X, native view)",
              "KERNEL32.dll => not checked"},
        TCase{"--view ec " + Quoted(Hybrid), 0, " (ARM64X, EC view)",
              "KERNEL32.dll => /usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll "
              "(system folder)"},
        TCase{"--view ec " + Quoted(Arm64.string()), 1,
              ": the file is ARM64: only an ARM64X file has native and EC views", nullptr},
        TCase{"--view native " + Quoted(kExports64.string()), 1,
              ": the file is x64: only an ARM64X file has native and EC views", nullptr}}) {
    const TRun Run = RunCli("deps " + Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.Exit) << Case.Arguments << "\n" << Run.Out << Run.Err;
    if (Case.Kernel32 == nullptr) {
      EXPECT_NE(Run.Err.find(Case.Root), std::string::npos) << Run.Err;
      continue;
    }
    EXPECT_NE(Run.Out.find("\n" + Hybrid + Case.Root + "\n  " + Case.Kernel32 + "\n"),
              std::string::npos)
        << Case.Arguments << "\n"
        << Run.Out;
  }
  const TRun Json = RunCli("deps --json --view ec " + Quoted(Hybrid));
  ExpectValid(Json.Out, "document");
  const json Document = json::parse(Json.Out);
  const json& File = Document["files"][0];
  EXPECT_EQ(File["machine"], "arm64x");
  EXPECT_EQ(File["view"], "ec");
  EXPECT_EQ(File["notChecked"], nullptr);
  EXPECT_EQ(json::parse(RunCli("deps --json " + Quoted(Hybrid)).Out)["files"][0]["view"], "native");
}

TEST(CliTest, VersionAfterACommandToo) {
  for (const char* Arguments :
       {"--version", "-v", "exports --version", "exports -v", "imports --json --version x.dll",
        "unmangle --version", "unmangle -v"}) {
    const TRun Run = RunCli(Arguments);
    EXPECT_EQ(Run.ExitCode, 0) << Arguments;
    EXPECT_EQ(Run.Out, std::string("lintwell-cli ") + LINTWELL_VERSION_TEXT + "\n") << Arguments;
  }
}

// Standard input past 4 GiB is refused: a file that says how long it is, without a byte read.
TEST(CliTest, StandardInputPastFourGiBIsRefused) {
  const fs::path Big =
      fs::temp_directory_path() / ("lintwell-cli-test-big-" + std::to_string(::getpid()));
  std::ofstream(Big).close();
  fs::resize_file(Big, (std::uint64_t{1} << 32) + 1);  // sparse: it takes no room
  const TRun Run = RunCli("exports - < " + Quoted(Big));
  fs::remove(Big);
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Out, "");
  EXPECT_NE(Run.Err.find("standard input holds more than 4294967296 bytes"), std::string::npos)
      << Run.Err;
}

// "-" reads the image from standard input: the same listing and the same failures as the file
// (named "-"), except that imports by ordinal are not looked for beside it.
TEST(CliTest, StandardInputListsAsTheFileDoes) {
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(100, 'x'), "notes.txt");
  TPeBuilder Builder(TPeKind::Pe32Plus);
  const auto Tables = lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"),
                                                    {1, {{0x2000}}, {{"A", 0}}});
  std::vector<std::uint8_t> Bytes = Builder.Build();
  // Offset 20 of the export directory holds the number of functions, and 0x10000000 slots of 4
  // bytes cannot fit in the file. The failure to compare is thus one inside the export table.
  lintwell::testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory + 20), 0x10000000);
  const lintwell::testing::TTempFile Broken(Bytes);
  struct TCase {
    std::string Arguments;
    fs::path Input;
  };
  const TCase Cases[] = {
      {"exports --count", kExports32},      {"exports --json", kExports64},
      {"imports --json-lines", kLibStdCxx}, {"exports", Text.Path()},
      {"exports --json", Broken.Path()},
  };
  for (const TCase& Case : Cases) {
    // The run on the file serves as the expected result, so the test needs no listings written
    // out.
    const TRun FromFile = RunCli(Case.Arguments + " " + Quoted(Case.Input));
    const TRun FromInput = RunCli(Case.Arguments + " - < " + Quoted(Case.Input));
    std::string Out = FromFile.Out;
    std::string Err = FromFile.Err;
    for (std::string* Text : {&Out, &Err}) {
      // Puts "-" wherever the path appears, in headers, messages and JSON alike. The search can
      // start over each time, because the replacement does not contain the path and the number of
      // matches shrinks.
      for (std::size_t At = Text->find(Case.Input.string()); At != std::string::npos;
           At = Text->find(Case.Input.string())) {
        Text->replace(At, Case.Input.string().size(), "-");
      }
    }
    EXPECT_EQ(FromInput.ExitCode, FromFile.ExitCode) << Case.Input;
    EXPECT_EQ(FromInput.Out, Out) << Case.Input;
    EXPECT_EQ(FromInput.Err, Err) << Case.Input;
  }

  // Beside the importer is its OrdLib, which names Alpha; from standard input there is no
  // beside, and Alpha stays unnamed.
  const json Piped =
      json::parse(RunCli("imports --json - < " + Quoted(kImporter64)).Out)["files"][0];
  EXPECT_EQ(Piped["path"], "-");
  // Ordinal 1 is the entry that carries the name Alpha when the importer is read from its folder.
  EXPECT_EQ(Piped["unlisted"][0]["ordinal"], 1);
  EXPECT_EQ(Piped["unlisted"][0]["reason"], "unnamedOrdinal");
}

TEST(CliTest, RecursiveListsEveryPeFileUnderAFolder) {
  const fs::path Dir = lintwell::testing::MakeTempDirectory();
  const fs::path Tree = Dir / "tree";
  fs::create_directories(Tree / "sub" / "deeper");
  fs::copy_file(kExports64, Tree / "b.dll");
  lintwell::testing::WriteFile(Tree / "notes.txt", std::vector<std::uint8_t>(100, 'x'));
  lintwell::testing::WriteFile(Tree / "empty.dll", {});
  fs::copy_file(kExports32, Tree / "sub" / "a.dll");
  fs::copy_file(kImporter32, Tree / "sub" / "deeper" / "importer.exe");
  TPeBuilder Builder(TPeKind::Pe32);
  const auto Tables = lintwell::testing::AddExports(Builder, Builder.AddSection(".edata"),
                                                    {1, {{0x2000}}, {{"A", 0}}});
  std::vector<std::uint8_t> Broken = Builder.Build();
  lintwell::testing::PatchU32(Broken, Builder.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  lintwell::testing::WriteFile(Tree / "sub" / "broken.dll", Broken);
  // A link to a file is followed; a link to a folder (here one that leads in a circle) is not;
  // a dangling link is no file.
  fs::create_symlink(Tree / "sub" / "a.dll", Tree / "link.dll");
  fs::create_directory_symlink(Tree, Tree / "sub" / "loop");
  fs::create_symlink(Tree / "nowhere", Tree / "dangling.dll");
  // In name order, folders walked where they come.
  const std::vector<fs::path> Listed = {Tree / "b.dll", Tree / "link.dll", Tree / "sub" / "a.dll",
                                        Tree / "sub" / "broken.dll",
                                        Tree / "sub" / "deeper" / "importer.exe"};
  const std::string Failures = "lintwell-cli: " + (Tree / "sub" / "broken.dll").string() +
                               ": The export name table does not fit in the file\n"
                               "lintwell-cli: passed over 2 files that are not PE images\n";

  const TRun Text = RunCli("exports --recursive " + Quoted(Tree));
  EXPECT_EQ(Text.ExitCode, 1);
  EXPECT_EQ(Text.Err, Failures);
  std::vector<std::string> Headers;
  std::istringstream In(Text.Out);
  for (std::string Line; std::getline(In, Line);) {
    if (Line.rfind("==> ", 0) == 0) Headers.push_back(Line);
  }
  ASSERT_EQ(Headers.size(), Listed.size()) << Text.Out;
  for (std::size_t I = 0; I < Listed.size(); ++I) {
    EXPECT_EQ(Headers[I], "==> " + Listed[I].string() + " <==");
  }

  const TRun Lines = RunCli("exports --json-lines -r " + Quoted(Tree));
  EXPECT_EQ(Lines.ExitCode, 1);
  EXPECT_EQ(Lines.Err, Failures);
  ExpectValid(Lines.Out, "lines");
  const std::vector<json> Parsed = JsonLines(Lines.Out);
  ASSERT_EQ(Parsed.size(), Listed.size());
  for (std::size_t I = 0; I < Listed.size(); ++I) {
    EXPECT_EQ(Parsed[I]["path"], Listed[I].string());
  }

  // deps walks the same files, and says how many it passed over.
  const TRun Deps = RunCli("deps --missing -r " + Quoted(Tree));
  EXPECT_EQ(Deps.Err.substr(Deps.Err.find("lintwell-cli: passed over")),
            "lintwell-cli: passed over 2 files that are not PE images\n")
      << Deps.Err;

  // Without --recursive a folder is a failure; a folder with nothing to list is no failure.
  EXPECT_EQ(RunCli("exports " + Quoted(Tree)).Err,
            "lintwell-cli: " + Tree.string() + ": is a folder (-r lists the PE files under it)\n");
  fs::create_directories(Dir / "bare");
  const TRun Bare = RunCli("exports --json -r " + Quoted(Dir / "bare"));
  EXPECT_EQ(Bare.ExitCode, 0);
  EXPECT_EQ(json::parse(Bare.Out), json::parse(R"({"mode": "exports", "files": []})"));
  fs::remove_all(Dir);
}

TEST(CliTest, SaveWritesTheListBesideTheProgramOrInTheUsersDataFolderAndSaysWhere) {
  const fs::path Saved =
      fs::path(LINTWELL_CLI).parent_path() / "Logs" / "EXPORTS32.DLL-EXPORTS.LOG";
  fs::remove(Saved);
  const TRun Run = RunCli("exports --save " + Quoted(kExports32));
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Err, "lintwell-cli: saved " + Saved.string() + "\n");
  const std::string Bytes = ReadAll(Saved);
  EXPECT_EQ(Bytes.rfind("\xEF\xBB\xBF\r\n\r\n\r\nAlpha\r\n", 0), 0u);
  fs::remove(Saved);

  // An empty list is not saved, and the run says so.
  const fs::path NotSaved = Saved.parent_path() / "IMPORTER.EXE-EXPORTS.LOG";
  const TRun Empty = RunCli("exports --save " + Quoted(kImporter64));
  EXPECT_EQ(Empty.ExitCode, 0);
  EXPECT_EQ(Empty.Err,
            "lintwell-cli: " + kImporter64.string() + ": nothing listed, nothing saved\n");
  EXPECT_FALSE(fs::exists(NotSaved));

  // A user who may not write the program's folder (an installed program) gets the list in
  // their data folder.
  const std::optional<std::string> Unprivileged = UnprivilegedPrefix();
  if (!Unprivileged || Unprivileged->empty()) GTEST_SKIP() << "needs root to act as another user";
  const fs::path Data = lintwell::testing::MakeTempDirectory();
  fs::permissions(Data, fs::perms::all);
  // The other user may not read the checkout (a clone in root's home): it lists a copy.
  const fs::path Copy = Data / kExports32.filename();
  fs::copy_file(kExports32, Copy);
  fs::permissions(Copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const TRun Other = RunCli("exports --save " + Quoted(Copy),
                            "XDG_DATA_HOME='" + Data.string() + "' " + *Unprivileged);
  const fs::path InData = Data / "lintwell" / "Logs" / "EXPORTS32.DLL-EXPORTS.LOG";
  EXPECT_EQ(Other.ExitCode, 0) << Other.Err;
  EXPECT_EQ(Other.Err, "lintwell-cli: saved " + InData.string() +
                           " (the program's folder cannot be written)\n");
  EXPECT_EQ(ReadAll(InData), Bytes);
  EXPECT_FALSE(fs::exists(Saved));
  fs::remove_all(Data);
}

// A disk that fills up while the list is saved (here: a cap on the size of files the run may
// write) leaves no cut list in either place tried, and the message names both.
TEST(CliTest, SaveOntoAFullDiskLeavesNothingAndNamesEveryPlaceTried) {
  const fs::path Data = lintwell::testing::MakeTempDirectory();
  const fs::path Beside =
      fs::path(LINTWELL_CLI).parent_path() / "Logs" / "LIBSTDC++-6.DLL-EXPORTS.LOG";
  const fs::path InData = Data / "lintwell" / "Logs" / "LIBSTDC++-6.DLL-EXPORTS.LOG";
  fs::remove(Beside);
  const TRun Run = RunCli("exports --save " + Quoted(kLibStdCxx) + " >/dev/null",
                          "ulimit -f 2; trap '' XFSZ; XDG_DATA_HOME='" + Data.string() + "' ");
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_EQ(Run.Err, "lintwell-cli: " + kLibStdCxx.string() + ": could not save " +
                         Beside.string() + " nor " + InData.string() + "\n");
  EXPECT_FALSE(fs::exists(Beside));
  EXPECT_FALSE(fs::exists(InData));
  fs::remove_all(Data);
}

// Help and version into a full standard output fail the run as a listing does.
TEST(CliTest, HelpAndVersionIntoAFullOutputFail) {
  for (const char* Arguments : {"--help", "--version", "exports --help"}) {
    const TRun Run = RunCli(std::string(Arguments) + " >/dev/full");
    EXPECT_EQ(Run.ExitCode, 1) << Arguments;
    EXPECT_NE(Run.Err.find("lintwell-cli: cannot write the "), std::string::npos) << Run.Err;
    EXPECT_NE(Run.Err.find("No space left on device"), std::string::npos) << Run.Err;
  }
}

TEST(CliTest, UnmangleNamesTheSchemeAndTheText) {
  const TRun Run = RunCli("unmangle '@Unit@TFoo@Bar$qqrv' '?Foo@Bar@@QAEXXZ' plain '?'");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out, "borland\tUnit.TFoo.Bar\nmicrosoft\tBar::Foo\nnone\tplain\nnone\t?\n");
}

// --full gives Microsoft names their whole declaration, however much longer than the name-only
// form's 511 characters, or the name as stored when there is none; the other schemes read as
// without it.
TEST(CliTest, UnmangleFullWritesTheWholeDeclarationOfMicrosoftNames) {
  const std::string Long(507, 'a');
  const TRun Run =
      RunCli("unmangle --full '@Unit@TFoo@Bar$qqrv' '?Foo@Bar@@QAEXXZ' '?x@@3PEBDEB' '?" + Long +
             "@@3HA' '?f@@garbage' _ZTVSt9exception plain");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out,
            "borland\tUnit.TFoo.Bar\nmicrosoft\tpublic: void __thiscall Bar::Foo(void)\n"
            "microsoft\tchar const * __ptr64 const __ptr64 x\nmicrosoft\tint " +
                Long + "\nnone\t?f@@garbage\nitanium\tvtable for std::exception\nnone\tplain\n");
}

TEST(CliTest, UnmangleReadsGccNamesAndJsonSaysItanium) {
  const TRun Run =
      RunCli("unmangle _ZNSt6vectorIiSaIiEE9push_backERKi _ZTVSt9exception '_Z1fii@8' _Zfoo");
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out,
            "itanium\tstd::vector<int, std::allocator<int> >::push_back\n"
            "itanium\tvtable for std::exception\nitanium\tf\nnone\t_Zfoo\n");
}

// diff's exit status tells what the change means for programs linked against OLD; files that
// cannot be read say why, each, and compare nothing; a file against itself or the same exports
// in the other width are identical (the width is noted on standard error).
TEST(CliTest, DiffExitStatusSaysWhatTheChangeMeans) {
  lintwell::testing::TExportModel Model = {{"Alpha", 1, "", false}, {"Beta", 2, "", false}};
  lintwell::testing::AddEveryKindOfExport(Model);
  lintwell::testing::TExportModel Added = Model;
  Added.push_back({"Gamma", 40, "", false});
  lintwell::testing::TExportModel Removed(Model.begin() + 1, Model.end());
  const lintwell::testing::TTempFile Base(lintwell::testing::BuildExportImage(TPeKind::Pe32, Model),
                                          "base.dll");
  const lintwell::testing::TTempFile Wide(
      lintwell::testing::BuildExportImage(TPeKind::Pe32Plus, Model), "wide.dll");
  const lintwell::testing::TTempFile More(lintwell::testing::BuildExportImage(TPeKind::Pe32, Added),
                                          "more.dll");
  const lintwell::testing::TTempFile Fewer(
      lintwell::testing::BuildExportImage(TPeKind::Pe32, Removed), "fewer.dll");
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(300, 'x'), "text.dll");
  const std::string B = Quoted(Base.Path());
  struct TCase {
    std::string Arguments;
    int Exit;
    std::string Out;
    std::string Err;
  };
  const TCase Cases[] = {
      {"diff " + B + " " + B, 0, "", ""},
      {"diff " + B + " " + Quoted(Wide.Path()), 0, "",
       "lintwell-cli: note: " + Base.Path().string() + " is a 32-bit image, " +
           Wide.Path().string() + " a 64-bit image\n"},
      {"diff " + B + " " + Quoted(More.Path()), 2,
       "added                Gamma @40\n1 change: 0 breaking, 1 compatible; by kind: 1 added\n",
       ""},
      {"diff " + B + " " + Quoted(Fewer.Path()), 4,
       "removed              Alpha @1\n1 change: 1 breaking, 0 compatible; by kind: 1 removed\n",
       ""},
      {"diff " + Quoted(Text.Path()) + " " + Quoted(Text.Path()), 1, "",
       "lintwell-cli: " + Text.Path().string() +
           ": not a PE image\nlintwell-cli: " + Text.Path().string() + ": not a PE image\n"},
      {"diff " + B + " /nonexistent/x.dll", 1, "", "lintwell-cli: /nonexistent/x.dll: not found\n"},
      {"diff --imports " + B + " " + Quoted(More.Path()), 0, "", ""},
  };
  for (const TCase& Case : Cases) {
    const TRun Run = RunCli(Case.Arguments);
    EXPECT_EQ(Run.ExitCode, Case.Exit) << Case.Arguments;
    EXPECT_EQ(Run.Out, Case.Out) << Case.Arguments;
    EXPECT_EQ(Run.Err, Case.Err) << Case.Arguments;
  }
  EXPECT_EQ(RunCli("diff " + B).ExitCode, 64);
}

// diff --json holds every change with both sides, and the files' statuses when they cannot be
// read; every form passes the schema.
TEST(CliTest, DiffJsonDescribesEachChange) {
  lintwell::testing::TExportModel Model = {{"Alpha", 1, "", false}};
  lintwell::testing::AddEveryKindOfExport(Model);
  const lintwell::testing::TTempFile Old(
      lintwell::testing::BuildExportImage(TPeKind::Pe32Plus, Model), "old.dll");
  std::vector<std::unique_ptr<lintwell::testing::TTempFile>> Changed;
  for (const auto Kind : lintwell::testing::kEveryExportChange) {
    Changed.push_back(std::make_unique<lintwell::testing::TTempFile>(
        lintwell::testing::BuildExportImage(TPeKind::Pe32Plus,
                                            *lintwell::testing::PlantChange(Model, Kind)),
        "new.dll"));
    const TRun Run =
        RunCli("diff --json " + Quoted(Old.Path()) + " " + Quoted(Changed.back()->Path()));
    ExpectValid(Run.Out, "document");
    const json Document = json::parse(Run.Out);
    ASSERT_EQ(Document["changes"].size(), 1u);
    EXPECT_EQ(Document["outcome"], Run.ExitCode == 4 ? "breaking" : "compatible");
  }
  const TRun Retargeted =
      RunCli("diff --json " + Quoted(Old.Path()) + " " + Quoted(Changed[7]->Path()));
  EXPECT_EQ(json::parse(Retargeted.Out)["changes"][0],
            json::parse(R"({"kind": "forwarderRetargeted", "breaking": false,
              "text": "forwarder retargeted LintwellForwarded @3: NTDLL.RtlSleep -> NTDLL.RtlSleepEx",
              "old": {"name": "LintwellForwarded", "ordinal": 3, "forwarder": "NTDLL.RtlSleep",
                      "variable": false},
              "new": {"name": "LintwellForwarded", "ordinal": 3, "forwarder": "NTDLL.RtlSleepEx",
                      "variable": false},
              "readable": null, "oldNames": null, "newNames": null})"));
  const TRun Missing =
      RunCli("diff --json --imports " + Quoted(Old.Path()) + " /nonexistent/x.dll");
  EXPECT_EQ(Missing.ExitCode, 1);
  ExpectValid(Missing.Out, "document");
  EXPECT_EQ(json::parse(Missing.Out)["new"]["error"], "not found");
  EXPECT_EQ(json::parse(Missing.Out)["outcome"], "unreadable");
}

// def writes the file's own name and every export; a file that is no PE image fails with its
// reason.
TEST(CliTest, DefWritesTheExportTable) {
  const lintwell::testing::TTempFile File(
      lintwell::testing::BuildExportImage(
          TPeKind::Pe32, {{"Alpha", 1, "", false}, {"", 2, "", false}, {"_ZN1a1bEv", 3, "", true}}),
      "My Lib.dll");
  const TRun Run = RunCli("def --comments " + Quoted(File.Path()));
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_EQ(Run.Out,
            "LIBRARY \"My Lib.dll\"\nEXPORTS\n  Alpha @1\n  Ordinal_2 @2 NONAME\n"
            "  _ZN1a1bEv @3 DATA ; a::b\n");
  const lintwell::testing::TTempFile Text(std::vector<std::uint8_t>(300, 'x'), "text.dll");
  const TRun Bad = RunCli("def " + Quoted(Text.Path()));
  EXPECT_EQ(Bad.ExitCode, 1);
  EXPECT_EQ(Bad.Err, "lintwell-cli: " + Text.Path().string() + ": not a PE image\n");
}

TEST(CliTest, TableFormatsGiveEveryEntryUnderOneHeader) {
  const lintwell::testing::TTempFile Image(InterfaceImage(TPeKind::Pe32));
  const TRun Tsv = RunCli("exports --format tsv " + Quoted(Image.Path()));
  EXPECT_EQ(Tsv.ExitCode, 0);
  // Every slot, the data the 32-bit listing leaves out last; a line break or tab in a name is
  // a space, other control characters are written as the text listing writes them.
  EXPECT_EQ(Tsv.Out,
            "Ordinal\tName\tSignature\tRVA\tHint\tForwarder\tKind\tScheme\tStored Name\n"
            "5\t\t\t\t\t\tfunction\t\t\n"
            "10\t\t\t0x00001060\t\t\tfunction\t\t\n"
            "2\tBar::Foo\tpublic: void __thiscall Bar::Foo(void)\t0x00001010\t0\t\tfunction\t"
            "microsoft\t?Foo@Bar@@QAEXXZ\n"
            "7\tLine Break\t\t0x00001030\t3\t\tfunction\t\tLine Break\n"
            "9\tNext\\x85Line\t\t0x00001050\t4\t\tfunction\t\tNext\\x85Line\n"
            "1\tPlain\t\t0x00001000\t5\t\tfunction\t\tPlain\n"
            "6\tSleepy\t\t0x00003080\t6\tKERNEL32.Sleep\tfunction\t\tSleepy\n"
            "8\tTab Bell\\x07Del\\x7F\t\t0x00001040\t7\t\tfunction\t\tTab Bell\\x07Del\\x7F\n"
            "3\tUnit.Proc\t\t0x00001020\t1\t\tfunction\tborland\t@Unit@Proc$qqrv\n"
            "4\tCounter\t\t0x00002000\t2\t\tdata\t\tCounter\n");
  // CSV quotes a cell with a line break and ends each line with CR LF.
  const TRun Csv = RunCli("exports --no-unmangle --format csv " + Quoted(Image.Path()));
  EXPECT_EQ(Csv.ExitCode, 0);
  EXPECT_EQ(Csv.Out.rfind("Ordinal,Name,Signature,RVA,Hint,Forwarder,Kind,Scheme,Stored Name\r\n"
                          "5,,,,,,function,,\r\n",
                          0),
            0u)
      << Csv.Out;
  EXPECT_NE(Csv.Out.find("\r\n7,\"Line\nBreak\",,0x00001030,3,,function,,\"Line\nBreak\"\r\n"),
            std::string::npos);
  EXPECT_NE(Csv.Out.find("\r\n2,?Foo@Bar@@QAEXXZ,public: void __thiscall Bar::Foo(void),"),
            std::string::npos);

  // Imports: an import by ordinal that no library named is a row too.
  const TRun Imports = RunCli("imports --format csv " + Quoted(Image.Path()));
  EXPECT_EQ(Imports.ExitCode, 0);
  EXPECT_EQ(Imports.Out.rfind("Library,Name,Signature,Ordinal,Hint,Kind,Named from Library\r\n"
                              "KERNEL32.dll,ExitProcess,,,5,import,no\r\n\"Odd\nLib.dll\",Func,,,"
                              "1,import,no\r\nDelayed.dll,LateOne,,,2,delay,no\r\n",
                              0),
            0u)
      << Imports.Out;
  EXPECT_NE(Imports.Out.find("\r\nNoSuchLib.dll,,,3,,import,no\r\n"), std::string::npos);

  // Several files: one header, each row after its file; a file that cannot be read has no rows.
  const TRun Several = RunCli("exports --format tsv " + Quoted(Image.Path()) +
                              " /nonexistent/x.dll " + Quoted(kExports32));
  EXPECT_EQ(Several.ExitCode, 1);
  EXPECT_EQ(Several.Err, "lintwell-cli: /nonexistent/x.dll: not found\n");
  std::istringstream Lines(Several.Out);
  std::string Line;
  std::getline(Lines, Line);
  EXPECT_EQ(Line,
            "File\tOrdinal\tName\tSignature\tRVA\tHint\tForwarder\tKind\tScheme\tStored Name");
  std::map<std::string, int> RowsOf;
  while (std::getline(Lines, Line)) ++RowsOf[Line.substr(0, Line.find('\t'))];
  EXPECT_EQ(RowsOf,
            (std::map<std::string, int>{{Image.Path().string(), 10}, {kExports32.string(), 9}}));

  // deps: each module and unresolved import; --missing keeps the rows that say what is missing.
  const std::string Cycle = (lintwell::testing::FixtureDirectory() / "deps" / "cycle.exe").string();
  const TRun Deps = RunCli("deps --format tsv --missing " + Quoted(Cycle));
  EXPECT_EQ(Deps.ExitCode, 2);
  EXPECT_EQ(Deps.Out,
            "Module\tFound in\tVia\tKind\tMissing\ncycle.exe\t" + Cycle +
                "\t\t\tcyc_a.dll!CycleF: forwarder broken (cyc_b.CycleG -> cyc_a.CycleF -> "
                "cyc_b.CycleG: the forwarders loop)\n");
  const TRun Tree = RunCli("deps --format csv " + Quoted(Cycle));
  EXPECT_NE(Tree.Out.find("\r\ncyc_a.dll," +
                          (lintwell::testing::FixtureDirectory() / "deps" / "cyc_a.dll").string() +
                          ",beside the program,the program's own,\r\n"),
            std::string::npos)
      << Tree.Out;

  // Nothing listed: the header alone. Not a form, or a table with JSON: a usage error.
  const fs::path Empty = lintwell::testing::MakeTempDirectory();
  EXPECT_EQ(RunCli("imports -r --format csv " + Quoted(Empty)).Out,
            "File,Library,Name,Signature,Ordinal,Hint,Kind,Named from Library\r\n");
  fs::remove_all(Empty);
  EXPECT_EQ(RunCli("exports --format xml " + Quoted(kExports32)).ExitCode, 64);
  EXPECT_EQ(RunCli("exports --format tsv --json " + Quoted(kExports32)).ExitCode, 64);
  EXPECT_EQ(RunCli("deps --json-lines --format csv " + Quoted(Cycle)).ExitCode, 64);
  EXPECT_EQ(RunCli("exports --format text " + Quoted(kExports32)).Out,
            RunCli("exports " + Quoted(kExports32)).Out);
}

// Under a cap on the memory a run may take (ulimit -v), a small listing is made as without it
// (the heap grows no more than a block needs), and a dense load tree (every DLL imports from
// every other) that needs more ends the run with a message and status 1, never a crash.
// Sanitizers reserve more address space than the caps.
TEST(CliTest, RunningOutOfMemoryIsAMessage) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizers reserve more address space than the cap";
#endif
  const fs::path Tree = lintwell::testing::MakeTempDirectory();
  constexpr std::uint32_t kModules = 200;
  for (std::uint32_t I = 0; I < kModules; ++I) {
    lintwell::testing::WriteFile(Tree / lintwell::testing::DenseTreeModuleName(I),
                                 lintwell::testing::MakeDenseTreeModule(I, kModules));
  }
  const std::string First = Quoted(Tree / lintwell::testing::DenseTreeModuleName(0));
  const TRun Whole = RunCli("deps --json " + First);
  EXPECT_EQ(Whole.ExitCode, 0) << Whole.Err;
  EXPECT_EQ(json::parse(Whole.Out)["files"][0]["modules"].size(), kModules);
  for (const char* Cap : {"45000", "60000"}) {
    const std::string Limit = std::string("ulimit -v ") + Cap + "; ";
    const TRun Small = RunCli("exports --json " + First, Limit);
    EXPECT_EQ(Small.ExitCode, 0) << Cap << Small.Err;
    EXPECT_EQ(Small.Out, RunCli("exports --json " + First).Out) << Cap;
    const TRun Capped = RunCli("deps --json " + First, Limit);
    EXPECT_EQ(Capped.ExitCode, 1) << Cap;
    EXPECT_NE(Capped.Err.find("memory"), std::string::npos) << Cap << Capped.Err;
    EXPECT_EQ(Capped.Err.find("terminate"), std::string::npos) << Cap << Capped.Err;
  }
  fs::remove_all(Tree);
}

// A .def file, a diff (text or JSON) and a load check whose lines would repeat one long text far
// more often than the file could account for are refused as the listings are (eight characters
// per byte of the files and 8 Mi more), quickly and in little memory, with the listing's
// message: 16,384 exports forwarded to one 64 KB string would make a 1 GB .def and JSON diff,
// and 2,000 imports of one 64 KB name that does not resolve a 256 MB unresolved-imports list.
TEST(CliTest, DefDiffAndDepsRefuseRepeatedText) {
  const fs::path Folder = lintwell::testing::MakeTempDirectory();
  const fs::path Forwarders = Folder / "forwarders.dll";
  lintwell::testing::WriteFile(Forwarders, lintwell::testing::MakeSharedForwarder(16384, 65536));
  // The DLL imports its own long name from HOSTILE.dll, which it is: its names repeat more
  // text than the file holds, so none of the imports resolves.
  const fs::path Shared = Folder / "HOSTILE.dll";
  lintwell::testing::WriteFile(Shared, lintwell::testing::MakeSharedLongNames(2000, 65536));
  const std::string Plain = Quoted(kExports32);
  const fs::path Output = Folder / "out";
  // Output past 20 MB fails the write rather than fill the disk before the fix.
  std::string Limits = "ulimit -f 20000; trap '' XFSZ; ";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  Limits += "ulimit -v 1000000; ";
#endif
  const struct {
    std::string Arguments;
    std::string Message;
  } Cases[] = {
      {"def " + Quoted(Forwarders),
       Forwarders.string() + ": The module-definition lines repeat more text than the file holds"},
      {"diff " + Quoted(Forwarders) + " " + Plain,
       Forwarders.string() + " and " + kExports32.string() +
           ": The changes repeat more text than the files hold"},
      {"diff --json " + Plain + " " + Quoted(Forwarders),
       kExports32.string() + " and " + Forwarders.string() +
           ": The changes repeat more text than the files hold"},
      {"deps " + Quoted(Shared),
       Shared.string() + ": The unresolved imports of HOSTILE.dll repeat more text than the "
                         "file holds"},
      {"deps --json " + Quoted(Shared),
       Shared.string() + ": The unresolved imports of HOSTILE.dll repeat more text than the "
                         "file holds"},
  };
  for (const auto& Case : Cases) {
    const TRun Run = RunCli(Case.Arguments + " > " + Quoted(Output), Limits);
    EXPECT_EQ(Run.ExitCode, 1) << Case.Arguments << Run.Err;
    EXPECT_EQ(Run.Err, "lintwell-cli: " + Case.Message + "\n") << Case.Arguments;
    EXPECT_LT(fs::file_size(Output), 100000u) << Case.Arguments;
    if (Case.Arguments.find("--json") != std::string::npos) {
      // Still one document: nothing compared or checked, and the files named.
      const json Document = json::parse(ReadAll(Output));
      if (Document["mode"] == "diff") {
        EXPECT_EQ(Document["outcome"], "unreadable");
        EXPECT_TRUE(Document["changes"].empty());
      } else {
        EXPECT_EQ(Document["files"][0]["listed"], false);
      }
    }
  }
  fs::remove_all(Folder);
}

}  // namespace
