/*
 * Builds three fonts from the panel's font and measures text in whichever one a style picks.
 * SetPanelFont rebuilds all three. Font chooses one by role and adds bold, italic and underline,
 * and the width, height and ascent all come from QFontMetrics of that font.
 */
#include "qt/qt_font_metrics.h"

#include <algorithm>

#include <QFontMetrics>
#include <QString>

namespace lexivo {

TQtFontMetrics::TQtFontMetrics(const QFont& panel_font) { SetPanelFont(panel_font); }

// Qt reports a point size of -1 or less for a font sized in pixels. Points 12 give 9.0; pixels 10
// give 7 by integer division; pixels 1 give 0, raised to 1.
void TQtFontMetrics::SetPanelFont(const QFont& panel_font) {
  FPanelFont = FPronFont = FSmallFont = panel_font;
  FPronFont.setFamily(QStringLiteral("Serif"));
  FPronFont.setStyleHint(QFont::Serif);
  // Sizes may be given in points or in pixels; keep whichever the panel's font uses.
  if (panel_font.pointSizeF() > 0)
    FSmallFont.setPointSizeF(panel_font.pointSizeF() * 3 / 4);
  else
    FSmallFont.setPixelSize(std::max(1, panel_font.pixelSize() * 3 / 4));
}

// Any role other than Pronunciation or Small gets the panel font.
QFont TQtFontMetrics::Font(const TTextStyle& style) const {
  QFont f = style.Font == TFontRole::Pronunciation ? FPronFont
            : style.Font == TFontRole::Small       ? FSmallFont
                                                   : FPanelFont;
  f.setBold(style.Bold);
  f.setItalic(style.Italic);
  f.setUnderline(style.Underline);
  return f;
}

int TQtFontMetrics::TextWidth(std::u16string_view text, const TTextStyle& style) const {
  // Empty text returns 0 without building metrics.
  if (text.empty()) return 0;
  return QFontMetrics(Font(style)).horizontalAdvance(
      QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

int TQtFontMetrics::LineHeight(const TTextStyle& style) const {
  // The height is never below 1, even if the font reports 0.
  return std::max(1, QFontMetrics(Font(style)).height());
}

int TQtFontMetrics::Ascent(const TTextStyle& style) const { return QFontMetrics(Font(style)).ascent(); }

}  // namespace lexivo
