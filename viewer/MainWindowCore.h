#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "inspect/FileListing.h"
#include "viewer/ListingWorker.h"
#include "viewer/MainView.h"
#include "viewer/TableState.h"

namespace lintwell::viewer {

class TViewRelay;

// The main window's behaviour, toolkit-free: its handlers, the busy flag, the status format,
// the timers' rules and the hand-off to the inspection worker.
class TMainWindowCore {
 public:
  // ProgramFolder ends in a separator; the saved lists and side documents live there. A list
  // that cannot be saved there goes to UserFolder (ending in a separator; empty: nowhere else).
  TMainWindowCore(TMainView& View, std::u16string ProgramFolder, std::u16string UserFolder);
  ~TMainWindowCore();
  TMainWindowCore(const TMainWindowCore&) = delete;
  TMainWindowCore& operator=(const TMainWindowCore&) = delete;

  void FormCreate();
  void Button1Click();
  // Lists File as if it had been chosen in the open dialog: a file named at start or dropped on
  // the window. While a worker runs it waits, and the watchdog lists it once the run ends (the
  // last such file wins).
  void InspectFile(const std::u16string& File);
  void CBSelect();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void File1Click();
  void SavetoFile1Click();
  // File > Compare with...: asks for a second file and lists, in the memo, what changed from the
  // shown file to it in the mode shown (exports or imports), a line per change; Save writes
  // that list. Listing the shown file again (another mode, an option) ends the comparison.
  void CompareWith1Click();
  void OpenChangelog1Click();
  void OpenEULA1Click();
  void Homepage1Click();
  void About1Click();
  [[noreturn]] void Exit1Click();
  void ResolveMangledNamesToggled(bool Checked);
  void IdentifyForwardersToggled(bool Checked);

  // The table of the shown listing, beside the text list (the list area shows one of them).
  // Its sort column and filter are kept over the runs (F5, another mode, an option); a run that
  // lists nothing, and a comparison, leave it empty.
  void ViewTableToggled();                      // View > Table and Ctrl+T: switch text list / table
  void TableHeaderClicked(std::size_t Column);  // sort by it; the same column again: the other way
  void TableFilterChanged(std::u16string Text);  // the filter field, as typed
  void CopyTableRows();  // Ctrl+C in the table: the selected rows, tsv with a header line
  bool TableShown() const { return FTable.Shown(); }
  const inspect::TTableOrder& TableOrder() const { return FTable.Order(); }
  // Tool tips: the stored name and signature of the row at a shown place of the table, or of a
  // line of the text list (empty where there is nothing to add).
  std::u16string TableRowTip(std::size_t Shown) const { return FTable.RowTip(Shown); }
  std::u16string ListLineTip(std::size_t Line) const;

  // The folder the open dialog starts in; the front-end sets the one kept from an earlier run.
  void SetLastFolder(std::u16string Folder) { FLastFolder = std::move(Folder); }

  // Applies one of the worker's updates; called on the user-interface thread.
  void Apply(TUiUpdate Update);

  bool Busy() const { return FBusy->load() == kRunning; }
  // A run goes on (or its last updates are still on their way), or one waits to start for an
  // option changed during the last.
  bool ListingPending() const {
    return Busy() || FListAgain || !FResultShown || !FWaitingFile.empty();
  }
  const std::u16string& CurrentFileName() const { return FCurrentFileName; }
  // The file the memo compares the shown file with; empty while it lists the shown file.
  const std::u16string& ComparedWith() const { return FComparedWith; }
  const std::u16string& StatusFormat() const { return FStatusFormat; }

 private:
  void OpenSideDocument(const std::u16string& Name);
  // Lists the shown file again once no worker runs, so that the list follows the options.
  void ListAgainWithTheOptions();
  // Starts Work on a worker thread as a new run: the state of the last run reset, the count
  // line cleared. Work gets the run's sink and the busy flag, which it sets idle last.
  void StartRun(std::function<void(TUiSink& Sink, std::atomic<std::int32_t>& Busy)> Work);
  // Takes a run's table (none: empties it) and shows its rows.
  void TakeTable(std::shared_ptr<const inspect::TListingTable> Table);
  void ShowTableRows();

  TMainView& FView;
  std::u16string FProgramFolder;
  std::u16string FUserFolder;
  std::u16string FLastFolder;
  std::u16string FCurrentFileName;
  std::u16string FComparedWith;
  std::u16string FStatusFormat;
  // Shared with detached workers, which may outlive a window that is being torn down.
  std::shared_ptr<std::atomic<std::int32_t>> FBusy;
  std::shared_ptr<inspect::TRunOptions> FOptions;
  std::shared_ptr<TViewRelay> FRelay;
  // The status line that ends the last run: "Status: Done.", or why the file was not listed.
  std::u16string FRunStatus = u"Status: Done.";
  // Set while the status line reports a save, which the watchdog leaves alone.
  bool FSaveReported = false;
  // An option changed while a worker ran: the watchdog lists the file again once it ends.
  bool FListAgain = false;
  // A file dropped while a worker ran, which the watchdog lists once it ends.
  std::u16string FWaitingFile;
  // The run whose updates the window takes; those of an older run are dropped.
  std::uint64_t FRun = 0;
  // The current run's result has been applied.
  bool FResultShown = true;
  TTableState FTable;
};

}  // namespace lintwell::viewer
