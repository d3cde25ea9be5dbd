#pragma once

namespace lintwell::viewer {

// A window's place and size on the screen, or a screen's work area, in pixels.
struct TWindowBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TWindowBox&) const = default;
};

// A window's box kept from an earlier run, fitted to the work area of the screen it opens on now
// (one kept from a larger screen would reach past its edges): no larger than the work area, nor
// smaller than the window's smallest size, and moved into it where it pokes out.
TWindowBox FitToScreen(TWindowBox Kept, const TWindowBox& Screen, int SmallestWidth,
                       int SmallestHeight);

}  // namespace lintwell::viewer
