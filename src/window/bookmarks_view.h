// Where the bookmarks dialog goes when it opens: beside the dictionary window, so that
// both stay in sight while the user picks bookmarks.
#ifndef LEXIVO_WINDOW_BOOKMARKS_VIEW_H_
#define LEXIVO_WINDOW_BOOKMARKS_VIEW_H_

#include "util/bounds.h"

namespace lexivo {

// The dialog's frame `dialog` placed beside the window's frame `window` on the screen's
// work area `screen`: to the left of the window when there is room for it there, else
// to the right when there is room before the area's right edge (in both cases with the
// window's top and height), else where it was.
TBounds PlaceBesideWindow(const TBounds& dialog, const TBounds& window, const TBounds& screen);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_BOOKMARKS_VIEW_H_
