#include "viewer/ListingWorker.h"

#include <exception>
#include <memory>
#include <optional>

#include "inspect/FileFacts.h"
#include "inspect/LoadTree.h"
#include "inspect/LoadTreeText.h"
#include "platform/Utf8.h"
#include "reader/PeImage.h"
#include "viewer/SlotWords.h"
#include "viewer/TableSnapshot.h"

namespace lintwell::viewer {

namespace {

std::vector<std::u16string> LinesOf(const inspect::TInspection& Inspection) {
  std::vector<std::u16string> Lines;
  Lines.reserve(Inspection.Entries.size());
  for (const inspect::TListedEntry& Entry : Inspection.Entries) Lines.push_back(Entry.Text());
  return Lines;
}

// The memo's lines and the table of one listed run, copied out of the inspection so that the
// window holds no file while it shows the table. The table is extra: one that cannot be built
// leaves the run without a table, never without its list.
TUiUpdate ListedUpdate(std::vector<std::u16string> Lines,
                       const std::function<std::shared_ptr<const inspect::TListingTable>()>& Make) {
  TUiUpdate Update = TUiUpdate::MemoLines(std::move(Lines));
  try {
    if (const std::shared_ptr<const inspect::TListingTable> Table = Make()) {
      Update.Table = SnapshotTable(*Table);
    }
  } catch (const std::exception&) {
    Update.Table = nullptr;
  }
  return Update;
}

// The line of facts about an opened image; empty for none, or for one whose headers cannot be
// read.
std::u16string FactsOf(reader::TPeImage* Image) {
  if (Image == nullptr) return {};
  try {
    if (const std::optional<inspect::TFileFacts> Facts = inspect::ReadFileFacts(*Image)) {
      return inspect::FactsText(*Facts);
    }
  } catch (const std::exception&) {
  }
  return {};
}

// Tells the window that the run failed, if it still takes updates.
void PostFailure(TUiSink& Sink, std::u16string Why) {
  try {
    Sink.Post(TUiUpdate::Failed(std::move(Why)));
  } catch (...) {
    // Nothing more can be told to a window that takes no updates.
  }
}

}  // namespace

std::shared_ptr<const TDependencyTree> MakeDependencyTree(
    std::shared_ptr<const inspect::TLoadCheck> Check, const inspect::TRunOptions& Options) {
  // A module's exports are listed when it is selected, as the options were when the tree was
  // made, and copied so that the window holds none of the files; one that cannot be listed
  // shows none. Listing every module at once held them all (a 32-bit viewer ran out of room
  // on the third tree of a large program).
  auto Shown = std::make_shared<inspect::TRunOptions>();
  Shown->SetResolveMangledNames(Options.ResolveMangledNames());
  Shown->SetIdentifyForwarders(Options.IdentifyForwarders());
  auto Exports = [Check,
                  Shown](std::size_t Module) -> std::shared_ptr<const inspect::TListingTable> {
    if (Module >= Check->Modules.size() || Check->Modules[Module].Path.empty()) return nullptr;
    // The checked file's exports are those of the view checked.
    const inspect::TViewChoice View = Module == 0 && Check->View == inspect::TImageView::ivEc
                                          ? inspect::TViewChoice::vcEc
                                          : inspect::TViewChoice::vcDefault;
    try {
      const auto Listing = std::make_shared<const inspect::TInspection>(inspect::Inspect(
          Check->Modules[Module].Path, inspect::TInspectMode::imExports, *Shown, nullptr, View));
      if (Listing->Outcome != inspect::TInspectionOutcome::ioListed) return nullptr;
      return SnapshotTable(*inspect::MakeListingTable(Listing, inspect::TInspectMode::imExports));
    } catch (const std::exception&) {
      return nullptr;
    }
  };
  return std::make_shared<const TDependencyTree>(std::move(Check), std::move(Exports),
                                                 Options.ResolveMangledNames());
}

void RunGuarded(TUiSink& Sink, std::atomic<std::int32_t>& Busy, const std::function<void()>& Work) {
  try {
    Sink.Post(TUiUpdate::Processing());
    Sink.Post(TUiUpdate::ClearMemo());
    Work();
  } catch (const std::exception& Error) {
    PostFailure(Sink, platform::Utf8ToUtf16(Error.what()));
  } catch (...) {
    PostFailure(Sink, u"unexpected error");
  }
  Busy.store(kIdle);
}

void RunInspectionWorker(const std::u16string& FileName, int ModeIndex,
                         const inspect::TRunOptions& Options, TUiSink& Sink,
                         std::atomic<std::int32_t>& Busy, inspect::TViewChoice View) {
  RunGuarded(Sink, Busy, [&] {
    const std::optional<inspect::TInspectMode> Mode = inspect::ModeAt(ModeIndex);
    if (!Mode) return;
    if (*Mode != inspect::TInspectMode::imDependencies) {
      // Shared with the table while it is copied; the file is let go when the run ends.
      const auto Inspection = std::make_shared<const inspect::TInspection>(
          inspect::Inspect(FileName, *Mode, Options, nullptr, View));
      TUiUpdate Result = TUiUpdate::Failed(Inspection->Failure);
      if (Inspection->Outcome == inspect::TInspectionOutcome::ioListed) {
        Sink.Post(ListedUpdate(LinesOf(*Inspection), [&] {
          std::shared_ptr<const inspect::TListingTable> Table =
              inspect::MakeListingTable(Inspection, *Mode);
          return *Mode == inspect::TInspectMode::imExports ? WithSlotWords(std::move(Table))
                                                           : Table;
        }));
        Result = TUiUpdate::Listed(Inspection->StatusFormat);
      }
      Result.Machine = Inspection->Machine;
      // A listing that failed has let its image go: the facts are read from one of their own.
      Result.Facts = Inspection->Image ? FactsOf(Inspection->Image.get())
                                       : FactsOf(reader::CreatePeImageForFile(FileName).get());
      Sink.Post(std::move(Result));
    } else {
      // A checker of its own: the DLLs are read afresh for every run, as they may have changed.
      // It lets its files go before each module's exports are read for the view (a 32-bit
      // viewer's room is small).
      const auto Check = std::make_shared<const inspect::TLoadCheck>(
          inspect::TLoadTreeChecker().Check(FileName, View));
      // The checker has let the file go: its facts are read from an image of their own.
      const std::u16string Facts = FactsOf(reader::CreatePeImageForFile(FileName).get());
      if (Check->Checked) {
        TUiUpdate Listed = ListedUpdate(inspect::DependencyLines(*Check),
                                        [&] { return inspect::MakeDependencyTable(Check); });
        Listed.Tree = MakeDependencyTree(Check, Options);
        Sink.Post(std::move(Listed));
        // The count line counts the unresolved imports, not the memo's lines.
        TUiUpdate Result = TUiUpdate::Listed(inspect::MissingCountLine(*Check));
        Result.Status = LoadVerdict(*Check);
        Result.Machine = Check->Machine;
        Result.Facts = Facts;
        Sink.Post(std::move(Result));
      } else {
        TUiUpdate Result = TUiUpdate::Failed(Check->Failure);
        Result.Machine = Check->Machine;
        Result.Facts = Facts;
        Sink.Post(std::move(Result));
      }
    }
  });
}

}  // namespace lintwell::viewer
