#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inspect/FileListing.h"
#include "inspect/SavePlace.h"
#include "viewer/DependencyTree.h"
#include "viewer/ListingWorker.h"
#include "viewer/MainView.h"
#include "viewer/RecentFiles.h"
#include "viewer/RowActions.h"
#include "viewer/SaveTypes.h"
#include "viewer/TableState.h"

namespace lintwell::viewer {

class TViewRelay;

// The main window's behaviour, toolkit-free: its handlers, the busy flag, the status format,
// the timers' rules and the hand-off to the inspection worker.
class TMainWindowCore {
 public:
  // ProgramFolder ends in a separator; the side documents live there, and the saved lists of a
  // copy that is not installed. A list that cannot be saved there, and every list of an
  // installed program (one of InstallPrefixes' or beside the installed documents), goes to
  // UserFolder (ending in a separator; empty: nowhere else).
  TMainWindowCore(
      TMainView& View, std::u16string ProgramFolder, std::u16string UserFolder,
      const std::vector<std::u16string>& InstallPrefixes = inspect::BuiltInstallPrefixes());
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
  // File > Save As...: asks where, suggesting the name Save would write, and writes the list
  // there.
  void SaveAs1Click();
  // File > Recent Files: lists the Index-th file of the list (the most recent first).
  void RecentFileClick(std::size_t Index);
  // The shell could not open Target after all (it says so only once it has tried): the status
  // line says so, as for a link that could not be opened at once.
  void ShellOpenFailed(const std::u16string& Target);
  // File > Compare with...: asks for a second file and lists, in the memo, what changed from the
  // shown file to it in the mode shown (exports or imports), a line per change, and the same
  // changes as the table, with their summary on the status line; Save writes the list. Listing
  // the shown file again (another mode, an option) ends the comparison.
  void CompareWith1Click();
  void OpenChangelog1Click();
  void OpenEULA1Click();
  void Homepage1Click();
  void About1Click();
  [[noreturn]] void Exit1Click();
  void ResolveMangledNamesToggled(bool Checked);
  void IdentifyForwardersToggled(bool Checked);
  // The view box (an ARM64X file's only): lists (checks) the shown file's view at Index
  // (inspect::TImageView) in the mode shown; another file starts in the native view.
  void ViewChoiceSelected(int Index);
  inspect::TImageView ImageView() const { return FImageView; }

  // The table of the shown listing, beside the text list (the list area shows one of them).
  // Its sort column and filter are kept over the runs (F5, another mode, an option); a run that
  // lists nothing leaves it empty, and a comparison shows its changes in it.
  void ViewTableToggled();                      // View > Table and Ctrl+T: switch text list / table
  void TableHeaderClicked(std::size_t Column);  // sort by it; the same column again: the other way
  void TableFilterChanged(std::u16string Text);  // the filter field, as typed
  // View > Show Empty Slots: the export table's slots that hold no address, which it leaves out
  // until this is checked (the text list and the count line do not change).
  void ShowEmptySlotsToggled(bool Checked);
  bool EmptySlotsShown() const { return FTable.EmptySlotsShown(); }
  bool TableShown() const { return FTable.Shown(); }
  // What kind of table the list area's is: "Exports", "Imports", "Dependencies" (the run's mode),
  // "Compare"; the view keeps the columns of each kind apart.
  std::u16string_view TableKind() const;
  const inspect::TTableOrder& TableOrder() const { return FTable.Order(); }
  // Tool tips: the stored name and signature of the row at a shown place of the table, or of a
  // line of the text list (empty where there is nothing to add).
  std::u16string TableRowTip(std::size_t Shown) const { return FTable.RowTip(Shown); }
  std::u16string ListLineTip(std::size_t Line) const;

  // The dependency view (MainWindowCoreDependencies.cpp): the Dependencies mode shows the load
  // tree in the list's place (Ctrl+T: the text list, and back), and beside it, for the node
  // selected, the functions its parent imports from it and its exports. Opening a node lists
  // its module in the Exports mode; Back returns to the tree, the node selected again.
  void DependencyNodeSelected(std::size_t Node);
  void DependencyNodeOpened(std::size_t Node);  // double-click, Enter, Open Module
  // The context menu of a node: Open Module (a module found), Go to First Showing (a module
  // met again), Copy Path; and what its items do.
  std::vector<TNodeMenuItem> DependencyNodeMenu(std::size_t Node) const;
  void DependencyNodeAction(std::size_t Node, TNodeAction Action);
  // A module met again: selects the node that shows it expanded.
  void GoToFirstShowing(std::size_t Node);
  void CopyModulePath(std::size_t Node);
  void DependencyImportsHeaderClicked(std::size_t Column);
  void DependencyExportsHeaderClicked(std::size_t Column);
  void DependencyImportsFilterChanged(std::u16string Text);
  void DependencyExportsFilterChanged(std::u16string Text);
  void Back1Click();
  bool CanGoBack() const { return !FBack.empty(); }
  bool DependencyViewShown() const;
  const std::shared_ptr<const TDependencyTree>& DependencyTree() const { return FDepTree; }
  std::size_t SelectedDependencyNode() const { return FDepSelected; }
  const inspect::TTableOrder& DependencyImports() const { return FDepImports.Order(); }
  const inspect::TTableOrder& DependencyExports() const { return FDepExports.Order(); }
  std::u16string DependencyNodeTip(std::size_t Node) const;
  std::u16string DependencyImportTip(std::size_t Shown) const { return FDepImports.RowTip(Shown); }
  std::u16string DependencyExportTip(std::size_t Shown) const { return FDepExports.RowTip(Shown); }
  // The list area shows the text list: View > Text List is checked.
  bool TextListShown() const;

