// The resident's one question about the desktop's accessibility switch: words are read
// from other programs through the accessibility service, which desktops keep off unless
// asked. The user is asked once (the answer, either way, is stored as "Accessibility
// asked"), only while the switch reads off, and the switch is never turned off.
#ifndef LEXIVO_QT_RESIDENT_ACCESSIBILITY_H_
#define LEXIVO_QT_RESIDENT_ACCESSIBILITY_H_

#include "platform/accessibility_switch.h"
#include "window/setting_file.h"

namespace lexivo {

inline constexpr char16_t kAccessibilityQuestion[] =
    u"Lexivo reads the word you point at in other programs through the desktop's accessibility "
    u"service, which is off.\n\nTurn it on? Programs already running, Qt programs in particular, "
    u"follow the change once they are started again.";

// Whether to ask now: the switch reads off and the user was never asked.
bool AccessibilityQuestionDue(TAccessibilitySwitch& accessibility, const TSettingData& settings);

// The user's answer: stored, and the switch turned on when `turn_on`. False when the
// switch did not take the change.
bool AnswerAccessibilityQuestion(TAccessibilitySwitch& accessibility, const TSettingData& settings, bool turn_on);

}  // namespace lexivo

#endif  // LEXIVO_QT_RESIDENT_ACCESSIBILITY_H_
