#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/ListingRun.h"

namespace lintwell::viewer {

enum class TUiUpdateKind : std::uint8_t {
  uuShowProcessing,  // show "Status: Processing <mode>..."
  uuClearMemo,
  uuSetMemoLines,  // replace the memo's lines with Lines
  uuShowResult,    // show the count line from StatusFormat (when not empty) and "Status: Done."
};

struct TUiUpdate {
  TUiUpdateKind Kind;
  std::vector<std::u16string> Lines;
  std::u16string StatusFormat;
};

// Hands updates from the worker to the user-interface thread, which applies them in the order
// posted. Post may be called from any thread.
class TUiSink {
 public:
  virtual ~TUiSink() = default;
  virtual void Post(TUiUpdate Update) = 0;
};

constexpr std::int32_t kIdle = -1;
constexpr std::int32_t kRunning = 0;

// One inspection run on the calling (worker) thread: ask for the processing status, clear the
// memo, list FileName in the mode of ModeIndex (0 Exports, 1 Imports), fill the memo and ask for
// the result. A missing file or another mode index lists nothing and asks for no result. A run
// that fails asks for the result with the status format it had. Busy becomes kIdle last.
void RunInspectionWorker(const std::u16string& FileName, int ModeIndex, const TRunOptions& Options,
                         TUiSink& Sink, std::atomic<std::int32_t>& Busy);

}  // namespace lintwell::viewer
