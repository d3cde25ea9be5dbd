#pragma once

namespace lintwell::viewer {

// The main window as designed, in pixels at 96 dpi: its client area, which is also the smallest
// it may be made, and the places that follow its size when it grows. The controls above the
// memo keep their places; the memo takes the new room.
inline constexpr int kClientWidth = 754;
inline constexpr int kClientHeight = 365;
inline constexpr int kMargin = 15;
inline constexpr int kMemoTop = 176;
inline constexpr int kMemoBottomMargin = 18;  // under the memo
inline constexpr int kCountLineWidth = 320;

}  // namespace lintwell::viewer
