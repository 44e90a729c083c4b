/*
 * Places a dialog frame beside a window frame: on the left when it strictly fits before the
 * window, else on the right when it ends within the screen's right edge, else unmoved.
 */
#include "window/bookmarks_view.h"

namespace lexivo {

TBounds PlaceBesideWindow(const TBounds& dialog, const TBounds& window, const TBounds& screen) {
  TBounds placed = dialog;
  if (dialog.Width < window.Left - screen.Left) {
    placed.Left = window.Left - dialog.Width;
  } else if (window.Left + window.Width + dialog.Width <= screen.Left + screen.Width) {
    placed.Left = window.Left + window.Width;
  } else {
    return dialog;
  }
  placed.Top = window.Top;
  placed.Height = window.Height;
  return placed;
}

}  // namespace lexivo
