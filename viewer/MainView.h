#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "inspect/ListingTable.h"
#include "viewer/DependencyTree.h"
#include "viewer/ListingWorker.h"
#include "viewer/RowActions.h"
#include "viewer/SaveTypes.h"

namespace lintwell::viewer {

// What the main window's core asks of the screen; each front-end implements it with its own
// controls. Every call is made on the user-interface thread.
class TMainView {
 public:
  virtual ~TMainView() = default;

  virtual void SetFileNameLabel(const std::u16string& Text) = 0;  // Label1
  virtual void SetFileSizeLabel(const std::u16string& Text) = 0;  // Label2
  virtual void SetStatusLine(const std::u16string& Text) = 0;     // Label4
  virtual std::u16string StatusLine() const = 0;
  virtual void SetCountLine(const std::u16string& Text) = 0;  // Label3

  virtual void ClearMemo() = 0;
  virtual void SetMemoLines(std::vector<std::u16string> Lines) = 0;
  virtual std::vector<std::u16string> MemoLines() const = 0;
  virtual std::size_t MemoLineCount() const = 0;

  virtual int ModeIndex() const = 0;            // the combo box's selected index
  virtual std::u16string ModeText() const = 0;  // its text: "Exports" or "Imports"

  // The open dialog under Title (kOpenDialogTitle, or kCompareDialogTitle for the file to compare
  // with), opened in StartFolder (the folder of the last file inspected; empty: the system's
  // choice); none when cancelled.
  virtual std::optional<std::u16string> AskForFile(const std::u16string& StartFolder,
                                                   const std::u16string& Title) = 0;
  // Keeps the folder of the last file inspected where the next run of the program finds it
  // (the Linux viewer's settings); a front-end that keeps it for the run alone does nothing.
  virtual void KeepLastFolder(const std::u16string& Folder) = 0;
  // The save dialog of File > Save As..., offering Suggested (a full file name) and the file
  // types Types (the first chosen); none when cancelled.
  virtual std::optional<TSaveChoice> AskForSaveFile(const std::u16string& Suggested,
                                                    const std::vector<TSaveType>& Types) = 0;
  // File > Recent Files shows Files (the most recent first); KeepRecentFiles keeps them where
  // the next run of the program finds them.
  virtual void SetRecentFiles(const std::vector<std::u16string>& Files) = 0;
  virtual void KeepRecentFiles(const std::vector<std::u16string>& Files) = 0;
  // The window's caption.
  virtual void SetCaption(const std::u16string& Text) = 0;
  // Lets the window paint what changed before a run starts.
  virtual void ProcessPendingEvents() = 0;

  // One-shot timers of the result (Timer1) and processing (Timer2) displays: the front-end
  // calls the core's Timer1Timer / Timer2Timer when they fire.
  virtual void EnableTimer1() = 0;
  virtual void EnableTimer2() = 0;

  // Hands an update from the worker thread to the user-interface thread, where the front-end
  // passes it to the core's Apply, in the order posted. Called from the worker thread.
  virtual void PostUpdate(TUiUpdate Update) = 0;

  virtual void SetSaveEnabled(bool Enabled) = 0;
  // File > Compare with...: enabled while a file is shown as exports or imports and no run
  // goes on.
  virtual void SetCompareEnabled(bool Enabled) = 0;
  // Opens a file or web address in its default application; false when that cannot be done.
  virtual bool OpenWithShell(const std::u16string& Target) = 0;
  virtual bool AboutShowing() const = 0;
  virtual void ShowAboutModal() = 0;

  // The table: shows Order's rows of its table (an order without a table empties it); called
  // when a run's table arrives and after every sort or filter change.
  virtual void SetTableRows(const inspect::TTableOrder& Order) = 0;
  // "n of m" beside the filter field; empty when there is no table.
  virtual void SetTableCountLine(const std::u16string& Text) = 0;
  // The list area shows the table (true) or the text list (false); the View menu's check mark.
  virtual void ShowTable(bool Table) = 0;
  // Selects every row of a table (Ctrl+A, Select All).
  virtual void SelectAllRows(TTableId Table) = 0;
  // Puts Text on the clipboard.
  virtual void CopyToClipboard(const std::u16string& Text) = 0;

  // The dependency view of the Dependencies mode: the tree of the last run's load tree (none:
  // an empty tree), and beside it, for the selected node, the functions its parent imports
  // from it and its own exports, each table under its heading. Rows and nodes that the model
  // marks are drawn as faults (red, with a mark).
  virtual void SetDependencyTree(std::shared_ptr<const TDependencyTree> Tree) = 0;
  virtual void SetDependencyImports(const inspect::TTableOrder& Order,
                                    const std::u16string& Heading) = 0;
  virtual void SetDependencyExports(const inspect::TTableOrder& Order,
                                    const std::u16string& Heading) = 0;
  // Selects a node of the tree and brings it into sight (its parents expanded).
  virtual void SelectDependencyNode(std::size_t Node) = 0;
  // The list area shows the dependency view (true), or what ShowTable chose (false).
  virtual void ShowDependencyView(bool Shown) = 0;
  // The mode box shows the mode at Index, as if the user had chosen it (no event follows).
  virtual void SetModeIndex(int Index) = 0;
  // View > Back: offered while a module opened from the tree can go back to it.
  virtual void SetBackEnabled(bool Enabled) = 0;
  // The view box beside the mode box, its items inspect::kImageViewWords' ("Native",
  // "EC (x64)"): shown only while an ARM64X file is shown, with the view at Index chosen.
  virtual void ShowViewChoice(bool Shown, int Index) = 0;
};

}  // namespace lintwell::viewer
