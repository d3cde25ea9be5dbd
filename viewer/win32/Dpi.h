#pragma once

#include <windows.h>

namespace lintwell::viewer::win32 {

// Positions and sizes are designed at 96 dots per inch and scaled to the screen's.
class TDpiScale {
 public:
  TDpiScale() {
    HDC Screen = ::GetDC(nullptr);
    FDpi = Screen != nullptr ? ::GetDeviceCaps(Screen, LOGPIXELSY) : 96;
    if (Screen != nullptr) ::ReleaseDC(nullptr, Screen);
    if (FDpi <= 0) FDpi = 96;
  }
  int operator()(int Value) const { return ::MulDiv(Value, FDpi, 96); }

 private:
  int FDpi = 96;
};

}  // namespace lintwell::viewer::win32
