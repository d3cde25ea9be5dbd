#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "viewer/MainView.h"
#include "viewer/MainWindowCore.h"

class QAction;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lintwell::viewer::qt {

class TAboutDialog;
class TFindBar;
class TDependencyPane;
class TListLineTips;
class TTablePane;

// The main window: the controls of the design at their places (pixels at 96 dpi), each event
// forwarded to the core, each of the core's requests applied to a control. The window grows from
// its designed size; the memo takes the room. Files dropped on it are listed.
class TMainWindow : public QMainWindow, public TMainView {
 public:
  // UserFolder: where a list goes when ProgramFolder cannot be written.
  TMainWindow(std::u16string ProgramFolder, std::u16string UserFolder);
  ~TMainWindow() override;

  TMainWindowCore& Core() { return *FCore; }
  TAboutDialog& About() { return *FAbout; }

  // TMainView
  void SetFileNameLabel(const std::u16string& Text) override;
  void SetFileSizeLabel(const std::u16string& Text) override;
  void SetStatusLine(const std::u16string& Text) override;
  std::u16string StatusLine() const override;
  void SetCountLine(const std::u16string& Text) override;
  void ClearMemo() override;
  void SetMemoLines(std::vector<std::u16string> Lines) override;
  std::vector<std::u16string> MemoLines() const override;
  std::size_t MemoLineCount() const override;
  int ModeIndex() const override;
  std::u16string ModeText() const override;
  std::optional<std::u16string> AskForFile(const std::u16string& StartFolder,
                                           const std::u16string& Title) override;
  void KeepLastFolder(const std::u16string& Folder) override;
  std::optional<TSaveChoice> AskForSaveFile(const std::u16string& Suggested,
                                            const std::vector<TSaveType>& Types) override;
  void SetRecentFiles(const std::vector<std::u16string>& Files) override;
  void KeepRecentFiles(const std::vector<std::u16string>& Files) override;
  void SetCaption(const std::u16string& Text) override;
  void ProcessPendingEvents() override;
  void EnableTimer1() override;
  void EnableTimer2() override;
  void PostUpdate(TUiUpdate Update) override;
  void SetSaveEnabled(bool Enabled) override;
  void SetCompareEnabled(bool Enabled) override;
  bool OpenWithShell(const std::u16string& Target) override;
  bool AboutShowing() const override;
  void ShowAboutModal() override;
  void SetTableRows(const inspect::TTableOrder& Order) override;
  void SetTableCountLine(const std::u16string& Text) override;
  void ShowTable(bool Table) override;
  void SelectAllRows(TTableId Table) override;
  void CopyToClipboard(const std::u16string& Text) override;
  void SetDependencyTree(std::shared_ptr<const TDependencyTree> Tree) override;
  void SetDependencyImports(const inspect::TTableOrder& Order,
                            const std::u16string& Heading) override;
  void SetDependencyExports(const inspect::TTableOrder& Order,
                            const std::u16string& Heading) override;
  void SelectDependencyNode(std::size_t Node) override;
  void ShowDependencyView(bool Shown) override;
  void SetModeIndex(int Index) override;
  void SetBackEnabled(bool Enabled) override;
  void ShowViewChoice(bool Shown, int Index) override;

  // For tests and scripted runs: the file the next "Inspect PE File..." takes instead of asking.
  void SetNextFile(std::u16string File) { FNextFile = std::move(File); }
  // The same for the save dialog of "Save As...": the file and the type it takes instead of
  // asking (an empty name: cancelled); what it was offered.
  void SetNextSaveFile(std::u16string File, std::size_t Type = 0) {
    FNextSaveFile = std::move(File);
    FNextSaveType = Type;
  }
  const std::vector<TSaveType>& SaveDialogTypes() const { return FSaveTypes; }
  const std::u16string& SaveDialogSuggestion() const { return FSaveSuggestion; }

  QPushButton* Button1 = nullptr;
  QComboBox* CB = nullptr;
  // An ARM64X file's view: Native, EC (x64).
  QComboBox* ViewBox = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QAction* InspectFile = nullptr;
  QAction* SaveToFile = nullptr;
  QAction* SaveAs = nullptr;
  QAction* Exit = nullptr;
  QMenu* RecentMenu = nullptr;
  QAction* CompareWith = nullptr;
  QAction* Find = nullptr;
  QAction* ListAgain = nullptr;
  QAction* ResolveMangled = nullptr;
  QAction* IdentifyForwarders = nullptr;
  TFindBar* FindBar = nullptr;
  // The list area's table, in the memo's place when View > Table is chosen.
  TTablePane* TablePane = nullptr;
  QAction* ViewTextList = nullptr;
  QAction* ViewTable = nullptr;
  QAction* ToggleTable = nullptr;  // Ctrl+T
  QAction* ShowEmptySlots = nullptr;
  // The Dependencies mode's tree and tables, in the memo's place; View > Back (Alt+Left).
  TDependencyPane* DependencyPane = nullptr;
  QAction* Back = nullptr;
  // The folder the open dialog last started in (for tests: the dialog is not shown with
  // SetNextFile).
  const std::u16string& DialogFolder() const { return FDialogFolder; }
  const std::u16string& DialogTitle() const { return FDialogTitle; }

 protected:
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void BuildControls();
  void BuildMenu();
  // The table pane and the memo's line tips; the View menu (text list or table) in Bar.
  void BuildTable();
  void BuildViewMenu(QMenuBar* Bar);
  // The dependency pane (MainWindowDependencies.cpp).
  void BuildDependencyView();
  void FocusExportsFilter();
  // Ctrl+F while the table is shown: the keyboard goes to its filter field (true); the find
  // bar finds in the text list only.
  bool FindInTable();
  // Places the controls for the client area's size: those above the memo keep their places,
  // the memo (and the find bar under it, when shown) take the rest.
  void LayOutControls();
  void ShowStatusText();
  // The file name line, cut in the middle when it is too long for its place (the whole name
  // is its tool tip), whole while it has the keyboard, to be selected.
  void ShowFileNameText();
  // What was kept from the last run (the window's size, the mode, the options, the recent
  // files), given to the window and the core; and keeping the window's size for the next.
  void RestoreKeptState();
  void KeepWindowSize();
  void FindInMemo(bool Backward);

  std::u16string FProgramFolder;
  std::u16string FStatusText;
  std::u16string FFileNameText;
  std::optional<std::u16string> FNextSaveFile;
  std::u16string FSaveSuggestion;
  std::size_t FNextSaveType = 0;
  std::vector<TSaveType> FSaveTypes;
  std::u16string FDialogFolder;
  std::u16string FDialogTitle;
  QWidget* FClient = nullptr;
  std::vector<std::u16string> FMemoLines;
  std::optional<std::u16string> FNextFile;
  QTimer* FTimer1 = nullptr;
  QTimer* FTimer2 = nullptr;
  QTimer* FTimer3 = nullptr;
  TAboutDialog* FAbout = nullptr;
  // What ShowTable last chose, shown again when the dependency view goes.
  bool FTableChosen = false;
  std::unique_ptr<TMainWindowCore> FCore;
};

}  // namespace lintwell::viewer::qt
