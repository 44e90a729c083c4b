/*
 * Maps colour roles to the palette, paints layout items line by line and finds which item and word
 * lie under a point. PaintDefItems draws each item's Lines starting at item.Top, one LineHeight
 * apart. DefItemAt and WordAt use the same ItemRect and the same line spacing, so a hit test lands
 * on what was drawn.
 */
#include "qt/def_item_painter.h"

#include <QFontMetrics>
#include <QString>

#include "qt/qt_text.h"

namespace lexivo {
namespace {

// Apostrophe and hyphen count as word characters, so "don't" and "well-known" each stay one word.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'\'' || c == u'-'; }

}  // namespace

QColor ColorOf(TColorRole role, const QPalette& palette) {
  switch (role) {
    case TColorRole::WindowText: return palette.color(QPalette::Text);
    case TColorRole::Usage: return QColor(0x00, 0x00, 0xFF);
    case TColorRole::Example: return QColor(0x00, 0x00, 0x80);
    case TColorRole::Pron: return QColor(0x80, 0x00, 0x00);
    case TColorRole::HotLight: return palette.color(QPalette::Link);
    case TColorRole::Navy: return QColor(0x00, 0x00, 0x80);
    case TColorRole::Maroon: return QColor(0x80, 0x00, 0x00);
  }
  // This is reached only for a value outside the roles listed in the switch.
  return palette.color(QPalette::Text);
}

QColor SenseSelectionColor(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Base);
  const QColor highlight = palette.color(QPalette::Highlight);
  const QColor highlight_text = palette.color(QPalette::HighlightedText);
  const QColor text = palette.color(QPalette::Text);
  // When the text colour equals the highlight, the highlight would look like plain text. The
  // highlighted-text colour is used instead, unless it matches the background, in which case
  // yellow is used.
  if (text == highlight) return highlight_text != window ? highlight_text : QColor(Qt::yellow);
  if (highlight != window) return highlight;
  return highlight_text != window ? highlight_text : text;
}

void PaintDefItems(QPainter& painter, const std::vector<TDefItem>& items, const TQtFontMetrics& fonts,
                   const QPalette& palette, const QRect& clip, int marked) {
  const QColor selected_color = SenseSelectionColor(palette);
  for (size_t i = 0; i < items.size(); ++i) {
    const TDefItem& item = items[i];
    const QRect box = ItemRect(item);
    if (!box.intersects(clip)) continue;
    QColor color = ColorOf(item.Color, palette);
    // The mark takes precedence over Highlighted and Selected, and it fills the whole box. The
    // Highlighted band covers only the first line's height.
    if (static_cast<int>(i) == marked) {
      painter.fillRect(box, palette.color(QPalette::Highlight));
      color = palette.color(QPalette::HighlightedText);
    } else if (item.Highlighted) {
      // A sense that holds the word chosen in the word list.
      painter.fillRect(box.x(), box.y(), box.width(), fonts.LineHeight(item.Style), QColor(0x00, 0xFF, 0xFF));
      color = QColor(0xFF, 0x00, 0x00);
    } else if (item.Selected) {
      color = selected_color;
    }
    painter.setFont(fonts.Font(item.Style));
    painter.setPen(color);
    const int line_height = fonts.LineHeight(item.Style);
    const int ascent = fonts.Ascent(item.Style);
    // The metrics come from the painter's font after setFont, so measured widths match the drawn
    // text.
    const QFontMetrics metrics(painter.font());
    int y = item.Top;
    for (const std::u16string& line : item.Lines) {
      const QString text = ToQ(line);
      // A right-aligned line ends at the box's right edge: Left 10, Width 200 and text 50 wide
      // give x 160.
      const int x = item.RightAligned ? item.Left + item.Width - metrics.horizontalAdvance(text) : item.Left;
      // drawText takes the baseline, which lies Ascent below the line's top.
      painter.drawText(x, y + ascent, text);
      y += line_height;
    }
  }
}

int DefItemAt(const std::vector<TDefItem>& items, QPoint point) {
  // The search runs from the last item, so an item drawn later wins where boxes overlap.
  for (size_t i = items.size(); i-- > 0;)
    if (ItemRect(items[i]).contains(point)) return static_cast<int>(i);
  return -1;
}

std::u16string WordAt(const TDefItem& item, QPoint point, const TQtFontMetrics& fonts) {
  const int line_height = fonts.LineHeight(item.Style);
  // With Top 100, line height 16 and y 135, this gives row 2. The y < Top check is needed because
  // integer division truncates: y 90 gives -10/16 = 0, which would wrongly hit row 0.
  const int row = (point.y() - item.Top) / line_height;
  if (point.y() < item.Top || row < 0 || row >= static_cast<int>(item.Lines.size())) return u"";
  const QString line = ToQ(item.Lines[static_cast<size_t>(row)]);
  const QFontMetrics metrics(fonts.Font(item.Style));
  const int x = point.x() - item.Left;
  int at = -1;
  for (int i = 0; i < line.size(); ++i) {
    // The hit character is the first one whose prefix width passes x. For x 10 with widths 8, 16,
    // 24 for "c", "ca", "cat", the hit is index 1. When x lies past the line's end, at stays -1.
    if (metrics.horizontalAdvance(line.left(i + 1)) > x) {
      at = i;
      break;
    }
  }
  if (at < 0 || !IsWordChar(line.at(at))) return u"";
  int start = at;
  int end = at + 1;
  while (start > 0 && IsWordChar(line.at(start - 1))) --start;
  while (end < line.size() && IsWordChar(line.at(end))) ++end;
  return line.mid(start, end - start).toStdU16String();
}

}  // namespace lexivo
