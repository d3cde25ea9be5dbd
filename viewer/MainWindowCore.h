#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "inspect/Inspection.h"
#include "viewer/ListingWorker.h"
#include "viewer/MainView.h"

namespace lintwell::viewer {

class TViewRelay;

// The main window's behaviour, toolkit-free: its handlers, the busy flag, the status format,
// the timers' rules and the hand-off to the inspection worker.
class TMainWindowCore {
 public:
  // ProgramFolder ends in a separator; the saved lists and side documents live there.
  TMainWindowCore(TMainView& View, std::u16string ProgramFolder);
  ~TMainWindowCore();
  TMainWindowCore(const TMainWindowCore&) = delete;
  TMainWindowCore& operator=(const TMainWindowCore&) = delete;

  void FormCreate();
  void Button1Click();
  void CBSelect();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void File1Click();
  void SavetoFile1Click();
  void OpenChangelog1Click();
  void OpenEULA1Click();
  void Homepage1Click();
  void About1Click();
  [[noreturn]] void Exit1Click();
  void ResolveMangledNamesToggled(bool Checked);
  void IdentifyForwardersToggled(bool Checked);

  // Applies one of the worker's updates; called on the user-interface thread.
  void Apply(TUiUpdate Update);

  bool Busy() const { return FBusy->load() == kRunning; }
  const std::u16string& CurrentFileName() const { return FCurrentFileName; }
  const std::u16string& StatusFormat() const { return FStatusFormat; }

 private:
  void OpenSideDocument(const std::u16string& Name);

  TMainView& FView;
  std::u16string FProgramFolder;
  std::u16string FCurrentFileName;
  std::u16string FStatusFormat;
  // Shared with detached workers, which may outlive a window that is being torn down.
  std::shared_ptr<std::atomic<std::int32_t>> FBusy;
  std::shared_ptr<inspect::TRunOptions> FOptions;
  std::shared_ptr<TViewRelay> FRelay;
  // The status line that ends the last run: "Status: Done.", or why the file was not listed.
  std::u16string FRunStatus = u"Status: Done.";
  // Set while the status line reports a failed save, which the watchdog leaves alone.
  bool FSaveFailed = false;
};

}  // namespace lintwell::viewer
