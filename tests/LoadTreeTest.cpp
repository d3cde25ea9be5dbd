#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "inspect/ImportLibrarySystem.h"
#include "inspect/LibraryResolver.h"
#include "inspect/LoadTree.h"
#include "inspect/LoadTreeText.h"
#include "platform/Utf8.h"
#include "tests/support/ApiSetBuilder.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestPlatform.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lintwell::inspect {
namespace {

namespace fs = std::filesystem;
using testing::TExportLayout;
using testing::TImportFunction;
using testing::TImportLibrary;
using testing::TPeBuilder;
using testing::TPeKind;

// A module with these exports (slot i has ordinal Base + i) and imports.
std::vector<std::uint8_t> Module(const TExportLayout& Exports,
                                 const std::vector<TImportLibrary>& Imports = {},
                                 TPeKind Kind = TPeKind::Pe32Plus,
                                 const std::vector<TImportLibrary>& Delayed = {}) {
  TPeBuilder Builder(Kind);
  if (!Exports.Slots.empty()) testing::AddExports(Builder, Builder.AddSection(".edata"), Exports);
  const int Section = Builder.AddSection(".idata");
  if (!Imports.empty()) testing::AddImports(Builder, Section, Imports);
  if (!Delayed.empty()) testing::AddDelayImports(Builder, Section, Delayed);
  return Builder.Build();
}

TImportLibrary Imports(std::string Library, std::vector<std::string> Names) {
  TImportLibrary Result{std::move(Library), {}};
  for (std::string& Name : Names) Result.Functions.push_back(TImportFunction::ByName(Name));
  return Result;
}

// Code RVAs, outside the export directory (where an RVA would be a forwarder string's).
constexpr std::uint32_t kCode = 0x7000000;
// F (ordinal 1) and G (ordinal 2).
const TExportLayout kFG{1, {{kCode}, {kCode + 4}}, {{"F", 0}, {"G", 1}}};

// The path a library imported as Asked is found at in Folder, where it is stored as Stored:
// Windows opens a file under any case of its name, and the name asked for stands there.
std::u16string FoundAt(const fs::path& Folder, [[maybe_unused]] const char* Stored,
                       [[maybe_unused]] const char* Asked) {
#ifdef _WIN32
  return testing::PathText(Folder / Asked);
#else
  return testing::PathText(Folder / Stored);
#endif
}

// The missing imports as "importer file|library|name or #ordinal|reason|delayed".
std::vector<std::string> MissingOf(const TLoadCheck& Check) {
  std::vector<std::string> Out;
  for (const TMissingImport& Missing : Check.Missing) {
    std::string Line = platform::Utf16ToUtf8(fs::path(Missing.Importer).filename().u16string()) +
                       "|" + platform::Utf16ToUtf8(Missing.Library) + "|";
    if (Missing.Name) Line += platform::Utf16ToUtf8(*Missing.Name);
    if (Missing.Ordinal) Line += "#" + std::to_string(*Missing.Ordinal);
    Line += "|" + platform::Utf16ToUtf8(WordsOf(Missing.Reason).Text);
    if (Missing.Delayed) Line += "|delayed";
    Out.push_back(Line);
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

class LoadTreeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code Ignored;
    fs::remove_all(Root, Ignored);
  }
  TLoadTreeOptions Options() const {
    TLoadTreeOptions Result;
    Result.SystemFolders64 = {testing::PathText(System)};
    Result.SystemFolders32 = {testing::PathText(System32)};
    return Result;
  }
  TLoadCheck Check(const fs::path& File) {
    TLoadTreeChecker Checker(Options());
    return Checker.Check(testing::PathText(File));
  }
  fs::path Root = testing::MakeTempDirectory();
  fs::path App = Root / "app";
  fs::path System = Root / "system";
  fs::path System32 = Root / "system32";
  void SetUp() override {
    fs::create_directories(App);
    fs::create_directories(System);
    fs::create_directories(System32);
  }
};

TEST_F(LoadTreeTest, ResolvesByNameAndOrdinalAndReportsWhatDoesNot) {
  // Slot 2 (ordinal 11) holds RVA 0: no export, by name or by ordinal.
  testing::WriteFile(
      System / "Lib.DLL",
      Module({10, {{kCode}, {0}, {kCode + 8}}, {{"Alpha", 0}, {"Gap", 1}, {"beta", 2}}}));
  TImportLibrary Lib = Imports("lib.dll", {"Alpha", "Gap", "Beta", "beta"});
  for (const std::uint16_t Ordinal : {10, 11, 12, 13, 9}) {
    Lib.Functions.push_back(TImportFunction::ByOrdinal(Ordinal, true));
  }
  testing::WriteFile(App / "prog.exe",
                     Module({}, {Lib, Imports("nowhere.dll", {"X", "Y"})}, TPeKind::Pe32Plus,
                            {Imports("late.dll", {"Z"}), Imports("LIB.dll", {"Missing"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked) << platform::Utf16ToUtf8(Result.Failure);
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{
                                   "prog.exe|LIB.dll|Missing|export not found|delayed",
                                   "prog.exe|late.dll||library not found|delayed",
                                   "prog.exe|lib.dll|#11|export not found",
                                   "prog.exe|lib.dll|#13|export not found",
                                   "prog.exe|lib.dll|#9|export not found",
                                   "prog.exe|lib.dll|Beta|export not found",
                                   "prog.exe|lib.dll|Gap|export not found",
                                   "prog.exe|nowhere.dll||library not found",
                               }));
  EXPECT_FALSE(Result.Loads());
  ASSERT_EQ(Result.Modules.size(), 4u);
  EXPECT_EQ(Result.Modules[1].Library, u"lib.dll");
  EXPECT_EQ(Result.Modules[1].Path, FoundAt(System, "Lib.DLL", "lib.dll"));
  EXPECT_EQ(Result.Modules[1].Via, TModuleVia::mvSystem);
  EXPECT_EQ(Result.Modules[1].ImportedBy, std::vector<std::u16string>{u"prog.exe"});
  EXPECT_TRUE(Result.Modules[2].Path.empty());
  EXPECT_TRUE(Result.Modules[3].Delayed);
}

// The edges of a check as "from>to library [delayed] [forwarded]: F, #2 (hint 7), Gone=reason".
std::vector<std::string> EdgesOf(const TLoadCheck& Check) {
  std::vector<std::string> Out;
  for (const TLoadEdge& Edge : Check.Edges) {
    std::string Line = std::to_string(Edge.From) + ">" + std::to_string(Edge.To) + " " +
                       platform::Utf16ToUtf8(Edge.Library);
    if (Edge.Delayed) Line += " delayed";
    if (Edge.Forwarded) Line += " forwarded";
    Line += ":";
    for (const TEdgeFunction& Function : Edge.Functions) {
      Line += " " + (Function.Ordinal ? "#" + std::to_string(*Function.Ordinal)
                                      : platform::Utf16ToUtf8(Function.Name));
      if (Function.Hint) Line += "/" + std::to_string(*Function.Hint);
      if (Function.Missing) Line += "=" + platform::Utf16ToUtf8(WordsOf(*Function.Missing).Text);
    }
    Out.push_back(Line);
  }
  return Out;
}

// Each edge carries every function imported over it, resolved or not, in the importer's order:
// the view shows them under the module they come from.
TEST_F(LoadTreeTest, EdgesCarryEveryImportedFunctionAndWhyEachThatFailsDoes) {
  testing::WriteFile(App / "front.dll", Module({1,
                                                {{kCode}, {0, "back.Real"}, {0, "back.Gone"}},
                                                {{"F", 0}, {"Fwd", 1}, {"Broken", 2}}},
                                               {Imports("back.dll", {"Real"})}));
  testing::WriteFile(App / "back.dll", Module({1, {{kCode}}, {{"Real", 0}}}));
  TImportLibrary Front = Imports("front.dll", {"F", "Fwd", "Broken", "Nope"});
  Front.Functions[0].Hint = 7;
  Front.Functions.push_back(TImportFunction::ByOrdinal(1, true));
  testing::WriteFile(App / "prog.exe", Module({}, {Front, Imports("gone.dll", {"X", "Y"})},
                                              TPeKind::Pe32Plus, {Imports("back.dll", {"Late"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked) << platform::Utf16ToUtf8(Result.Failure);
  ASSERT_EQ(Result.Modules.size(), 4u);  // prog, front, back (by a forwarder), gone
  EXPECT_EQ(EdgesOf(Result),
            (std::vector<std::string>{
                "0>1 front.dll: F/7 Fwd/0 Broken/0=forwarder broken Nope/0=export not found #1",
                "1>2 back.dll forwarded:",
                "0>3 gone.dll: X/0=library not found Y/0=library not found",
                "1>2 back.dll: Real/0",
                "0>2 back.dll delayed: Late/0=export not found",
            }));
  // Without the functions on the edges (the command-line report), the tree and its verdict stay.
  TLoadTreeOptions Plain = Options();
  Plain.EdgeFunctions = false;
  const TLoadCheck Bare = TLoadTreeChecker(Plain).Check(testing::PathText(App / "prog.exe"));
  EXPECT_EQ(MissingOf(Bare), MissingOf(Result));
  ASSERT_EQ(Bare.Modules.size(), Result.Modules.size());
  for (std::size_t At = 0; At < Bare.Modules.size(); ++At) {
    EXPECT_EQ(Bare.Modules[At].Path, Result.Modules[At].Path);
  }
  EXPECT_EQ(EdgesOf(Bare), (std::vector<std::string>{
                               "0>1 front.dll:",
                               "1>2 back.dll forwarded:",
                               "0>3 gone.dll:",
                               "1>2 back.dll:",
                               "0>2 back.dll delayed:",
                           }));
}

TEST_F(LoadTreeTest, SearchesTheProgramsFolderThenDllPathsThenTheSystemFolder) {
  const fs::path Extra = Root / "extra";
  fs::create_directories(Extra);
  // The copy beside the program is of the other width: passed over for the --dll-path one.
  testing::WriteFile(App / "a.dll", Module(kFG, {}, TPeKind::Pe32));
  testing::WriteFile(Extra / "a.dll", Module(kFG));
  testing::WriteFile(System / "a.dll", Module(kFG));
  testing::WriteFile(App / "b.dll", Module(kFG));
  testing::WriteFile(System / "b.dll", Module({}));
  testing::WriteFile(System / "c.dll", Module(kFG));
  // Not PE images: passed over too.
  testing::WriteFile(App / "c.dll", std::vector<std::uint8_t>(300, 'x'));
  fs::create_directories(Extra / "c.dll");
  testing::WriteFile(App / "prog.exe", Module({}, {Imports("A.DLL", {"F"}), Imports("b.dll", {"G"}),
                                                   Imports("c.dll", {"F"})}));
  TLoadTreeOptions Settings = Options();
  Settings.DllPaths = {testing::PathText(Extra)};
  TLoadTreeChecker Checker(Settings);
  const TLoadCheck Result = Checker.Check(testing::PathText(App / "prog.exe"));
  ASSERT_TRUE(Result.Loads());
  ASSERT_EQ(Result.Modules.size(), 4u);
  EXPECT_EQ(Result.Modules[1].Path, FoundAt(Extra, "a.dll", "A.DLL"));
  EXPECT_EQ(Result.Modules[1].Via, TModuleVia::mvDllPath);
  EXPECT_EQ(Result.Modules[2].Via, TModuleVia::mvApplication);
  EXPECT_EQ(Result.Modules[3].Path, testing::PathText(System / "c.dll"));
  EXPECT_EQ(Result.Modules[3].Via, TModuleVia::mvSystem);
}

TEST_F(LoadTreeTest, FollowsForwardersAndReportsTheOnesThatEndNowhere) {
  testing::WriteFile(App / "front.dll", Module({1,
                                                {{0, "back.Real"},
                                                 {0, "back.#2"},
                                                 {0, "back.Gone"},
                                                 {0, "absent.F"},
                                                 {0, "front.Loop"},
                                                 {0, "NoDot"},
                                                 {0, "back.Hop"}},
                                                {{"ByName", 0},
                                                 {"ByOrdinal", 1},
                                                 {"Gone", 2},
                                                 {"Absent", 3},
                                                 {"Loop", 4},
                                                 {"Bad", 5},
                                                 {"Hop", 6}}}));
  testing::WriteFile(App / "back.dll", Module({1,
                                               {{kCode}, {kCode + 4}, {0, "front.ByName"}},
                                               {{"Real", 0}, {"Second", 1}, {"Hop", 2}}}));
  testing::WriteFile(App / "prog.exe",
                     Module({}, {Imports("front.dll", {"ByName", "ByOrdinal", "Gone", "Absent",
                                                       "Loop", "Bad", "Hop"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{
                                   "prog.exe|front.dll|Absent|forwarder broken",
                                   "prog.exe|front.dll|Bad|forwarder broken",
                                   "prog.exe|front.dll|Gone|forwarder broken",
                                   "prog.exe|front.dll|Loop|forwarder broken",
                               }));
  // The module a forwarder leads to is in the tree, imported by the forwarding one.
  ASSERT_EQ(Result.Modules.size(), 3u);
  EXPECT_EQ(Result.Modules[2].Library, u"back.dll");
  EXPECT_EQ(Result.Modules[2].ImportedBy, std::vector<std::u16string>{u"front.dll"});
}

TEST_F(LoadTreeTest, ModulesThatImportEachOtherAreEachListedOnce) {
  testing::WriteFile(App / "a.dll", Module(kFG, {Imports("b.dll", {"G"})}));
  testing::WriteFile(App / "b.dll",
                     Module(kFG, {Imports("a.dll", {"F"}), Imports("b.dll", {"F"})}));
  testing::WriteFile(App / "prog.exe", Module({}, {Imports("a.dll", {"F"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  EXPECT_TRUE(Result.Loads());
  ASSERT_EQ(Result.Modules.size(), 3u);
  EXPECT_EQ(Result.Modules[1].ImportedBy, (std::vector<std::u16string>{u"prog.exe", u"b.dll"}));
  EXPECT_EQ(Result.Modules[2].ImportedBy, std::vector<std::u16string>{u"a.dll"});
  EXPECT_EQ(ModuleLines(Result, true),
            (std::vector<std::u16string>{
                testing::PathText(App / "prog.exe"),
                u"  a.dll => " + testing::PathText(App / "a.dll") + u" (beside the program)",
                u"    b.dll => " + testing::PathText(App / "b.dll") + u" (beside the program)"}));
}

// Broken files in the tree give an entry each; none stops the check or the program.
TEST_F(LoadTreeTest, BrokenModulesGiveAClearEntry) {
  std::vector<std::uint8_t> CutShort = Module(kFG);
  CutShort.resize(200);
  testing::WriteFile(App / "cut.dll", CutShort);
  fs::create_directories(App / "folder.dll");
  // An export table whose name count cannot fit in the file.
  {
    TPeBuilder Builder(TPeKind::Pe32Plus);
    const testing::TExportTables Tables =
        testing::AddExports(Builder, Builder.AddSection(".edata"), kFG);
    std::vector<std::uint8_t> Bytes = Builder.Build();
    testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory) + 24, 0x40000000);
    testing::WriteFile(App / "damaged.dll", Bytes);
  }
  // An import descriptor table that the file ends inside.
  {
    TPeBuilder Builder(TPeKind::Pe32Plus);
    testing::AddExports(Builder, Builder.AddSection(".edata"), kFG);
    const std::uint32_t Table =
        testing::AddImports(Builder, Builder.AddSection(".idata"), {Imports("cut.dll", {"F"})});
    std::vector<std::uint8_t> Bytes = Builder.Build();
    Bytes.resize(Builder.FileOffsetOf(Table) + 10);
    testing::WriteFile(App / "badimports.dll", Bytes);
  }
  // An export name that the file ends inside: no shortened name may match.
  {
    TPeBuilder Builder(TPeKind::Pe32Plus);
    const TExportLayout Layout{1, {{kCode}, {kCode + 4}}, {{"F", 0}, {"GFunction", 1}}};
    const std::uint32_t End =
        testing::AddExports(Builder, Builder.AddSection(".edata"), Layout).End;
    std::vector<std::uint8_t> Bytes = Builder.Build();
    Bytes.resize(Builder.FileOffsetOf(End - 10) + 1);  // "G" and no more
    testing::WriteFile(App / "cutname.dll", Bytes);
  }
  std::vector<TImportLibrary> Libraries = {
      Imports("cut.dll", {"F"}), Imports("folder.dll", {"F"}), Imports("damaged.dll", {"F"}),
      Imports("badimports.dll", {"G"}), Imports("cutname.dll", {"G"})};
#ifndef _WIN32
  // Opening a pipe for reading waits for a writer unless told not to.
  ASSERT_EQ(::mkfifo((App / "pipe.dll").c_str(), 0600), 0);
  Libraries.push_back(Imports("pipe.dll", {"F"}));
#endif
  testing::WriteFile(App / "prog.exe", Module({}, Libraries));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked);
  std::vector<std::string> Expected = {
      "prog.exe|cut.dll||library not found", "prog.exe|cutname.dll|G|export not found",
      "prog.exe|damaged.dll|F|export not found", "prog.exe|folder.dll||library not found"};
#ifndef _WIN32
  Expected.push_back("prog.exe|pipe.dll||library not found");
#endif
  EXPECT_EQ(MissingOf(Result), Expected);
  std::vector<std::u16string> Errors;
  for (const TLoadModule& Module : Result.Modules) {
    if (!Module.Error.empty()) Errors.push_back(Module.Library + u": " + Module.Error);
  }
  ASSERT_EQ(Errors.size(), 3u);
  EXPECT_EQ(Errors[0].rfind(u"damaged.dll: its exports cannot be read: ", 0), 0u);
  EXPECT_EQ(Errors[1].rfind(u"badimports.dll: its imports cannot be read: ", 0), 0u);
  EXPECT_EQ(Errors[2],
            u"cutname.dll: its exports cannot be read: An export name does not fit "
            u"in the file: the file is cut short")
      << platform::Utf16ToUtf8(Errors[2]);
  EXPECT_FALSE(Result.Loads());
  // The checked file itself not readable: no tree, and why.
  TLoadTreeChecker Checker(Options());
  EXPECT_EQ(Checker.Check(testing::PathText(App / "cut.dll")).Failure, u"not a PE image");
  EXPECT_EQ(Checker.Check(testing::PathText(App / "none.exe")).Failure, u"not found");
  const TLoadCheck Bad = Checker.Check(testing::PathText(App / "badimports.dll"));
  EXPECT_FALSE(Bad.Checked);
  EXPECT_NE(Bad.Failure.find(u"cut short"), std::u16string::npos);
}

#ifndef _WIN32
// A DLL found that cannot be opened stops the loader's search: the tree says why, no copy
// further along the search stands in for it.
TEST_F(LoadTreeTest, AFoundDllThatCannotBeReadSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  testing::WriteFile(App / "locked.dll", Module(kFG));
  testing::WriteFile(System / "locked.dll", Module(kFG));
  fs::permissions(App / "locked.dll", fs::perms::none);
  testing::WriteFile(App / "prog.exe", Module({}, {Imports("locked.dll", {"F"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked);
  EXPECT_TRUE(Result.Missing.empty());
  ASSERT_EQ(Result.Modules.size(), 2u);
  EXPECT_EQ(Result.Modules[1].Path, testing::PathText(App / "locked.dll"));
  EXPECT_EQ(DamagedModuleLine(Result.Modules[1]),
            testing::PathText(App / "locked.dll") + u": cannot be read: permission denied");
  EXPECT_FALSE(Result.Loads());
}
#endif

// 10,000 DLLs, each importing the next: walked without recursion, each read once.
TEST_F(LoadTreeTest, ALongChainOfDllsIsWalkedToItsEnd) {
  constexpr int kChain = 10000;
  for (int I = 0; I < kChain; ++I) {
    const std::string Next = "m" + std::to_string(I + 1) + ".dll";
    testing::WriteFile(App / ("m" + std::to_string(I) + ".dll"),
                       Module(kFG, I + 1 < kChain ? std::vector{Imports(Next, {"F"})}
                                                  : std::vector<TImportLibrary>{}));
  }
  const TLoadCheck Result = Check(App / "m0.dll");
  EXPECT_TRUE(Result.Loads());
  ASSERT_EQ(Result.Modules.size(), static_cast<std::size_t>(kChain));
  EXPECT_EQ(Result.Modules.back().Depth, static_cast<std::size_t>(kChain - 1));
  const std::vector<std::u16string> Lines = ModuleLines(Result, true);
  ASSERT_EQ(Lines.size(), static_cast<std::size_t>(kChain));
  // Indentation stops growing: the depth is shown instead.
  EXPECT_EQ(Lines.back().rfind(std::u16string(64, u' ') + u"[9999] m9999.dll => ", 0), 0u);
}

TEST_F(LoadTreeTest, ApiSetsResolveThroughTheSystemFoldersSchema) {
  // Only the 64-bit system folder has a schema.
  testing::WriteFile(
      System / "ApiSetSchema.dll",
      testing::MakeApiSetSchemaDll({{u"api-ms-win-test-l1-1-0", {{u"", u"host.dll"}}}}));
  testing::WriteFile(System / "host.dll", Module(kFG));
  testing::WriteFile(App / "prog.exe",
                     Module({}, {Imports("API-MS-Win-Test-L1-1-3.dll", {"F", "H"}),
                                 Imports("api-ms-win-other-l1-1-0.dll", {"F"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{
                                   "prog.exe|API-MS-Win-Test-L1-1-3.dll|H|export not found",
                                   "prog.exe|api-ms-win-other-l1-1-0.dll||library not found",
                               }));
  ASSERT_EQ(Result.Modules.size(), 3u);
  EXPECT_EQ(Result.Modules[1].Path, testing::PathText(System / "host.dll"));
  EXPECT_EQ(Result.Modules[1].ApiSet, u"API-MS-Win-Test-L1-1-3");
  EXPECT_EQ(Result.Missing[1].Detail, u"API set not in the schema");
  // A 32-bit program finds no schema in its system folder.
  testing::WriteFile(App / "prog32.exe",
                     Module({}, {Imports("api-ms-win-test-l1-1-0.dll", {"F"})}, TPeKind::Pe32));
  const TLoadCheck Narrow = Check(App / "prog32.exe");
  EXPECT_EQ(MissingOf(Narrow),
            (std::vector<std::string>{"prog32.exe|api-ms-win-test-l1-1-0.dll||library not found"}));
}

// A system source of its own: it serves from one folder and notes each name asked of it.
class TNotingSystem final : public TSystemSource {
 public:
  explicit TNotingSystem(const fs::path& Folder) : FFolders({}, {testing::PathText(Folder)}, {}) {}
  TModuleFile* Find(const std::u16string& Name, bool Is64, TModuleCache& Cache,
                    platform::TFileSearchSession& Session) override {
    Asked.push_back(platform::Utf16ToUtf8(Name));
    return FFolders.Find(Name, Is64, Cache, Session);
  }
  std::optional<std::u16string> SchemaFile(bool Is64,
                                           platform::TFileSearchSession& Session) override {
    return FFolders.SchemaFile(Is64, Session);
  }
  const TSystemDescription& Description() const override { return FFolders.Description(); }
  std::vector<std::string> Asked;

 private:
  TSystemFolders FFolders;
};

TEST_F(LoadTreeTest, ASystemSourceGivenTakesThePlaceOfTheSystemFolders) {
  const fs::path Other = Root / "other";
  fs::create_directories(Other);
  testing::WriteFile(
      Other / "apisetschema.dll",
      testing::MakeApiSetSchemaDll({{u"api-ms-win-test-l1-1-0", {{u"", u"host.dll"}}}}));
  testing::WriteFile(Other / "host.dll", Module(kFG));
  testing::WriteFile(System / "sys.dll", Module(kFG));
  testing::WriteFile(App / "own.dll", Module(kFG));
  testing::WriteFile(App / "prog.exe",
                     Module({}, {Imports("own.dll", {"F"}), Imports("sys.dll", {"F"}),
                                 Imports("api-ms-win-test-l1-1-0.dll", {"G"})}));
  TLoadTreeOptions Settings = Options();
  const auto Source = std::make_shared<TNotingSystem>(Other);
  Settings.System = Source;
  TLoadTreeChecker Checker(std::move(Settings));
  const TLoadCheck Result = Checker.Check(testing::PathText(App / "prog.exe"));
  // The folders of the options are not searched; the source is asked only what the program's
  // folder does not hold.
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{"prog.exe|sys.dll||library not found"}));
  EXPECT_EQ(Source->Asked, (std::vector<std::string>{"sys.dll", "host.dll"}));
  ASSERT_EQ(Result.Modules.size(), 4u);
  EXPECT_EQ(Result.Modules[3].Path, testing::PathText(Other / "host.dll"));
  EXPECT_EQ(Result.Modules[3].Via, TModuleVia::mvSystem);
}

// The import-library system: what the archives of each width's folders declare answers, by
// name and by ordinal, each API set under its own name (another version of a set declared
// serves it too); no DLL is read. The folders hold dlltool's and LLVM's forms of one library.
TEST_F(LoadTreeTest, ImportLibrariesAnswerWithWhatTheyDeclare) {
  const fs::path Declared = testing::FixtureDirectory() / "declared";
  const fs::path Libs64 = Root / "lib64";
  const fs::path Libs32 = Root / "lib32";
  fs::create_directories(Libs64);
  fs::create_directories(Libs32);
  fs::copy_file(Declared / "llvm64.a", Libs64 / "libwidget.a");
  fs::copy_file(Declared / "set64.a", Libs64 / "libumbrella.a");
  fs::copy_file(Declared / "gnu32.a", Libs32 / "libwidget.a");
  // The toolchain's import library of a DLL of its own is no part of the system.
  fs::copy_file(Declared / "set32.a", Libs32 / "libumbrella.dll.a");
  const auto Wanted = [](bool Wide) {
    return std::vector<TImportLibrary>{
        {"WIDGET.dll",
         {TImportFunction::ByName("PlainFunction"), TImportFunction::ByName("Counter"),
          TImportFunction::ByOrdinal(7, Wide), TImportFunction::ByOrdinal(8, Wide),
          TImportFunction::ByName("Absent")}},
        Imports("api-ms-win-core-test-l1-1-0.dll", {"SetFunction"}),
        Imports("gone.dll", {"F"})};
  };
  testing::WriteFile(App / "prog64.exe", Module({}, Wanted(true)));
  testing::WriteFile(App / "prog32.exe", Module({}, Wanted(false), TPeKind::Pe32));
  TLoadTreeOptions Options;
  Options.System = std::make_shared<TImportLibrarySystem>(std::vector{testing::PathText(Libs32)},
                                                          std::vector{testing::PathText(Libs64)});
  TLoadTreeChecker Checker(Options);
  EXPECT_EQ(Checker.System().Kind, TSystemKind::skImportLibraries);
  const TLoadCheck Check64 = Checker.Check(testing::PathText(App / "prog64.exe"));
  ASSERT_TRUE(Check64.Checked) << platform::Utf16ToUtf8(Check64.Failure);
  EXPECT_EQ(MissingOf(Check64),
            (std::vector<std::string>{"prog64.exe|WIDGET.dll|#8|export not found",
                                      "prog64.exe|WIDGET.dll|Absent|export not found",
                                      "prog64.exe|gone.dll||library not found"}));
  for (const TLoadModule& Module : Check64.Modules) {
    if (Module.Library == u"WIDGET.dll") {
      EXPECT_EQ(Module.Path, testing::PathText(Libs64 / "libwidget.a") + u"(Widget.dll)");
      EXPECT_EQ(Module.Kind, TModuleKind::mkWindows);
    }
    if (Module.Library == u"api-ms-win-core-test-l1-1-0.dll") {
      EXPECT_EQ(Module.ApiSet, u"api-ms-win-core-test-l1-1-0");
      EXPECT_EQ(Module.Via, TModuleVia::mvSystem);
    }
  }
  for (const TMissingImport& Missing : Check64.Missing) {
    if (Missing.Library == u"gone.dll") {
      EXPECT_EQ(Missing.Detail, u"the import libraries declare no such DLL");
    }
  }
  const TLoadCheck Check32 = Checker.Check(testing::PathText(App / "prog32.exe"));
  EXPECT_EQ(MissingOf(Check32), (std::vector<std::string>{
                                    "prog32.exe|WIDGET.dll|#8|export not found",
                                    "prog32.exe|WIDGET.dll|Absent|export not found",
                                    "prog32.exe|api-ms-win-core-test-l1-1-0.dll||library not found",
                                    "prog32.exe|gone.dll||library not found"}));
}

TEST_F(LoadTreeTest, LibraryNamesAreReadAsTheLoaderReadsThem) {
  fs::create_directories(App / "sub");
  testing::WriteFile(App / "good.dll", Module(kFG));
  testing::WriteFile(App / "plain", Module(kFG));
  testing::WriteFile(App / "sub" / "inner.dll", Module(kFG));
  testing::WriteFile(Root / "outside.dll", Module(kFG));
  // Each library name as a file writes it, and the file the loader opens for it (none: not
  // found).
  const std::vector<std::pair<std::string, const char*>> Cases = {
      {"good", "good.dll"},        // no extension: ".dll" added
      {"good.dll..", "good.dll"},  // trailing dots and spaces dropped
      {"good.dll  ", "good.dll"},  //
      {"plain.", "plain"},         // a last dot is an extension: none added, the dot dropped
      {"sub\\inner.dll", "sub/inner.dll"},  // "\\" separates folders
      {"sub/inner", "sub/inner.dll"},
      {"..\\outside.dll", nullptr},  // never out of the folder searched
      {"sub/../good.dll", nullptr},
  };
  std::vector<TImportLibrary> Libraries;
  for (const auto& [Name, File] : Cases) Libraries.push_back(Imports(Name, {"F"}));
  testing::WriteFile(App / "prog.exe", Module({}, Libraries));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked);
  for (const auto& [Name, File] : Cases) {
    const auto Module = std::find_if(
        Result.Modules.begin(), Result.Modules.end(),
        [&](const TLoadModule& M) { return M.Library == platform::Utf8ToUtf16(Name); });
    if (File == nullptr) {
      // Not in the tree under its own name when another name reached the file first.
      ASSERT_NE(Module, Result.Modules.end()) << Name;
      EXPECT_TRUE(Module->Path.empty()) << Name;
    } else if (Module != Result.Modules.end()) {
      EXPECT_EQ(Module->Path, testing::PathText((App / File).make_preferred())) << Name;
    }
  }
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{
                                   "prog.exe|..\\outside.dll||library not found",
                                   "prog.exe|sub/../good.dll||library not found",
                               }));
  EXPECT_EQ(Result.Missing[0].Detail, u"its name leads out of the folder searched");
}

// A library name is bytes in the ANSI code page (CP-1252 here) to the loader, matched without
// regard to case beyond ASCII too; bytes that read as UTF-8 are not UTF-8 to it, and none of
// them makes a separator.
TEST_F(LoadTreeTest, LibraryNameBytesAreReadInTheAnsiCodePage) {
  testing::WriteFile(App / fs::path(u"\u00e4bc.dll"), Module(kFG));
  fs::create_directories(App / "evil");
  testing::WriteFile(App / "evil" / "evil.dll", Module(kFG));
  testing::WriteFile(App / "prog.exe", Module({}, {Imports("\xC4"
                                                           "BC.DLL",
                                                           {"F"}),
                                                   Imports("\xC3\xA4"
                                                           "bc.dll",
                                                           {"F"}),
                                                   Imports("evil\xC0\xAF"
                                                           "evil.dll",
                                                           {"F"})}));
  const TLoadCheck Result = Check(App / "prog.exe");
  ASSERT_TRUE(Result.Checked);
  // The names as shown read UTF-8 first; only the CP-1252 "ÄBC.DLL" finds "äbc.dll".
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{
                                   "prog.exe|evil/evil.dll||library not found",
                                   "prog.exe|\u00e4bc.dll||library not found",
                               }));
  ASSERT_GE(Result.Modules.size(), 2u);
#ifdef _WIN32
  // Windows opens the file under the case asked for, and that name stands in the path.
  const fs::path Found = App / fs::path(u"\u00c4BC.DLL");
#else
  const fs::path Found = App / fs::path(u"\u00e4bc.dll");
#endif
  EXPECT_EQ(Result.Modules[1].Path, testing::PathText(Found));
}

// A program checked where it lies in the system folder finds the system's DLLs beside itself:
// they stay part of Windows, and only a DLL of its own folder elsewhere is the program's.
TEST_F(LoadTreeTest, DllsBesideAProgramInTheSystemFolderArePartOfWindows) {
  testing::WriteFile(System / "sys.dll", Module(kFG));
  testing::WriteFile(System / "tool.exe", Module({}, {Imports("sys.dll", {"F"})}));
  testing::WriteFile(App / "own.dll", Module(kFG));
  testing::WriteFile(App / "prog.exe", Module({}, {Imports("own.dll", {"F"})}));
  const TLoadCheck Tool = Check(System / "tool.exe");
  ASSERT_EQ(Tool.Modules.size(), 2u);
  EXPECT_EQ(Tool.Modules[1].Via, TModuleVia::mvApplication);
  EXPECT_EQ(Tool.Modules[1].Kind, TModuleKind::mkWindows);
  const TLoadCheck Prog = Check(App / "prog.exe");
  ASSERT_EQ(Prog.Modules.size(), 2u);
  EXPECT_EQ(Prog.Modules[1].Kind, TModuleKind::mkProgram);
}

TEST_F(LoadTreeTest, OrdinalZeroIsSlotZeroOfADllWhoseBaseIsZero) {
  testing::WriteFile(App / "zero.dll", Module({0, {{kCode}}, {{"F", 0}}}));
  testing::WriteFile(App / "one.dll", Module(kFG));
  TImportLibrary Zero{"zero.dll", {TImportFunction::ByOrdinal(0, true)}};
  TImportLibrary One{"one.dll", {TImportFunction::ByOrdinal(0, true)}};
  testing::WriteFile(App / "prog.exe", Module({}, {Zero, One}));
  const TLoadCheck Result = Check(App / "prog.exe");
  // Base 1 has no slot for ordinal 0: the miss names it.
  EXPECT_EQ(MissingOf(Result), (std::vector<std::string>{"prog.exe|one.dll|#0|export not found"}));
  ASSERT_EQ(Result.Missing.size(), 1u);
  EXPECT_EQ(MissingImportText(Result.Missing[0]), u"one.dll!#0: export not found");
}

}  // namespace
}  // namespace lintwell::inspect
