#include <gtest/gtest.h>

#include "viewer/WindowFit.h"

namespace lintwell::viewer {
namespace {

// A size kept from a larger screen is fitted to this one's work area, moved into it, never
// below the window's smallest size; a box that fits stays as it is.
TEST(WindowFitTest, AKeptBoxIsFittedToTheScreen) {
  const TWindowBox Screen{0, 30, 1024, 738};
  struct TCase {
    TWindowBox Kept;
    TWindowBox Fitted;
  };
  const TCase Cases[] = {
      {{100, 100, 800, 500}, {100, 100, 800, 500}},  // fits
      {{0, 0, 2560, 1400}, {0, 30, 1024, 738}},      // from a larger screen
      {{900, 600, 800, 500}, {224, 268, 800, 500}},  // pokes out right and below
      {{-300, 40, 800, 500}, {0, 40, 800, 500}},     // left of the screen
      {{50, 50, 500, 300}, {50, 50, 770, 400}},      // smaller than the smallest
      {{10, 10, 3000, 3000}, {0, 30, 1024, 738}},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(FitToScreen(Case.Kept, Screen, 770, 400), Case.Fitted)
        << Case.Kept.Left << "," << Case.Kept.Top << " " << Case.Kept.Width << "x"
        << Case.Kept.Height;
  }
  // A screen smaller than the smallest size: the window starts at its corner.
  EXPECT_EQ(FitToScreen({200, 200, 900, 600}, {0, 0, 640, 480}, 770, 400),
            (TWindowBox{0, 0, 770, 480}));
}

}  // namespace
}  // namespace lintwell::viewer
