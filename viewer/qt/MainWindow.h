#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "viewer/MainView.h"
#include "viewer/MainWindowCore.h"

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace lintwell::viewer::qt {

class TAboutDialog;

// The main window: the controls of the design at their places (pixels at 96 dpi), each event
// forwarded to the core, each of the core's requests applied to a control.
class TMainWindow : public QMainWindow, public TMainView {
 public:
  explicit TMainWindow(std::u16string ProgramFolder);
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
  std::optional<std::u16string> AskForFile() override;
  void ProcessPendingEvents() override;
  void EnableTimer1() override;
  void EnableTimer2() override;
  void PostUpdate(TUiUpdate Update) override;
  void SetSaveEnabled(bool Enabled) override;
  void OpenWithShell(const std::u16string& Target) override;
  bool AboutShowing() const override;
  void ShowAboutModal() override;

  // For tests and scripted runs: the file the next "Inspect PE File..." takes instead of asking.
  void SetNextFile(std::u16string File) { FNextFile = std::move(File); }

  QPushButton* Button1 = nullptr;
  QComboBox* CB = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QAction* SaveToFile = nullptr;
  QAction* ResolveMangled = nullptr;
  QAction* IdentifyForwarders = nullptr;

 private:
  void BuildControls();
  void BuildMenu();

  std::u16string FProgramFolder;
  std::vector<std::u16string> FMemoLines;
  std::optional<std::u16string> FNextFile;
  QTimer* FTimer1 = nullptr;
  QTimer* FTimer2 = nullptr;
  QTimer* FTimer3 = nullptr;
  TAboutDialog* FAbout = nullptr;
  std::unique_ptr<TMainWindowCore> FCore;
};

}  // namespace lintwell::viewer::qt
