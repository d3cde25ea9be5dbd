#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "viewer/AboutWindowCore.h"
#include "viewer/win32/Fonts.h"

namespace lintwell::viewer::win32 {

// The About window: created hidden with the main window, shown modally over it.
class TAboutWindow {
 public:
  TAboutWindow(HINSTANCE Instance, HWND Owner, const std::u16string& ProgramFolder);
  ~TAboutWindow();
  TAboutWindow(const TAboutWindow&) = delete;
  TAboutWindow& operator=(const TAboutWindow&) = delete;

  bool Showing() const { return FWindow != nullptr && ::IsWindowVisible(FWindow) != FALSE; }
  // Shows the window centred on its owner and returns when it is closed.
  void ShowModal();

 private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT Handle(UINT Message, WPARAM W, LPARAM L);
  void CreateHidden();
  POINT CentredOnOwner(int Width, int Height) const;
  void CreateControls();
  void Paint();

  HINSTANCE FInstance;
  HWND FOwner;
  HWND FWindow = nullptr;
  HICON FIcon = nullptr;
  HBRUSH FWhite = nullptr;
  TAboutWindowCore FCore;
  TFont FTitleFont{-13, true};
  TFont FBoldFont{-11, true};
  TFont FLinkFont{-11, true, true};
};

}  // namespace lintwell::viewer::win32
