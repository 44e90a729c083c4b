// TFixedFontMetrics: font metrics for tests, 7 pixels a character and 16-pixel lines in
// every font, so that a layout's widths and heights can be worked out by hand.
#ifndef LEXIVO_PLATFORM_TESTING_FIXED_FONT_METRICS_H_
#define LEXIVO_PLATFORM_TESTING_FIXED_FONT_METRICS_H_

#include <string_view>

#include "platform/font_metrics.h"

namespace lexivo::testing {

class TFixedFontMetrics : public TFontMetrics {
 public:
  int TextWidth(std::u16string_view text, const TTextStyle&) const override {
    return 7 * static_cast<int>(text.size());
  }
  int LineHeight(const TTextStyle&) const override { return 16; }
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FIXED_FONT_METRICS_H_
