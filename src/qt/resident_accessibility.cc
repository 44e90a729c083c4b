/*
 * Asks about the accessibility switch only when no nonzero "Accessibility asked" flag is stored
 * under kRegKey and the switch reads off; answering stores that flag first, then turns the switch
 * on when asked.
 */
#include "qt/resident_accessibility.h"

#include <cstdio>

#include "window/window_settings.h"

namespace lexivo {

namespace {

constexpr char16_t kAsked[] = u"Accessibility asked";

}  // namespace

bool AccessibilityQuestionDue(TAccessibilitySwitch& accessibility, const TSettingData& settings) {
  TSettingFile file = settings.GetSettingFile();
  // A missing key or value counts as never asked.
  if (file.OpenKeyReadOnly(kRegKey) && file.TryReadInteger(kAsked).value_or(0) != 0) return false;
  // Unreadable (no session bus, no accessibility service): nothing a yes could change.
  return accessibility.IsEnabled() == false;
}

bool AnswerAccessibilityQuestion(TAccessibilitySwitch& accessibility, const TSettingData& settings, bool turn_on) {
  try {
    TSettingFile file = settings.GetSettingFile();
    if (file.OpenKey(kRegKey, true)) {
      file.WriteInteger(kAsked, 1);
      file.Commit();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lexivo: %s\n", e.what());
  }
  // A failed write is only logged; the switch is still set.
  return !turn_on || accessibility.SetEnabled(true);
}

}  // namespace lexivo
