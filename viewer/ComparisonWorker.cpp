#include "viewer/ComparisonWorker.h"

#include <exception>

#include "inspect/DiffText.h"
#include "inspect/ListingDiff.h"
#include "platform/PathParts.h"
#include "platform/Utf8.h"

namespace lintwell::viewer {

namespace {

void PostFailure(TUiSink& Sink, std::u16string Why) {
  try {
    Sink.Post({TUiUpdateKind::uuShowResult, {}, {}, std::move(Why)});
  } catch (...) {
    // Nothing more can be told to a window that takes no updates.
  }
}

}  // namespace

void RunComparisonWorker(const std::u16string& OldFile, const std::u16string& NewFile,
                         int ModeIndex, TUiSink& Sink, std::atomic<std::int32_t>& Busy) {
  try {
    Sink.Post({TUiUpdateKind::uuShowProcessing, {}, {}, {}});
    Sink.Post({TUiUpdateKind::uuClearMemo, {}, {}, {}});
    const inspect::TInspectMode Mode =
        ModeIndex == 1 ? inspect::TInspectMode::imImports : inspect::TInspectMode::imExports;
    const inspect::TListingDiff Diff = inspect::DiffFiles(OldFile, NewFile, Mode);
    std::u16string Failure;
    for (const auto& [File, Inspection] : {std::pair{&OldFile, &Diff.Old}, {&NewFile, &Diff.New}}) {
      if (Failure.empty() && Inspection->Outcome != inspect::TInspectionOutcome::ioListed) {
        Failure = platform::LastPathComponent(*File) + u": " + Inspection->Failure;
      }
    }
    if (!Failure.empty()) {
      Sink.Post({TUiUpdateKind::uuShowResult, {}, {}, std::move(Failure)});
    } else {
      std::vector<std::u16string> Lines;
      Lines.reserve(Diff.Changes.size());
      for (const inspect::TChange& Change : Diff.Changes)
        Lines.push_back(inspect::ChangeLine(Change));
      Sink.Post({TUiUpdateKind::uuSetMemoLines, std::move(Lines), {}, {}});
      Sink.Post({TUiUpdateKind::uuShowResult,
                 {},
                 u"[%u] Changes against " + platform::LastPathComponent(NewFile),
                 {}});
    }
  } catch (const std::exception& Error) {
    PostFailure(Sink, platform::Utf8ToUtf16(Error.what()));
  } catch (...) {
    PostFailure(Sink, u"unexpected error");
  }
  Busy.store(kIdle);
}

}  // namespace lintwell::viewer
