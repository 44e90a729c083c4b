// TDesktopTriggers: the global triggers of a lookup, a hot key pressed in any program and
// a mouse button clicked with modifiers, grabbed from the desktop so that the program
// under them does not receive them.
//
// Lives on the GUI thread: grabs, ungrabs and the handler all run there. A key held down
// fires once (auto-repeat is ignored); a grab holds whatever the state of Caps Lock and
// Num Lock, and survives a change of keyboard layout. None of the operations throws.
// The X11 implementation is platform/linux/xcb_desktop_triggers.h, the fake
// platform/testing/fake_desktop_triggers.h.
#ifndef LEXIVO_PLATFORM_DESKTOP_TRIGGERS_H_
#define LEXIVO_PLATFORM_DESKTOP_TRIGGERS_H_

#include <cstdint>
#include <functional>

#include "platform/desktop_types.h"

namespace lexivo {

// A hot key: an X keysym (XK_w = 0x77, XK_F8 = 0xffc5, ...) with TModifier bits.
struct THotKey {
  uint32_t Keysym = 0;
  uint32_t Modifiers = 0;
  bool operator==(const THotKey&) const = default;
};

// A mouse trigger: a button (1 left, 2 middle, 3 right, 4-5 wheel, 8-9 side) with
// TModifier bits.
struct TMouseTrigger {
  uint8_t Button = 0;
  uint32_t Modifiers = 0;
  bool operator==(const TMouseTrigger&) const = default;
};

enum class TGrabResult : uint8_t {
  Grabbed,      // the trigger now fires
  Taken,        // another program holds it (or the key is not on the keyboard)
  Unsupported,  // no X display (none, or Wayland): triggers cannot be grabbed at all
};

enum class TTriggerKind : uint8_t { HotKey, Mouse };

struct TTriggerEvent {
  TTriggerKind Kind = TTriggerKind::HotKey;
  THotKey HotKey;          // the hot key that fired (Kind == HotKey)
  TMouseTrigger Mouse;     // the trigger that fired (Kind == Mouse)
  TScreenPoint Point;      // the pointer at the event
  uint32_t Timestamp = 0;  // the X server time of the event (for activation requests)
  // The top-level window of the program concerned: for a hot key the active window, for a
  // mouse trigger the one under the pointer. 0 when there is none.
  uintptr_t Window = 0;
};

class TDesktopTriggers {
 public:
  using THandler = std::function<void(const TTriggerEvent&)>;

  virtual ~TDesktopTriggers() = default;

  // Called on the GUI thread for each trigger, after the press (for a mouse trigger the
  // click is consumed: the program under the pointer sees neither press nor release).
  virtual void SetHandler(THandler handler) = 0;

  // Grabs the key for every lock state. Grabbing a key already grabbed here is Grabbed.
  virtual TGrabResult GrabHotKey(const THotKey& key) = 0;
  virtual void UngrabHotKey(const THotKey& key) = 0;
  virtual TGrabResult GrabMouseTrigger(const TMouseTrigger& trigger) = 0;
  virtual void UngrabMouseTrigger(const TMouseTrigger& trigger) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_DESKTOP_TRIGGERS_H_
