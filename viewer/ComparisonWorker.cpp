/*
 * Carries a comparison from two file paths to posted updates: it diffs the files, settles whether
 * anything failed, then posts either one failure or the changes followed by the result. The whole
 * body runs inside RunGuarded, which is given the sink and the busy flag.
 */
#include "viewer/ComparisonWorker.h"

#include "inspect/ChangeLines.h"
#include "inspect/ListingDiff.h"
#include "platform/PathParts.h"
#include "viewer/ComparisonTable.h"

namespace lintwell::viewer {

void RunComparisonWorker(const std::u16string& OldFile, const std::u16string& NewFile,
                         int ModeIndex, bool Readable, TUiSink& Sink,
                         std::atomic<std::int32_t>& Busy) {
  RunGuarded(Sink, Busy, [&] {
    // An index other than 1 compares exports.
    const inspect::TInspectMode Mode =
        ModeIndex == 1 ? inspect::TInspectMode::imImports : inspect::TInspectMode::imExports;
    const inspect::TListingDiff Diff = inspect::DiffFiles(OldFile, NewFile, Mode);
    std::u16string Failure;
    for (const auto& [File, Inspection] : {std::pair{&OldFile, &Diff.Old}, {&NewFile, &Diff.New}}) {
      // The first failure wins: if neither file can be listed, only the old file's reason is
      // reported.
      if (Failure.empty() && Inspection->Outcome != inspect::TInspectionOutcome::ioListed) {
        Failure = platform::LastPathComponent(*File) + u": " + Inspection->Failure;
      }
    }
    // The diff's own failure is reported without a file name, and only when both files were
    // listed.
    if (Failure.empty()) Failure = Diff.Failure;
    if (!Failure.empty()) {
      Sink.Post(TUiUpdate::Failed(std::move(Failure)));
    } else {
      std::vector<std::u16string> Lines;
      Lines.reserve(Diff.Changes.size());
      for (const inspect::TChange& Change : Diff.Changes)
        Lines.push_back(inspect::ChangeLine(Change));
      TUiUpdate Listed = TUiUpdate::MemoLines(std::move(Lines));
      // The table travels in the same update as the lines, so the two views of the changes arrive
      // together.
      Listed.Table = MakeComparisonTable(Diff, Readable);
      Sink.Post(std::move(Listed));
      // The "[%u]" is left unfilled here and goes out as part of the text.
      TUiUpdate Result =
          TUiUpdate::Listed(u"[%u] Changes against " + platform::LastPathComponent(NewFile));
      Result.Status = Diff.Changes.empty()
                          ? std::u16string(u"Status: No changes.")
                          : u"Status: " + inspect::DiffSummary(Diff.Changes) + u".";
      Sink.Post(std::move(Result));
    }
  });
}

}  // namespace lintwell::viewer
