#include "viewer/WindowFit.h"

#include <algorithm>

namespace lintwell::viewer {

TWindowBox FitToScreen(TWindowBox Kept, const TWindowBox& Screen, int SmallestWidth,
                       int SmallestHeight) {
  Kept.Width = std::max(std::min(Kept.Width, Screen.Width), SmallestWidth);
  Kept.Height = std::max(std::min(Kept.Height, Screen.Height), SmallestHeight);
  // Inside the work area; a window larger than it (its smallest size) starts at its corner.
  Kept.Left = std::max(std::min(Kept.Left, Screen.Left + Screen.Width - Kept.Width), Screen.Left);
  Kept.Top = std::max(std::min(Kept.Top, Screen.Top + Screen.Height - Kept.Height), Screen.Top);
  return Kept;
}

}  // namespace lintwell::viewer
