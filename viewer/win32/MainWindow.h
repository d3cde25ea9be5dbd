#pragma once

#include <windows.h>

#include <commdlg.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "viewer/MainView.h"
#include "viewer/MainWindowCore.h"
#include "viewer/win32/AboutWindow.h"
#include "viewer/win32/DependencyView.h"
#include "viewer/win32/Fonts.h"
#include "viewer/win32/KeptSettings.h"
#include "viewer/win32/TableView.h"

namespace lintwell::viewer::win32 {

// The main window's Win32 controls over the toolkit-free core. The window grows from its designed
// size (the memo takes the room), takes files dropped on it, finds text in the list with the
// system's Find dialog, and shows the listing as a table in the memo's place.
class TMainWindow final : public TMainView {
 public:
  // UserFolder: where a list goes when ProgramFolder cannot be written.
  TMainWindow(HINSTANCE Instance, std::u16string ProgramFolder, std::u16string UserFolder);
  ~TMainWindow() override;
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  HWND Handle() const { return FWindow; }
  void Show(int ShowCommand);
  // Lists File (named on the command line) as if it had been chosen in the open dialog.
  void InspectFile(const std::u16string& File);
  // The message loop's first look at a message: the Find dialog's keys, the shortcuts, the
  // window's own dialog keys. True when the message was handled.
  bool PreTranslate(MSG& Message);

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
  void ShowViewChoice(bool Shown, int Index) override;
  void SetBackEnabled(bool Enabled) override;

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT HandleMessage(UINT Message, WPARAM W, LPARAM L);
  void CreateControls();
  void CreateMainMenu();
  void OnCommand(int Id, int Notification);
  void ApplyPostedUpdates();
  void ToggleCheck(int Id, void (TMainWindowCore::*Handler)(bool));
  // Places the controls for the client area's size: those above the memo keep their places,
  // the memo takes the rest.
  void LayOutControls(int Width, int Height);
  void OpenFindDialog();
  void FindInMemo();
  // What was kept from the last run: the window's size (given to the frame as it is made), the
  // mode, the options and the recent files (given to the controls and the core).
  SIZE KeptWindowSize(SIZE Designed) const;
  void RestoreKeptState();
  void KeepWindowSize();
  // The file name line's tool tip: the whole name, which the line may show cut in the middle.
  void CreateFileNameTip();
  // The file name line: the whole name while it has the keyboard (to be selected), else cut in
  // the middle when it is too long for its place; and its tool tip.
  void ShowFileNameText();
  // The table in the memo's place (MainWindowTable.cpp): the View menu, the controls, and what
  // their commands and notifications ask of the core.
  HMENU CreateViewMenu();
  void CreateTable();
  void OnTableCommand(int Id, int Notification);
  LRESULT OnTableNotify(const NMHDR& Notice);
  // Ctrl+F and F3 while the table is shown: the keyboard goes to its filter field, which finds
  // rows there. False while the text list is shown.
  bool FindInTable();
  // The dependency view in the memo's place (MainWindowDependencies.cpp): its controls, their
  // notifications and commands, the tree's context menu and Enter.
  void CreateDependencyView();
  bool OnDependencyNotify(const NMHDR& Notice, LRESULT& Answer);
  bool OnDependencyCommand(int Id, int Notification);
  bool OnDependencyContextMenu(HWND Window, LPARAM At);
  bool PreTranslateDependency(const MSG& Message);
  // The rows of the three tables (MainWindowRows.cpp): the table a list shows (none: not one of
  // them), Ctrl+C and Ctrl+A in it, its rows' context menu (and its header's, of columns).
  TTableView* TableOf(HWND List, TTableId& Table) const;
  void OnRowKey(HWND List, WORD Key);
  bool OnRowContextMenu(HWND List, LPARAM At);
  // The cells' tips of the three tables, and their requests for text.
  void CreateCellTips();
  bool OnCellTipNotify(const NMHDR& Notice);

  HINSTANCE FInstance;
  std::u16string FProgramFolder;
  TKeptSettings FKept;
  HWND FWindow = nullptr;
  HWND FButton1 = nullptr;
  HWND FLabel1 = nullptr;
  HWND FLabel2 = nullptr;
  HWND FLabel3 = nullptr;
  HWND FLabel4 = nullptr;
  HWND FCB = nullptr;
  HWND FViewBox = nullptr;
  HWND FMemo1 = nullptr;
  HMENU FFileMenu = nullptr;
  HMENU FOptionsMenu = nullptr;
  HMENU FRecentMenu = nullptr;
  HWND FFileNameTip = nullptr;
  std::u16string FFileNameText;
  HMENU FViewMenu = nullptr;
  HACCEL FShortcuts = nullptr;
  // The designed window size: the smallest the window may be made.
  SIZE FMinimum{};
  // The modeless Find dialog and what it works on; both live as long as the dialog.
  HWND FFindDialog = nullptr;
  FINDREPLACEW FFind{};
  wchar_t FFindText[256] = {};
  bool FFindUsed = false;
  TFont FFont{-11};
  std::vector<std::u16string> FMemoLines;
  // Where each line starts in the memo's text (lines joined by CR LF): a name that holds a line
  // break shows as two of the edit control's lines, so its line numbers are not the list's.
  std::vector<std::size_t> FLineStarts;
  std::mutex FPostedLock;
  std::deque<TUiUpdate> FPosted;
  std::unique_ptr<TAboutWindow> FAbout;
  std::unique_ptr<TTableView> FTable;
  bool FTableShown = false;
  std::unique_ptr<TDependencyView> FDeps;
  bool FDepsShown = false;
  std::unique_ptr<TMainWindowCore> FCore;
};

}  // namespace lintwell::viewer::win32
