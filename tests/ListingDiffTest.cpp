#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inspect/ChangeLines.h"
#include "inspect/ListingDiff.h"
#include "inspect/ReadableNames.h"
#include "platform/Utf8.h"
#include "tests/support/ExportModel.h"
#include "tests/support/HostileImages.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/PlantedChanges.h"
#include "tests/support/TempFile.h"

namespace lintwell::inspect {
namespace {

using testing::BuildExportImage;
using testing::TExportModel;
using testing::TPeKind;
using testing::TTempFile;

TExportModel SmallModel() {
  TExportModel Model = {{"Alpha", 1, "", false},
                        {"Beta", 2, "", false},
                        {"?Get@Store@@QAEHH@Z", 3, "", false},
                        {"?Get@Store@@QAEHN@Z", 4, "", false}};
  testing::AddEveryKindOfExport(Model);
  return Model;
}

TListingDiff DiffModels(const TExportModel& Old, const TExportModel& New,
                        TPeKind OldKind = TPeKind::Pe32Plus, TPeKind NewKind = TPeKind::Pe32Plus) {
  const TTempFile OldFile(BuildExportImage(OldKind, Old), "old.dll");
  const TTempFile NewFile(BuildExportImage(NewKind, New), "new.dll");
  return DiffFiles(OldFile.Name(), NewFile.Name(), TInspectMode::imExports);
}

std::vector<std::string> Lines(const TListingDiff& Diff) {
  std::vector<std::string> Out;
  for (const TChange& Change : Diff.Changes)
    Out.push_back(platform::Utf16ToUtf8(ChangeLine(Change)));
  return Out;
}

bool BreaksPrograms(TChangeKind Kind) {
  switch (Kind) {
    case TChangeKind::ckRemoved:
    case TChangeKind::ckOrdinalMoved:
    case TChangeKind::ckMadeOrdinalOnly:
    case TChangeKind::ckFunctionToData:
    case TChangeKind::ckDataToFunction:
    case TChangeKind::ckSignatureChanged:  // planted as a parameter changed: the old one is gone
      return true;
    default:
      return false;
  }
}

// Each kind of change planted alone, in images of either width: found as exactly one change of
// that kind, breaking or not as programs linked against OLD would find it.
TEST(ListingDiffTest, EachPlantedChangeIsFoundAloneWithItsSeverity) {
  for (const TPeKind Kind : {TPeKind::Pe32, TPeKind::Pe32Plus}) {
    const TExportModel Base = SmallModel();
    for (const TChangeKind Planted : testing::kEveryExportChange) {
      const auto Changed = testing::PlantChange(Base, Planted);
      ASSERT_TRUE(Changed.has_value()) << static_cast<int>(Planted);
      const TListingDiff Diff = DiffModels(Base, *Changed, Kind, Kind);
      SCOPED_TRACE(::testing::PrintToString(Lines(Diff)));
      ASSERT_EQ(Diff.Changes.size(), 1u) << static_cast<int>(Planted);
      EXPECT_EQ(Diff.Changes[0].Kind, Planted);
      EXPECT_EQ(Diff.Changes[0].Breaking, BreaksPrograms(Planted));
      EXPECT_EQ(Diff.Outcome(),
                BreaksPrograms(Planted) ? TDiffOutcome::doBreaking : TDiffOutcome::doCompatible);
    }
  }
}

// The same exports in a PE32 and a PE32+ image compare as identical: the 32-bit listing leaves
// data out, the comparison does not.
TEST(ListingDiffTest, SameExportsAreIdenticalWhateverTheWidth) {
  const TExportModel Model = SmallModel();
  EXPECT_EQ(DiffModels(Model, Model, TPeKind::Pe32, TPeKind::Pe32Plus).Outcome(),
            TDiffOutcome::doIdentical);
  const TTempFile File(BuildExportImage(TPeKind::Pe32, Model));
  const TListingDiff Itself = DiffFiles(File.Name(), File.Name(), TInspectMode::imExports);
  EXPECT_EQ(Itself.Outcome(), TDiffOutcome::doIdentical);
  EXPECT_TRUE(Itself.Changes.empty());
}

// The lines name what changed as stored, with ordinals and targets; a C++ name's decorations
// that went and came make one line under their shared readable name.
TEST(ListingDiffTest, LinesSayWhatChanged) {
  const TExportModel Old = {{"Alpha", 1, "", false},
                            {"Beta", 2, "", false},
                            {"", 3, "", false},
                            {"Fwd", 4, "NTDLL.A", false},
                            {"?Get@Store@@QAEHH@Z", 5, "", false},
                            {"?Get@Store@@QAEHN@Z", 6, "", false},
                            {"?Put@Store@@QAEXH@Z", 7, "", false},
                            {"Gone", 8, "", false}};
  const TExportModel New = {{"Alpha", 9, "", false},
                            {"", 2, "", false},
                            {"Third", 3, "", false},
                            {"Fwd", 4, "NTDLL.B", false},
                            {"?Get@Store@@QAEHM@Z", 5, "", false},
                            {"?Get@Store@@QAEHJ@Z", 6, "", false},
                            {"?Put@Store@@QAEXH@Z", 7, "", false},
                            {"?Put@Store@@QAEXN@Z", 10, "", false}};
  const TListingDiff Diff = DiffModels(Old, New);
  const std::vector<std::string> Expected = {
      "ordinal moved        Alpha @1 -> @9",
      "made ordinal-only    Beta @2",
      "name given           Third @3",
      "forwarder retargeted Fwd @4: NTDLL.A -> NTDLL.B",
      "signature changed    Store::Get: gone ?Get@Store@@QAEHH@Z @5, ?Get@Store@@QAEHN@Z @6; new "
      "?Get@Store@@QAEHM@Z @5, ?Get@Store@@QAEHJ@Z @6",
      "removed              Gone @8",
      "signature changed    Store::Put: new ?Put@Store@@QAEXN@Z @10"};
  EXPECT_EQ(Lines(Diff), Expected);
  // Only the overload added keeps every program linked against OLD working.
  EXPECT_FALSE(Diff.Changes[6].Breaking);
  EXPECT_TRUE(Diff.Changes[4].Breaking);
}

// A name swapped for another at one ordinal is a removal and an addition, not a lost name; a
// name that several slots carry (a damaged table) pairs its slots in ordinal order.
TEST(ListingDiffTest, RenamesAndRepeatedNames) {
  const TListingDiff Renamed = DiffModels({{"Old", 1, "", false}}, {{"New", 1, "", false}});
  EXPECT_EQ(Lines(Renamed), (std::vector<std::string>{"removed              Old @1",
                                                      "added                New @1"}));
  const TListingDiff Repeated = DiffModels({{"Dup", 1, "", false}, {"Dup", 2, "", false}},
                                           {{"Dup", 1, "", false}, {"Dup", 3, "", true}});
  EXPECT_EQ(Lines(Repeated), (std::vector<std::string>{"ordinal moved        Dup @2 -> @3",
                                                       "function to data     Dup @3"}));
}

// Files that cannot be read are compared with nothing: the outcome says so, whichever side.
TEST(ListingDiffTest, UnreadableFilesCompareNothing) {
  const TTempFile Text(std::vector<std::uint8_t>(400, 'x'), "text.dll");
  const TTempFile Good(BuildExportImage(TPeKind::Pe32, SmallModel()), "good.dll");
  for (const auto& [Old, New] :
       {std::pair{Text.Name(), Text.Name()}, std::pair{Good.Name(), Text.Name()},
        std::pair{Good.Name(), std::u16string(u"/nonexistent/missing.dll")}}) {
    for (const TInspectMode Mode : {TInspectMode::imExports, TInspectMode::imImports}) {
      const TListingDiff Diff = DiffFiles(Old, New, Mode);
      EXPECT_EQ(Diff.Outcome(), TDiffOutcome::doUnreadable);
      EXPECT_TRUE(Diff.Changes.empty());
    }
  }
}

// Changes whose lines and sides would repeat one long forwarder string far more often than
// the two files hold are not given (nor shown by the viewer's comparison): the diff fails as a
// listing of such a file does, either way round. A few such exports are compared as usual.
TEST(ListingDiffTest, ChangesRepeatingMoreTextThanTheFilesHoldFail) {
  const TTempFile Good(BuildExportImage(TPeKind::Pe32Plus, SmallModel()), "good.dll");
  const TTempFile Many(testing::MakeSharedForwarder(4096, 65536), "many.dll");
  for (const auto& [Old, New] :
       {std::pair{Good.Name(), Many.Name()}, std::pair{Many.Name(), Good.Name()}}) {
    const TListingDiff Diff = DiffFiles(Old, New, TInspectMode::imExports);
    EXPECT_EQ(Diff.Outcome(), TDiffOutcome::doUnreadable);
    EXPECT_TRUE(Diff.Changes.empty());
    EXPECT_EQ(Diff.Failure, u"The changes repeat more text than the files hold");
    EXPECT_EQ(Diff.Old.Outcome, TInspectionOutcome::ioListed);
  }
  const TTempFile Few(testing::MakeSharedForwarder(16, 65536), "few.dll");
  const TListingDiff Diff = DiffFiles(Good.Name(), Few.Name(), TInspectMode::imExports);
  EXPECT_TRUE(Diff.Failure.empty());
  EXPECT_EQ(Diff.Outcome(), TDiffOutcome::doBreaking);
}

// Imports compare by library (whatever its case), table and binding: what NEW needs that OLD
// did not breaks; what it no longer needs does not.
TEST(ListingDiffTest, ImportsCompareWhatEachBuildNeeds) {
  using testing::TImportFunction;
  auto Image = [](std::vector<testing::TImportLibrary> Libraries,
                  std::vector<testing::TImportLibrary> Delayed) {
    testing::TPeBuilder Builder(TPeKind::Pe32);
    testing::AddImports(Builder, Builder.AddSection(".idata"), Libraries);
    if (!Delayed.empty()) testing::AddDelayImports(Builder, Builder.AddSection(".didat"), Delayed);
    return Builder.Build();
  };
  const TTempFile Old(
      Image({{"KERNEL32.dll", {TImportFunction::ByName("Sleep"), TImportFunction::ByName("Beep")}},
             {"ordlib.dll", {TImportFunction::ByOrdinal(3, false)}}},
            {}),
      "old.exe");
  const TTempFile New(Image({{"kernel32.DLL", {TImportFunction::ByName("Sleep")}},
                             {"ordlib.dll", {TImportFunction::ByOrdinal(4, false)}}},
                            {{"user32.dll", {TImportFunction::ByName("MessageBoxW")}}}),
                      "new.exe");
  const TListingDiff Diff = DiffFiles(Old.Name(), New.Name(), TInspectMode::imImports);
  EXPECT_EQ(Lines(Diff),
            (std::vector<std::string>{"removed              kernel32.dll-->Beep",
                                      "removed              ordlib.dll-->@3",
                                      "added                ordlib.dll-->@4",
                                      "added                user32.dll-->MessageBoxW (delay)"}));
  EXPECT_EQ(Diff.Outcome(), TDiffOutcome::doBreaking);
  const TListingDiff Fewer = DiffFiles(New.Name(), New.Name(), TInspectMode::imImports);
  EXPECT_EQ(Fewer.Outcome(), TDiffOutcome::doIdentical);
}

// Changes planted one at a time in copies of real export tables (C++ names of both schemes,
// slots without a name, forwarders, data), rebuilt with the PE builder: each found alone.
TEST(ListingDiffTest, PlantedChangesInRealExportTables) {
  const char* const Files[] = {
      "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++-6.dll",
      "/usr/lib/gcc/i686-w64-mingw32/12-posix/libstdc++-6.dll",
      "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/kernel32.dll",
      "/usr/lib/i386-linux-gnu/wine/i386-windows/comctl32.dll",
      "/usr/lib/i386-linux-gnu/wine/i386-windows/msvcrt.dll",
  };
  for (const char* File : Files) {
    SCOPED_TRACE(File);
    const TInspection Real =
        Inspect(platform::Utf8ToUtf16(File), TInspectMode::imExports, ReadableNameOptions());
    ASSERT_EQ(Real.Outcome, TInspectionOutcome::ioListed);
    TExportModel Base = testing::ExportModelOf(Real);
    ASSERT_GT(Base.size(), 100u);
    testing::AddEveryKindOfExport(Base);
    const TPeKind Kind =
        Real.Target == reader::TPeTarget::taWin32 ? TPeKind::Pe32 : TPeKind::Pe32Plus;
    EXPECT_EQ(DiffModels(Base, Base, Kind, Kind).Outcome(), TDiffOutcome::doIdentical);
    for (const TChangeKind Planted : testing::kEveryExportChange) {
      const auto Changed = testing::PlantChange(Base, Planted);
      ASSERT_TRUE(Changed.has_value()) << static_cast<int>(Planted);
      const TListingDiff Diff = DiffModels(Base, *Changed, Kind, Kind);
      ASSERT_EQ(Diff.Changes.size(), 1u) << ::testing::PrintToString(Lines(Diff));
      EXPECT_EQ(Diff.Changes[0].Kind, Planted) << ::testing::PrintToString(Lines(Diff));
    }
  }
}

// What an importer's name must match is the stored bytes: spellings that decode to one text are
// different names. A slot emptied (its RVA set to 0) exports nothing, as the load check says:
// its export is removed.
TEST(ListingDiffTest, NamesAreComparedAsStoredAndAnEmptiedSlotIsRemoved) {
  struct TCase {
    const char* Title;
    testing::TExportLayout Old;
    testing::TExportLayout New;
    std::vector<std::string> Lines;
  };
  constexpr std::uint32_t kCode = 0x7000000;
  const TCase Cases[] = {
      {"CP-1252 against UTF-8",
       {1, {{kCode}}, {{"\xE9t\xE9", 0}}},
       {1, {{kCode}}, {{"\xC3\xA9t\xC3\xA9", 0}}},
       {"removed              \xC3\xA9t\xC3\xA9 @1", "added                \xC3\xA9t\xC3\xA9 @1"}},
      {"the same bytes",
       {1, {{kCode}}, {{"\xE9t\xE9", 0}}},
       {1, {{kCode}}, {{"\xE9t\xE9", 0}}},
       {}},
      {"a slot emptied",
       {1, {{kCode}, {kCode + 4}}, {{"Alpha", 0}, {"Beta", 1}}},
       {1, {{kCode}, {0}}, {{"Alpha", 0}, {"Beta", 1}}},
       {"removed              Beta @2"}},
      {"a slot filled",
       {1, {{kCode}, {0}}, {{"Alpha", 0}, {"Beta", 1}}},
       {1, {{kCode}, {kCode + 4}}, {{"Alpha", 0}, {"Beta", 1}}},
       {"added                Beta @2"}},
  };
  for (const TCase& Case : Cases) {
    auto Build = [](const testing::TExportLayout& Layout) {
      testing::TPeBuilder Builder(TPeKind::Pe32Plus);
      testing::AddExports(Builder, Builder.AddSection(".edata"), Layout);
      return Builder.Build();
    };
    const TTempFile OldFile(Build(Case.Old), "old.dll");
    const TTempFile NewFile(Build(Case.New), "new.dll");
    const TListingDiff Diff = DiffFiles(OldFile.Name(), NewFile.Name(), TInspectMode::imExports);
    EXPECT_EQ(Lines(Diff), Case.Lines) << Case.Title;
    const bool Removes = !Case.Lines.empty() && Case.Lines[0].rfind("removed", 0) == 0;
    EXPECT_EQ(Diff.Outcome(), Case.Lines.empty() ? TDiffOutcome::doIdentical
                              : Removes          ? TDiffOutcome::doBreaking
                                                 : TDiffOutcome::doCompatible)
        << Case.Title;
  }
}

// A rebuilt C++ DLL: its lines name each export readably with the stored name beside it, the
// list ends with a summary, and with ByName (programs link by name) a move is compatible.
TEST(ListingDiffTest, ReadableLinesASummaryAndMovesByName) {
  const TExportModel Old = {{"?Get@Store@@QEAAHH@Z", 1, "", false},
                            {"_ZN5Store3putEi", 2, "", false},
                            {"Plain", 3, "", false}};
  const TExportModel New = {{"?Get@Store@@QEAAHH@Z", 2, "", false},
                            {"_ZN5Store3putEi", 1, "", false},
                            {"?Set@Store@@QEAAXH@Z", 4, "", false}};
  const TTempFile OldFile(BuildExportImage(TPeKind::Pe32Plus, Old), "old.dll");
  const TTempFile NewFile(BuildExportImage(TPeKind::Pe32Plus, New), "new.dll");
  const auto Diff = [&](bool ByName) {
    return DiffInspections(Inspect(OldFile.Name(), TInspectMode::imExports, ReadableNameOptions()),
                           Inspect(NewFile.Name(), TInspectMode::imExports, ReadableNameOptions()),
                           TInspectMode::imExports, ByName);
  };
  const TListingDiff Strict = Diff(false);
  EXPECT_EQ(Lines(Strict), (std::vector<std::string>{
                               "ordinal moved        Store::Get [?Get@Store@@QEAAHH@Z] @1 -> @2",
                               "ordinal moved        Store::put [_ZN5Store3putEi] @2 -> @1",
                               "removed              Plain @3",
                               "added                Store::Set [?Set@Store@@QEAAXH@Z] @4"}));
  EXPECT_EQ(platform::Utf16ToUtf8(DiffSummary(Strict.Changes)),
            "4 changes: 3 breaking, 1 compatible; by kind: 1 removed, 1 added, 2 ordinal moved");
  EXPECT_EQ(Strict.Outcome(), TDiffOutcome::doBreaking);
  const TListingDiff ByName = Diff(true);
  EXPECT_EQ(platform::Utf16ToUtf8(DiffSummary(ByName.Changes)),
            "4 changes: 1 breaking, 3 compatible; by kind: 1 removed, 1 added, 2 ordinal moved");
  EXPECT_NE(platform::Utf16ToUtf8(DiffText(ByName)).find("\n4 changes: "), std::string::npos);
  // Only the move: compatible by name.
  const TExportModel Moved = {{"Plain", 7, "", false}};
  const TTempFile MovedFile(BuildExportImage(TPeKind::Pe32Plus, Moved), "moved.dll");
  const TTempFile PlainFile(BuildExportImage(TPeKind::Pe32Plus, {{"Plain", 3, "", false}}),
                            "plain.dll");
  for (const bool Name : {false, true}) {
    const TListingDiff Move =
        DiffInspections(Inspect(PlainFile.Name(), TInspectMode::imExports, ReadableNameOptions()),
                        Inspect(MovedFile.Name(), TInspectMode::imExports, ReadableNameOptions()),
                        TInspectMode::imExports, Name);
    EXPECT_EQ(Move.Outcome(), Name ? TDiffOutcome::doCompatible : TDiffOutcome::doBreaking);
  }
}

}  // namespace
}  // namespace lintwell::inspect
