#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "viewer/MainView.h"
#include "viewer/MainWindowCore.h"
#include "viewer/win32/AboutWindow.h"
#include "viewer/win32/Fonts.h"

namespace lintwell::viewer::win32 {

// The main window's Win32 controls over the toolkit-free core.
class TMainWindow final : public TMainView {
 public:
  TMainWindow(HINSTANCE Instance, std::u16string ProgramFolder);
  ~TMainWindow() override;
  TMainWindow(const TMainWindow&) = delete;
  TMainWindow& operator=(const TMainWindow&) = delete;

  HWND Handle() const { return FWindow; }
  void Show(int ShowCommand);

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
  std::optional<std::u16string> AskForFile() override;
  void ProcessPendingEvents() override;
  void EnableTimer1() override;
  void EnableTimer2() override;
  void PostUpdate(TUiUpdate Update) override;
  void SetSaveEnabled(bool Enabled) override;
  void OpenWithShell(const std::u16string& Target) override;
  bool AboutShowing() const override;
  void ShowAboutModal() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT HandleMessage(UINT Message, WPARAM W, LPARAM L);
  void CreateControls();
  void CreateMainMenu();
  void OnCommand(int Id, int Notification);
  void ApplyPostedUpdates();
  void ToggleCheck(int Id, void (TMainWindowCore::*Handler)(bool));

  HINSTANCE FInstance;
  std::u16string FProgramFolder;
  HWND FWindow = nullptr;
  HWND FButton1 = nullptr;
  HWND FLabel1 = nullptr;
  HWND FLabel2 = nullptr;
  HWND FLabel3 = nullptr;
  HWND FLabel4 = nullptr;
  HWND FCB = nullptr;
  HWND FMemo1 = nullptr;
  HMENU FFileMenu = nullptr;
  HMENU FOptionsMenu = nullptr;
  TFont FFont{-11};
  std::vector<std::u16string> FMemoLines;
  std::mutex FPostedLock;
  std::deque<TUiUpdate> FPosted;
  std::unique_ptr<TAboutWindow> FAbout;
  std::unique_ptr<TMainWindowCore> FCore;
};

}  // namespace lintwell::viewer::win32
