/*
 * Stands in for the main window in tests. Setters store what the core passed, counters and lists
 * record repeated requests, and dialogs answer at once from fields the test fills in beforehand.
 * PostUpdate only queues an update; ApplyRun takes the queue in order and hands each update to the
 * core on the calling thread. Lock guards that queue alone, so the other fields are to be used
 * from the thread that drives the core.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "viewer/MainView.h"
#include "viewer/MainWindowCore.h"

namespace lintwell::viewer {

// Records what the core asks of the screen; posted updates wait in a queue until the test
// applies them, as the user-interface thread would.
class TFakeView : public TMainView {
 public:
  void SetFileNameLabel(const std::u16string& Text) override { FileName = Text; }
  void SetFileSizeLabel(const std::u16string& Text) override { FileSize = Text; }
  void SetStatusLine(const std::u16string& Text) override { Status = Text; }
  std::u16string StatusLine() const override { return Status; }
  void SetCountLine(const std::u16string& Text) override { Count = Text; }
  void ClearMemo() override { Memo.clear(); }
  void SetMemoLines(std::vector<std::u16string> Lines) override { Memo = std::move(Lines); }
  std::vector<std::u16string> MemoLines() const override { return Memo; }
  std::size_t MemoLineCount() const override { return Memo.size(); }
  int ModeIndex() const override { return Mode; }
  // Follows Mode, which the test or SetModeIndex sets; every value other than 0 and 1 reads as
  // Dependencies.
  std::u16string ModeText() const override {
    return Mode == 0 ? u"Exports" : Mode == 1 ? u"Imports" : u"Dependencies";
  }
  std::optional<std::u16string> AskForFile(const std::u16string& StartFolder,
                                           const std::u16string& Title) override {
    ++Asked;
    AskedIn = StartFolder;
    AskedTitle = Title;
    // The answer is not used up: each later call returns the same choice until the test changes
    // it, and no value means no file was chosen.
    return Chosen;
  }
  void KeepLastFolder(const std::u16string& Folder) override { Kept = Folder; }
  std::optional<TSaveChoice> AskForSaveFile(const std::u16string& Suggested,
                                            const std::vector<TSaveType>& Types) override {
    // Recorded before the choice is looked at, so a test can check what was offered even when no
    // file is chosen.
    SuggestedSave = Suggested;
    SaveTypesOffered = Types;
    if (!ChosenSave) return std::nullopt;
    // The type index is passed on as set, without being checked against Types.
    return TSaveChoice{*ChosenSave, ChosenSaveType};
  }
  void SetRecentFiles(const std::vector<std::u16string>& Files) override { RecentMenu = Files; }
  void KeepRecentFiles(const std::vector<std::u16string>& Files) override { RecentKept = Files; }
  void SetCaption(const std::u16string& Text) override { Caption = Text; }
  // Leaves the queue alone, so posted updates still wait for ApplyRun.
  void ProcessPendingEvents() override {}
  // Counts the request without starting a timer; a test has to trigger the timer's work itself.
  void EnableTimer1() override { ++Timer1; }
  void EnableTimer2() override { ++Timer2; }
  void PostUpdate(TUiUpdate Update) override {
    // Posts may come from a worker thread while ApplyRun is reading the queue.
    const std::lock_guard<std::mutex> Guard(Lock);
    Posted.push_back(std::move(Update));
    Arrived.notify_all();
  }
  void SetSaveEnabled(bool Enabled) override { SaveEnabled = Enabled; }
  void SetCompareEnabled(bool Enabled) override { CompareEnabled = Enabled; }
  bool OpenWithShell(const std::u16string& Target) override {
    Opened.push_back(Target);
    // The target is recorded either way; setting ShellOpens to false plays a shell that could not
    // open it.
    return ShellOpens;
  }
  bool AboutShowing() const override { return AboutVisible; }
  // Returns at once and leaves AboutVisible as it is, so a test that needs the box showing sets
  // that field.
  void ShowAboutModal() override { ++AboutShown; }
  void SetTableRows(const inspect::TTableOrder& Order) override {
    // Cleared first, so an order without a table leaves no rows from an earlier one.
    TableRows.clear();
    if (!Order.Table()) return;
    for (std::size_t Shown = 0; Shown < Order.Count(); ++Shown) {
      std::vector<std::u16string> Cells;
      for (std::size_t Column = 0; Column < Order.Table()->Columns().size(); ++Column) {
        // RowAt turns a shown position into a table row: if row 2 is shown first, TableRows[0]
        // holds the cells of row 2.
        Cells.push_back(Order.Table()->Cell(Order.RowAt(Shown), Column));
      }
      TableRows.push_back(std::move(Cells));
    }
  }
  void SetTableCountLine(const std::u16string& Text) override { TableCount = Text; }
  void ShowTable(bool Table) override { TableVisible = Table; }
  void SelectAllRows(TTableId Table) override { AllSelected.push_back(Table); }
  void CopyToClipboard(const std::u16string& Text) override { Clipboard = Text; }
  void SetDependencyTree(std::shared_ptr<const TDependencyTree> Tree) override {
    DepTree = std::move(Tree);
  }
  void SetDependencyImports(const inspect::TTableOrder& Order,
                            const std::u16string& Heading) override {
    DepImports = Order;
    DepImportsHeading = Heading;
  }
  void SetDependencyExports(const inspect::TTableOrder& Order,
                            const std::u16string& Heading) override {
    DepExports = Order;
    DepExportsHeading = Heading;
  }
  void SelectDependencyNode(std::size_t Node) override { DepSelected = Node; }
  void ShowDependencyView(bool Shown) override { DepVisible = Shown; }
  void SetModeIndex(int Index) override { Mode = Index; }
  void SetBackEnabled(bool Enabled) override { BackEnabled = Enabled; }
  void ShowViewChoice(bool Shown, int Index) override {
    ViewChoiceShown = Shown;
    ViewIndex = Index;
  }

  // The cells of the table's column titled Title, in the order shown.
  std::vector<std::u16string> TableColumn(const TMainWindowCore& Core,
                                          std::u16string_view Title) const {
    std::vector<std::u16string> Cells;
    // Titles come from the core's current table but cells from TableRows, so SetTableRows must
    // last have been given that same table.
    const auto& Table = Core.TableOrder().Table();
    if (!Table) return Cells;
    for (std::size_t Column = 0; Column < Table->Columns().size(); ++Column) {
      // An unknown title gives an empty result.
      if (Table->Columns()[Column].Title != Title) continue;
      for (const std::vector<std::u16string>& Row : TableRows) Cells.push_back(Row[Column]);
    }
    return Cells;
  }

  // Applies every update of one run (it ends once the worker is idle and the queue is empty).
  void ApplyRun(TMainWindowCore& Core) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      std::unique_lock<std::mutex> Guard(Lock);
      // The wait ends after 5 ms even without a post, because the worker may go idle without
      // posting and nothing would then signal Arrived.
      Arrived.wait_until(Guard, std::chrono::steady_clock::now() + std::chrono::milliseconds(5),
                         [&] { return !Posted.empty(); });
      while (!Posted.empty()) {
        TUiUpdate Update = std::move(Posted.front());
        Posted.pop_front();
        // Released while the core works: the mutex is not recursive, so an update that posts
        // another would otherwise block on itself, and a worker's post would have to wait.
        Guard.unlock();
        Core.Apply(std::move(Update));
        Guard.lock();
      }
      // Lock has been held since the loop found the queue empty, so no post can slip in before
      // this check.
      if (!Core.Busy() && Posted.empty()) return;
      // FAIL returns from the function, which is why ApplyRun returns void. The limit is checked
      // only between rounds, so it does not interrupt a call to Apply.
      if (std::chrono::steady_clock::now() > Deadline) FAIL() << "the run did not end";
    }
  }

  std::u16string FileName, FileSize, Status, Count, AskedIn, AskedTitle, Kept, Caption,
      SuggestedSave;
  // No value makes AskForSaveFile answer that nothing was chosen.
  std::optional<std::u16string> ChosenSave;
  std::size_t ChosenSaveType = 0;
  std::vector<TSaveType> SaveTypesOffered;
  std::vector<TTableId> AllSelected;
  std::vector<std::u16string> RecentMenu, RecentKept;
  bool ShellOpens = true;
  std::vector<std::u16string> Memo;
  int Mode = 0;
  std::optional<std::u16string> Chosen;
  int Asked = 0, Timer1 = 0, Timer2 = 0, AboutShown = 0;
  bool AboutVisible = false;
  // Having no value tells "never set" apart from "set to false"; the other optional flags work the
  // same way.
  std::optional<bool> SaveEnabled;
  std::optional<bool> CompareEnabled;
  std::vector<std::u16string> Opened;
  std::vector<std::vector<std::u16string>> TableRows;
  std::u16string TableCount, Clipboard;
  std::optional<bool> TableVisible;
  // Shares ownership, so the tree stays valid for the test after the core lets go of its own
  // pointer.
  std::shared_ptr<const TDependencyTree> DepTree;
  inspect::TTableOrder DepImports, DepExports;
  std::u16string DepImportsHeading, DepExportsHeading;
  std::optional<std::size_t> DepSelected;
  std::optional<bool> DepVisible, BackEnabled;
  bool ViewChoiceShown = false;
  int ViewIndex = 0;
  // Held for every access to Posted during a run; Arrived is waited on with it.
  std::mutex Lock;
  std::condition_variable Arrived;
  std::deque<TUiUpdate> Posted;
};

}  // namespace lintwell::viewer
