#pragma once

#include <windows.h>

namespace lintwell::viewer::win32 {

// A Tahoma font of the given pixel height (negative: character height), scaled to the screen,
// released with the object.
class TFont {
 public:
  TFont(int Height, bool Bold = false, bool Underline = false);
  ~TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;
  HFONT Handle() const { return FHandle; }

 private:
  HFONT FHandle;
};

}  // namespace lintwell::viewer::win32
