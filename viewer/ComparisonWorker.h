#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "viewer/ListingWorker.h"

namespace lintwell::viewer {

// One comparison run on the calling (worker) thread, posting what a listing run posts: the
// processing status, a cleared memo, then a line per change from OldFile to NewFile (exports for
// ModeIndex 0, imports for 1) with the changes as a table (names readable when Readable), and
// the result with the count line "[%u] Changes against NAME" and the summary as its status
// ("Status: 3 changes: 1 breaking, 2 compatible; by kind: ..."). When either file cannot be
// listed the result says which and why. Busy becomes kIdle last.
void RunComparisonWorker(const std::u16string& OldFile, const std::u16string& NewFile,
                         int ModeIndex, bool Readable, TUiSink& Sink,
                         std::atomic<std::int32_t>& Busy);

}  // namespace lintwell::viewer
