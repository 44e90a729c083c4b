// TQtAccessibilitySwitch: the accessibility switch on Linux, the IsEnabled property of
// org.a11y.Status on the org.a11y.Bus service of the session bus (which starts the
// accessibility bus when first asked, and which the desktop keeps as the user's
// toolkit-accessibility setting), over QtDBus. Each call waits at most a second.
//
// Safe for concurrent use.
#ifndef LEXIVO_PLATFORM_LINUX_QT_ACCESSIBILITY_SWITCH_H_
#define LEXIVO_PLATFORM_LINUX_QT_ACCESSIBILITY_SWITCH_H_

#include "platform/accessibility_switch.h"

namespace lexivo {

class TQtAccessibilitySwitch : public TAccessibilitySwitch {
 public:
  std::optional<bool> IsEnabled() override;
  bool SetEnabled(bool on) override;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_QT_ACCESSIBILITY_SWITCH_H_