  // The rows of the tables (MainWindowCoreRows.cpp): the context menu of their rows and its
  // actions, Ctrl+C (Copy Row) and Ctrl+A (Select All) among them. Selected: the shown places
  // of the selected rows; Columns: the table's places of the columns shown, in the order shown.
  std::vector<TRowMenuItem> RowMenu(TTableId Table, const std::vector<std::size_t>& Selected) const;
  void RowAction(TTableId Table, TRowAction Action, const std::vector<std::size_t>& Selected,
                 const std::vector<std::size_t>& Columns);
  const inspect::TTableOrder& OrderOf(TTableId Table) const;
  // The tool tip of a cell: its whole text where the view cuts it (Cut), then what the row's tip
  // adds (the stored name, the signature); empty where there is nothing to add.
  std::u16string CellTip(TTableId Table, std::size_t Shown, std::size_t Column, bool Cut) const;
  // The same for a cell of the dependency tree: the whole text where it is cut, then the node's
  // tip.
  std::u16string DependencyCellTip(std::size_t Node, TTreeColumn Column, bool Cut) const;

  // The folder the open dialog starts in; the front-end sets the one kept from an earlier run.
  void SetLastFolder(std::u16string Folder) { FLastFolder = std::move(Folder); }
  // The recent files kept from an earlier run, which the menu then shows.
  void SetRecentFiles(const std::vector<std::u16string>& Files);
  const std::vector<std::u16string>& RecentFiles() const { return FRecentFiles.Files(); }
  // Where Save writes.
  const inspect::TSavePlace& SavePlace() const { return FSavePlace; }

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
  // File > Compare with... is offered: a file is shown in a mode that compares, no run goes on.
  bool CanCompare() const;
  // Opens Target with the shell; when that cannot be done the status line says so.
  void OpenTarget(const std::u16string& Target);
  // Shows the size the file has now, for every run: the file may have changed since the last.
  void ShowFileSize();
  // The file size line: the size, and the facts of the last run of the shown file.
  void ShowFileFacts();
  // The caption names the shown file, the menu the recent ones.
  void ShowFileChosen();
  // Lists the shown file again once no worker runs, so that the list follows the options.
  void ListAgainWithTheOptions();
  // Starts Work on a worker thread as a new run: the state of the last run reset, the count
  // line cleared. Work gets the run's sink and the busy flag, which it sets idle last.
  void StartRun(std::function<void(TUiSink& Sink, std::atomic<std::int32_t>& Busy)> Work);
  // Takes a run's table (none: empties it) and shows its rows.
  void TakeTable(std::shared_ptr<const inspect::TListingTable> Table);
  void ShowTableRows();
  // Takes a run's dependency tree (none: empties the view) and selects a node of it.
  void TakeDependencyTree(std::shared_ptr<const TDependencyTree> Tree);
  // Shows the dependency view in the list's place when the shown run is a load tree's.
  void ShowListArea();
  void ShowDependencyTables();

  TMainView& FView;
  std::u16string FProgramFolder;
  std::u16string FUserFolder;
  inspect::TSavePlace FSavePlace;
  TRecentFiles FRecentFiles;
  std::u16string FLastFolder;
  std::u16string FCurrentFileName;
  std::u16string FComparedWith;
  // The shown file's size ("1,234 bytes"; empty: it is not there), and the facts the last
  // listing of FFactsFile told.
  std::u16string FSizeText;
  std::u16string FFacts;
  std::u16string FFactsFile;
  // The last listing of the shown file listed it: it can be compared.
  bool FShownListed = false;
  std::u16string FStatusFormat;
  // Shared with detached workers, which may outlive a window that is being torn down.
  std::shared_ptr<std::atomic<std::int32_t>> FBusy;
  std::shared_ptr<inspect::TRunOptions> FOptions;
  std::shared_ptr<TViewRelay> FRelay;
  // The status line that ends the last run: "Status: Done.", or why the file was not listed.
  std::u16string FRunStatus = u"Status: Done.";
  // Set while the status line reports a save, or a link that could not be opened, which the
  // watchdog leaves alone.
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
  // The mode of the last inspection started (the Dependencies mode shows its own view).
  int FRunMode = -1;
  std::shared_ptr<const TDependencyTree> FDepTree;
  std::size_t FDepSelected = 0;
  TTableState FDepImports;
  TTableState FDepExports;
  // Ctrl+T in the Dependencies mode: the text list in the tree's place.
  bool FDepTextShown = false;
  // What the list area shows now, as last told to the view.
  enum class TListArea : std::uint8_t { laText, laTable, laTree };
  TListArea FArea = TListArea::laText;
  // Where Back returns to: the file, its mode and the node opened, the last opened last.
  struct TBackPlace {
    std::u16string File;
    int Mode = 0;
    std::size_t Node = 0;
  };
  std::vector<TBackPlace> FBack;
  // The node the next tree selects (a return by Back); none: the root.
  std::optional<std::size_t> FSelectNext;
  // Set while a module opened from the tree, or Back, is listed: it keeps the way back.
  bool FKeepBack = false;
  // The view of an ARM64X file listed, and whether the view box is shown: the last run's file
  // is ARM64X.
  inspect::TImageView FImageView = inspect::TImageView::ivNative;
  bool FViewChoiceShown = false;
  void ShowViewChoice(bool Shown);
};

}  // namespace lintwell::viewer
