/*
 * Table test for PlaceBesideWindow, plus a case where the screen's left edge is not zero.
 */
#include "window/bookmarks_view.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

TEST(PlaceBesideWindowTest, LeftWhenThereIsRoomElseRightElseUnmoved) {
  const TBounds screen{0, 0, 1920, 1040};
  const TBounds dialog{50, 60, 250, 300};
  // Worked numbers with a 250-wide dialog. A window at 250 leaves exactly 250 on the left, which
  // is not strictly more room, so the dialog goes right at 250+640 = 890. A window ending at
  // 200+1470 = 1670 leaves 1670+250 = 1920, which still fits.
  const struct {
    const char* name;
    TBounds window;
    TBounds expected;
  } cases[] = {
      {"room on the left", {600, 100, 640, 720}, {350, 100, 250, 720}},
      {"just too little room on the left", {250, 100, 640, 720}, {890, 100, 250, 720}},
      {"room on neither side", {200, 100, 1600, 720}, dialog},
      {"right side exactly full", {200, 100, 1470, 720}, {1670, 100, 250, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceBesideWindow(dialog, c.window, screen), c.expected);
  }
  // A second monitor to the right of the first: its left edge counts, not 0.
  EXPECT_EQ(PlaceBesideWindow(dialog, {2000, 0, 600, 800}, {1920, 0, 1920, 1080}), (TBounds{2600, 0, 250, 800}));
}

}  // namespace
}  // namespace lexivo
