// TFakeAccessibilitySwitch: the accessibility switch without a session bus, for tests.
// `State` is the switch (nothing: it cannot be read); `Sets` records every change asked.
//
// Not thread-safe.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_ACCESSIBILITY_SWITCH_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_ACCESSIBILITY_SWITCH_H_

#include <optional>
#include <vector>

#include "platform/accessibility_switch.h"

namespace lexivo::testing {

class TFakeAccessibilitySwitch : public TAccessibilitySwitch {
 public:
  std::optional<bool> IsEnabled() override { return State; }
  bool SetEnabled(bool on) override {
    Sets.push_back(on);
    if (!Works) return false;
    State = on;
    return true;
  }

  std::optional<bool> State = false;
  bool Works = true;
  std::vector<bool> Sets;
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_ACCESSIBILITY_SWITCH_H_
