#include "viewer/ListingWorker.h"

#include <exception>

namespace lintwell::viewer {

namespace {

std::vector<std::u16string> LinesOf(TInspection& Inspection) {
  std::vector<std::u16string> Lines;
  Lines.reserve(Inspection.Entries.size());
  for (const TListedEntry& Entry : Inspection.Entries) Lines.push_back(Entry.Text());
  return Lines;
}

}  // namespace

void RunInspectionWorker(const std::u16string& FileName, int ModeIndex, const TRunOptions& Options,
                         TUiSink& Sink, std::atomic<std::int32_t>& Busy) {
  std::u16string StatusFormat;
  try {
    Sink.Post({TUiUpdateKind::uuShowProcessing, {}, {}});
    Sink.Post({TUiUpdateKind::uuClearMemo, {}, {}});
    if (ModeIndex == 0 || ModeIndex == 1) {
      const TInspectMode Mode = ModeIndex == 0 ? TInspectMode::imExports : TInspectMode::imImports;
      TInspection Inspection = Inspect(FileName, Mode, Options);
      if (Inspection.Outcome == TInspectionOutcome::ioFailed) {
        Busy.store(kIdle);
        Sink.Post({TUiUpdateKind::uuShowResult, {}, StatusFormat});
        return;
      }
      if (!Inspection.StatusFormat.empty()) {
        if (Inspection.Outcome == TInspectionOutcome::ioListed) {
          Sink.Post({TUiUpdateKind::uuSetMemoLines, LinesOf(Inspection), {}});
        }
        StatusFormat = Inspection.StatusFormat;
        Sink.Post({TUiUpdateKind::uuShowResult, {}, StatusFormat});
      }
    }
  } catch (...) {
    Busy.store(kIdle);
    try {
      Sink.Post({TUiUpdateKind::uuShowResult, {}, StatusFormat});
    } catch (...) {
      // Nothing more can be told to a window that takes no updates.
    }
    return;
  }
  Busy.store(kIdle);
}

}  // namespace lintwell::viewer
