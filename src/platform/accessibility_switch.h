// TAccessibilitySwitch: the desktop's switch that makes programs offer their text to
// assistive technology (on Linux, org.a11y.Status.IsEnabled on the session bus, which the
// desktop keeps as the user's toolkit-accessibility setting). Capturing words from other
// programs needs it on. Programs read it when they start, so one already running (a Qt
// program in particular) must be restarted to follow a change.
//
// Ask the user before turning it on, once, and never turn it off unasked. Safe for
// concurrent use; never throws; each call waits at most about a second on the bus.
#ifndef LEXIVO_PLATFORM_ACCESSIBILITY_SWITCH_H_
#define LEXIVO_PLATFORM_ACCESSIBILITY_SWITCH_H_

#include <optional>

namespace lexivo {

class TAccessibilitySwitch {
 public:
  virtual ~TAccessibilitySwitch() = default;

  // Whether the switch is on; nothing when it cannot be read (no session bus, no
  // accessibility service).
  virtual std::optional<bool> IsEnabled() = 0;
  // Sets the switch. Returns true once the bus accepted the change.
  virtual bool SetEnabled(bool on) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_ACCESSIBILITY_SWITCH_H_
