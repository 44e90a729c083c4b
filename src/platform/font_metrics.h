// TFontMetrics: how wide a text is and how tall a line is in the fonts the dictionary
// window draws with, so that the window logic can lay text out without a toolkit. The
// front end answers from its real fonts; tests use a fixed-width fake.
//
// Implementations must be callable from the window's thread; they need not be
// thread-safe.
#ifndef LEXIVO_PLATFORM_FONT_METRICS_H_
#define LEXIVO_PLATFORM_FONT_METRICS_H_

#include <cstdint>
#include <string_view>

namespace lexivo {

// The fonts of the definitions panel: the panel's own font, the serif font that covers
// the pronunciation symbols, and the panel's font at three quarters of its size.
enum class TFontRole : uint8_t { Definition, Pronunciation, Small };

struct TTextStyle {
  TFontRole Font = TFontRole::Definition;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TTextStyle&) const = default;
};

class TFontMetrics {
 public:
  virtual ~TFontMetrics() = default;
  // The width in pixels of `text` drawn on one line in `style`; 0 for empty text.
  virtual int TextWidth(std::u16string_view text, const TTextStyle& style) const = 0;
  // The height in pixels of one line of text in `style` (always > 0).
  virtual int LineHeight(const TTextStyle& style) const = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_FONT_METRICS_H_
