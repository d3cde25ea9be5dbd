#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/support/PeBuilder.h"
#include "tests/support/TempFile.h"
#include "viewer/ListingWorker.h"

namespace lintwell::viewer {
namespace {

using enum TUiUpdateKind;
using testing::TTempFile;

class TRecordingSink : public TUiSink {
 public:
  void Post(TUiUpdate Update) override {
    if (ThrowOn && Update.Kind == *ThrowOn) throw std::runtime_error("window gone");
    Updates.push_back(std::move(Update));
  }
  std::vector<TUiUpdateKind> Kinds() const {
    std::vector<TUiUpdateKind> Out;
    for (const TUiUpdate& U : Updates) Out.push_back(U.Kind);
    return Out;
  }
  std::vector<TUiUpdate> Updates;
  std::optional<TUiUpdateKind> ThrowOn;
};

std::vector<std::uint8_t> SmallDll() {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32Plus);
  testing::AddExports(Builder, Builder.AddSection(".edata"),
                      {1, {{0x2000}, {0x2004}}, {{"b", 0}, {"A", 1}}});
  return Builder.Build();
}

struct TRun {
  TRecordingSink Sink;
  std::atomic<std::int32_t> Busy{kRunning};
};

void RunOnThread(TRun& R, const std::u16string& File, int Mode) {
  const TRunOptions Options;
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
  EXPECT_EQ(R.Sink.Updates[3].StatusFormat, u"[%u] Exported Functions");
  EXPECT_EQ(R.Busy.load(), kIdle);
}

TEST(InspectionWorkerTest, NotAnImageShowsAnEmptyResult) {
  const TTempFile Text(std::vector<std::uint8_t>(100, 'x'));
  TRun R;
  RunOnThread(R, Text.Name(), 1);
  EXPECT_EQ(R.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
  EXPECT_EQ(R.Sink.Updates[2].StatusFormat, u"[%u] Imported Functions");
  EXPECT_EQ(R.Busy.load(), kIdle);
}

TEST(InspectionWorkerTest, MissingFileOrUnknownModeAsksForNoResult) {
  const TTempFile File(SmallDll());
  for (const auto& [Name, Mode] :
       {std::pair{File.Name() + u".gone", 0}, std::pair{File.Name(), 2}}) {
    TRun R;
    RunOnThread(R, Name, Mode);
    EXPECT_EQ(R.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo}));
    EXPECT_EQ(R.Busy.load(), kIdle);
  }
}

TEST(InspectionWorkerTest, FailureAsksForTheResultWithTheFormatAsItWas) {
  testing::TPeBuilder Builder(testing::TPeKind::Pe32);
  const auto Tables =
      testing::AddExports(Builder, Builder.AddSection(".edata"), {1, {{0x2000}}, {{"A", 0}}});
  auto Bytes = Builder.Build();
  testing::PatchU32(Bytes, Builder.FileOffsetOf(Tables.Directory + 24), 0x10000000);
  const TTempFile Broken(Bytes);
  TRun R;
  RunOnThread(R, Broken.Name(), 0);
  EXPECT_EQ(R.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
  EXPECT_EQ(R.Sink.Updates[2].StatusFormat, u"");
  EXPECT_EQ(R.Busy.load(), kIdle);

  // An update that cannot be delivered ends the run the same way.
  const TTempFile File(SmallDll());
  TRun Throwing;
  Throwing.Sink.ThrowOn = uuSetMemoLines;
  RunOnThread(Throwing, File.Name(), 0);
  EXPECT_EQ(Throwing.Sink.Kinds(), (std::vector{uuShowProcessing, uuClearMemo, uuShowResult}));
  EXPECT_EQ(Throwing.Busy.load(), kIdle);
}

}  // namespace
}  // namespace lintwell::viewer
