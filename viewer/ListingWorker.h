#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/ListingTable.h"
#include "inspect/LoadTree.h"
#include "viewer/DependencyTree.h"

namespace lintwell::viewer {

enum class TUiUpdateKind : std::uint8_t {
  uuShowProcessing,  // show "Status: Processing <mode>..."
  uuClearMemo,
  uuSetMemoLines,  // replace the memo's lines with Lines, and the table with Table
  uuShowResult,    // show the count line from StatusFormat (when not empty) and "Status: Done.",
                   // or, for a run that failed, why it failed
};

struct TUiUpdate {
  TUiUpdateKind Kind;
  std::vector<std::u16string> Lines;
  std::u16string StatusFormat;
  // Why the run listed nothing: "not found", "not a PE image", a damaged table's message...
  // Empty for a listed run.
  std::u16string Failure;
  // The run that posted it, stamped on the way to the window: one that arrives after a newer
  // run has started is dropped.
  std::uint64_t Run = 0;
  // The run's listing, or comparison, as a table, posted with its lines.
  std::shared_ptr<const inspect::TListingTable> Table = nullptr;
  // The Dependencies mode's tree, posted with its lines.
  std::shared_ptr<const TDependencyTree> Tree = nullptr;
  // The status line of a listed run when it says more than "Status: Done." (the load tree's
  // verdict, a comparison's summary); empty otherwise.
  std::u16string Status = {};
  // The result of a listing run: the line of facts about the file (machine, kind, subsystem,
  // link time...); empty for a file that is no PE image, and for a comparison.
  std::u16string Facts = {};
  // The result of a listing or a load check: the file's machine (maUnknown when it did not
  // open), which tells whether it has views to choose from; none for a comparison.
  std::optional<reader::TMachine> Machine = std::nullopt;

  // The updates by kind, each with what it carries.
  static TUiUpdate Processing() { return OfKind(TUiUpdateKind::uuShowProcessing); }
  static TUiUpdate ClearMemo() { return OfKind(TUiUpdateKind::uuClearMemo); }
  static TUiUpdate MemoLines(std::vector<std::u16string> Lines) {
    TUiUpdate Update = OfKind(TUiUpdateKind::uuSetMemoLines);
    Update.Lines = std::move(Lines);
    return Update;
  }
  // A run that listed: the count line from StatusFormat (none when it is empty).
  static TUiUpdate Listed(std::u16string StatusFormat) {
    TUiUpdate Update = OfKind(TUiUpdateKind::uuShowResult);
    Update.StatusFormat = std::move(StatusFormat);
    return Update;
  }
  static TUiUpdate Failed(std::u16string Why) {
    TUiUpdate Update = OfKind(TUiUpdateKind::uuShowResult);
    Update.Failure = std::move(Why);
    return Update;
  }

 private:
  static TUiUpdate OfKind(TUiUpdateKind Kind) {
    TUiUpdate Update{};
    Update.Kind = Kind;
    return Update;
  }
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

// The mode box's third item: the load tree and the imports that do not resolve.
constexpr int kDependenciesMode = static_cast<int>(inspect::TInspectMode::imDependencies);

// Runs a worker's Work on the calling (worker) thread between what every run posts: first the
// processing status and a cleared memo, and, when Work throws, the result with why. Busy becomes
// kIdle last, after the last update is posted.
void RunGuarded(TUiSink& Sink, std::atomic<std::int32_t>& Busy, const std::function<void()>& Work);

// The dependency view's model of a checked load tree, with each module's exports listed as the
// options say.
std::shared_ptr<const TDependencyTree> MakeDependencyTree(
    std::shared_ptr<const inspect::TLoadCheck> Check, const inspect::TRunOptions& Options);

// One inspection run on the calling (worker) thread: ask for the processing status, clear the
// memo, list FileName in the mode at ModeIndex (inspect::ModeAt; Dependencies: the
// unresolved imports first, then the load tree, and a status format that already holds their
// count), fill the memo and the table and ask for the result. A file that cannot be listed
// (missing, not a PE image, a damaged table) asks for the result with why, and no status format;
// another mode index lists nothing and asks for no result. View says which view of an ARM64X
// file to list or check (by default its native one). The result names the file's machine. Busy
// becomes kIdle last, after the last update is posted.
void RunInspectionWorker(const std::u16string& FileName, int ModeIndex,
                         const inspect::TRunOptions& Options, TUiSink& Sink,
                         std::atomic<std::int32_t>& Busy,
                         inspect::TViewChoice View = inspect::TViewChoice::vcDefault);

}  // namespace lintwell::viewer
