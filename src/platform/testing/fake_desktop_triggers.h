// TFakeDesktopTriggers: hot key and mouse trigger grabs without a desktop, for tests. It
// keeps the grabs in public fields, answers Taken for the triggers a test lists as held by
// another program (or Unsupported for all, as on Wayland), and Fire() calls the handler as
// a real trigger would.
//
// Not thread-safe (the real one lives on the GUI thread too).
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_TRIGGERS_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_TRIGGERS_H_

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/desktop_triggers.h"

namespace lexivo::testing {

class TFakeDesktopTriggers : public TDesktopTriggers {
 public:
  // What the desktop answers.
  bool Supported = true;
  std::vector<THotKey> TakenKeys;
  std::vector<TMouseTrigger> TakenButtons;
  // What is grabbed now, and every grab attempt in order.
  std::vector<THotKey> HotKeys;
  std::vector<TMouseTrigger> MouseTriggers;
  std::vector<THotKey> HotKeyAttempts;

  void SetHandler(THandler handler) override { Handler = std::move(handler); }

  TGrabResult GrabHotKey(const THotKey& key) override {
    HotKeyAttempts.push_back(key);
    if (!Supported) return TGrabResult::Unsupported;
    if (Contains(TakenKeys, key)) return TGrabResult::Taken;
    if (!Contains(HotKeys, key)) HotKeys.push_back(key);
    return TGrabResult::Grabbed;
  }
  void UngrabHotKey(const THotKey& key) override { std::erase(HotKeys, key); }

  TGrabResult GrabMouseTrigger(const TMouseTrigger& trigger) override {
    if (!Supported) return TGrabResult::Unsupported;
    if (Contains(TakenButtons, trigger)) return TGrabResult::Taken;
    if (!Contains(MouseTriggers, trigger)) MouseTriggers.push_back(trigger);
    return TGrabResult::Grabbed;
  }
  void UngrabMouseTrigger(const TMouseTrigger& trigger) override { std::erase(MouseTriggers, trigger); }

  // Calls the handler as the desktop would; false (nothing called) when the event's
  // trigger is not grabbed.
  bool Fire(const TTriggerEvent& event) {
    bool grabbed = event.Kind == TTriggerKind::HotKey ? Contains(HotKeys, event.HotKey)
                                                      : Contains(MouseTriggers, event.Mouse);
    if (!grabbed || !Handler) return false;
    Handler(event);
    return true;
  }

  THandler Handler;

 private:
  template <typename T>
  static bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  }
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_DESKTOP_TRIGGERS_H_
