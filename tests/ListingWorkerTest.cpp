/*
 * Runs RunInspectionWorker on a thread of its own and checks the updates it posts: their kinds,
 * order and content, and the state of the busy flag at each post. A TRun holds the recording sink
 * and the flag for one run. RunOnThread joins the thread before returning, so the tests read the
 * recorded updates without a lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "inspect/LoadTree.h"
#include "inspect/SystemDescription.h"
#include "tests/support/ImportBuilder.h"
#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "viewer/ListingWorker.h"

namespace lintwell::viewer {
namespace {

using enum TUiUpdateKind;
using testing::TTempFile;

// Records each update, and whether the worker was still busy when it was posted.
class TRecordingSink : public TUiSink {
 public:
  void Post(TUiUpdate Update) override {
    // Throws before anything is recorded, so an update that failed is absent from both Updates and
    // BusyWhenPosted.
    if (ThrowOn && Update.Kind == *ThrowOn) throw std::runtime_error("window gone");
    // Read at the moment of posting, because after the run the flag shows only its last value.
    BusyWhenPosted.push_back(Busy != nullptr && Busy->load() == kRunning);
    Updates.push_back(std::move(Update));
  }
  std::vector<TUiUpdateKind> Kinds() const {
    std::vector<TUiUpdateKind> Out;
    for (const TUiUpdate& U : Updates) Out.push_back(U.Kind);
    return Out;
  }
  std::vector<TUiUpdate> Updates;
  std::vector<bool> BusyWhenPosted;
  std::optional<TUiUpdateKind> ThrowOn;
  // Not owned. While it is null, each post counts as not busy.
  const std::atomic<std::int32_t>* Busy = nullptr;
};

std::vector<std::uint8_t> SmallDll() {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  // "b" is stored before "A", so the expected lines show that the listing sorts them.
  testing::AddExports(Builder, Builder.AddSection(".edata"),
                      {1, {{0x2000}, {0x2004}}, {{"b", 0}, {"A", 1}}});
  return Builder.Build();
}

// Starts with the flag at kRunning, as the worker expects its caller to have set it. The sink
// points at Busy in the same object, so both live exactly as long as each other.
struct TRun {
  TRun() { Sink.Busy = &Busy; }
  TRecordingSink Sink;
  std::atomic<std::int32_t> Busy{kRunning};
};

// Waiting for the thread also keeps the references it captures valid for its whole run.
void RunOnThread(TRun& R, const std::u16string& File, int Mode) {
  const inspect::TRunOptions Options;
  // On a thread of its own, as the viewer runs it.
  std::thread([&] { RunInspectionWorker(File, Mode, Options, R.Sink, R.Busy); }).join();
}

TEST(InspectionWorkerTest, ListedRunPostsItsUpdatesInOrder) {
  const TTempFile File(SmallDll());
  TRun R;
  RunOnThread(R, File.Name(), 0);
  EXPECT_EQ(R.Sink.Kinds(),
            (std::vector{uuShowProcessing, uuClearMemo, uuSetMemoLines, uuShowResult}));
  EXPECT_EQ(R.Sink.Updates[2].Lines, (std::vector<std::u16string>{u"A", u"b"}));
  // The placeholder is still in the text, so the count is left for whoever shows the status.
  EXPECT_EQ(R.Sink.Updates[3].StatusFormat, u"[%u] Exported Functions");
  EXPECT_EQ(R.Sink.Updates[3].Failure, u"");
  // The flag may drop to idle only after the last update: a caller that sees kIdle then knows that
  // nothing more will be posted.
  EXPECT_EQ(R.Sink.BusyWhenPosted, (std::vector{true, true, true, true}));
  EXPECT_EQ(R.Busy.load(), kIdle);
}

TEST(InspectionWorkerTest, FileThatCannotBeListedPostsWhyBeforeItIsIdle) {
  const TTempFile Text(std::vector<std::uint8_t>(100, 'x'));
  testing::TPeBuilder Builder(testing::TPeKind::Pe32);
  const auto Tables =
      testing::AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  auto Bytes = Builder.Build();
  // Offset 24 of the export directory is the number of names. 0x10000000 names of 4 bytes each
  // would need a 1 GiB table, far more than the file holds.
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  const TTempFile Broken(Bytes);
  const std::pair<std::u16string, std::u16string> Cases[] = {
      {Text.Name(), u"not a PE image"},
      {Text.Name() + u".gone", u"not found"},
      {Broken.Name(), u"The export name table does not fit in the file"}};
  for (const auto& [Name, Why] : Cases) {
    // Both modes must give the same reason, as the file fails before its tables matter, except for
    // the broken export table, which only mode 0 reads.
    for (const int Mode : {0, 1}) {
      TRun R;
      RunOnThread(R, Name, Mode);
      if (Name == Broken.Name() && Mode == 1) continue;  // its imports list (none)
      EXPECT_EQ(R.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
      EXPECT_EQ(R.Sink.Updates[2].Failure, Why);
      EXPECT_EQ(R.Sink.Updates[2].StatusFormat, u"");
      EXPECT_EQ(R.Sink.BusyWhenPosted, (std::vector{true, true, true}));
      EXPECT_EQ(R.Busy.load(), kIdle);
    }
  }
}

// Dependencies: the unresolved imports first, grouped by importer, then the load tree; the
// status format holds their count already.
TEST(InspectionWorkerTest, DependenciesListWhatDoesNotResolveFirst) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddImports(Builder, Builder.AddSection(".idata"),
                      {{"nowhere-at-all.dll", {testing::TImportFunction::ByName("F")}}});
  const TTempFile File(Builder.Build(), "prog.exe");
  TRun R;
  RunOnThread(R, File.Name(), kDependenciesMode);
  ASSERT_EQ(R.Sink.Kinds(),
            (std::vector{uuShowProcessing, uuClearMemo, uuSetMemoLines, uuShowResult}));
  // The module count includes the program itself and the library that was not found, hence 2.
  EXPECT_EQ(
      R.Sink.Updates[2].Lines,
      (std::vector<std::u16string>{
          u"Unresolved imports (1):", u"  " + File.Name(),
          u"    nowhere-at-all.dll: library not found (" +
              inspect::LacksLibraryText(inspect::TLoadTreeOptions::Default().SystemDescription) +
              u")",
          u"", u"Load tree (2 modules):", File.Name(), u"  nowhere-at-all.dll => not found"}));
  // Here the count is already filled in, unlike the "[%u]" of the export listing.
  EXPECT_EQ(R.Sink.Updates[3].StatusFormat, u"[1] Missing Imports");
  // A file that cannot be read says why, as the other modes do.
  TRun Missing;
  RunOnThread(Missing, File.Name() + u".gone", kDependenciesMode);
  EXPECT_EQ(Missing.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
  EXPECT_EQ(Missing.Sink.Updates[2].Failure, u"not found");
  EXPECT_EQ(Missing.Busy.load(), kIdle);
}

TEST(InspectionWorkerTest, UnknownModeAsksForNoResult) {
  const TTempFile File(SmallDll());
  TRun R;
  // A mode the worker does not know still clears the display and must still end idle, or the
  // caller would wait for good.
  RunOnThread(R, File.Name(), 3);
  EXPECT_EQ(R.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo}));
  EXPECT_EQ(R.Busy.load(), kIdle);
}

TEST(InspectionWorkerTest, UpdateThatCannotBeDeliveredEndsTheRunWithAFailure) {
  const TTempFile File(SmallDll());
  TRun Throwing;
  // The third update throws, so the entry at index 2 is the failure report, carrying the
  // exception's text.
  Throwing.Sink.ThrowOn = uuSetMemoLines;
  RunOnThread(Throwing, File.Name(), 0);
  EXPECT_EQ(Throwing.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
  EXPECT_EQ(Throwing.Sink.Updates[2].Failure, u"window gone");
  EXPECT_EQ(Throwing.Busy.load(), kIdle);
}

}  // namespace
}  // namespace lintwell::viewer
