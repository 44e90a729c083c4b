// TQtFontMetrics: the fonts of the definitions panel measured with Qt. The panel's own
// font draws definitions and labels; pronunciations use a serif family that covers the
// IPA symbols (fontconfig resolves "Serif" to DejaVu Serif); the small font is the
// panel's at three quarters of its size. The definitions view draws with Font(), so what
// is measured here is exactly what is painted.
//
// Used from the GUI thread only (QFontMetrics needs the application's font database).
#ifndef LEXIVO_QT_QT_FONT_METRICS_H_
#define LEXIVO_QT_QT_FONT_METRICS_H_

#include <QFont>

#include "platform/font_metrics.h"

namespace lexivo {

class TQtFontMetrics : public TFontMetrics {
 public:
  // `panel_font` is the definitions panel's font.
  explicit TQtFontMetrics(const QFont& panel_font);
  // The panel takes another font; the pronunciation and small fonts follow it.
  void SetPanelFont(const QFont& panel_font);

  int TextWidth(std::u16string_view text, const TTextStyle& style) const override;
  int LineHeight(const TTextStyle& style) const override;

  // The font that draws text of `style`.
  QFont Font(const TTextStyle& style) const;
  // The line's ascent in `style`: where the baseline of a line sits below its top.
  int Ascent(const TTextStyle& style) const;

 private:
  QFont FPanelFont;
  QFont FPronFont;
  QFont FSmallFont;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_QT_FONT_METRICS_H_
