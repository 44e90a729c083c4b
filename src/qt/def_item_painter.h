// Drawing and hit-testing the items of the definitions panel's layout model
// (window/definitions_layout.h), shared by the panel and the information line under it.
// Colours by meaning map to the desktop theme (window text, links, the selection) and
// the panel's fixed colours (usage blue, example navy, pronunciation maroon).
//
// Pure functions over a QPainter; GUI thread only.
#ifndef LEXIVO_QT_DEF_ITEM_PAINTER_H_
#define LEXIVO_QT_DEF_ITEM_PAINTER_H_

#include <string>
#include <vector>

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include "qt/qt_font_metrics.h"
#include "window/definitions_layout.h"

namespace lexivo {

// The colour of `role` under `palette`.
QColor ColorOf(TColorRole role, const QPalette& palette);

// The colour of a selected sense: the theme's highlight, unless it cannot be told from
// the panel's background; then the highlight text, the window text or yellow.
QColor SenseSelectionColor(const QPalette& palette);

// The box an item takes on the panel.
inline QRect ItemRect(const TDefItem& item) { return QRect(item.Left, item.Top, item.Width, item.Height); }

// Draws `items` that meet `clip`. `marked` is an item drawn as a text selection (the
// box the user clicked), or -1.
void PaintDefItems(QPainter& painter, const std::vector<TDefItem>& items, const TQtFontMetrics& fonts,
                   const QPalette& palette, const QRect& clip, int marked);

// The index of the item under `point`, or -1. Items drawn later win, as they are on top.
int DefItemAt(const std::vector<TDefItem>& items, QPoint point);

// The word of `item`'s text under `point` (letters, digits, "'" and "-"), or "" when
// the point is not on a word.
std::u16string WordAt(const TDefItem& item, QPoint point, const TQtFontMetrics& fonts);

}  // namespace lexivo

#endif  // LEXIVO_QT_DEF_ITEM_PAINTER_H_
