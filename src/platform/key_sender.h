// TKeySender: synthesised keystrokes for whichever window has the keyboard focus, and the
// state of the modifier keys the user holds. Keys are named by X keysyms (platform/keysyms.h):
// the implementation finds the key code and level the current keyboard layout uses.
//
// Every call is synchronous, bounded in time and never throws. One sender belongs to one
// thread (the capture thread); it keeps no state between calls that another sender shares.
#ifndef LEXIVO_PLATFORM_KEY_SENDER_H_
#define LEXIVO_PLATFORM_KEY_SENDER_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/desktop_types.h"

namespace lexivo {

// Modifiers are TModifier bits (platform/desktop_types.h).
using TKeyModifier = TModifier;
inline constexpr uint32_t kAllModifiers = kModShift | kModCtrl | kModAlt | kModSuper | kModAltGr;

// One key press or release.
struct TKeyEvent {
  uint32_t Keysym = 0;
  bool Down = false;

  bool operator==(const TKeyEvent&) const = default;
};

// How the current layout types one character: the key's keysym and the modifiers
// (kModShift, kModAltGr) that select the character's level on it.
struct TKeyForChar {
  uint32_t Keysym = 0;
  uint32_t Modifiers = 0;

  bool operator==(const TKeyForChar&) const = default;
};

class TKeySender {
 public:
  virtual ~TKeySender() = default;

  // The modifiers held down now (a TModifier mask), physical or synthesised.
  virtual uint32_t ModifiersDown() = 0;

  // Waits until none of the modifiers in `mask` is held, at most `timeout`. Returns the
  // ones still held (0 when all were released in time).
  virtual uint32_t WaitForModifierRelease(uint32_t mask, std::chrono::milliseconds timeout) = 0;

  // Releases every key held down that gives one of the modifiers in `mask`, whichever
  // key it is (left or right Ctrl, a Caps key remapped to Ctrl, ...). False when it
  // could not send.
  virtual bool ReleaseModifiers(uint32_t mask) = 0;

  // Sends the events in order, as one batch. A key the layout lacks is typed through a
  // spare key code mapped to it for the moment. False when nothing could be sent (no
  // display, no XTest, Wayland) or a keysym cannot be typed; then the implementation
  // releases whatever it pressed, so no key is left down.
  virtual bool Send(std::span<const TKeyEvent> events) = 0;

  // The keysym and level modifiers that type `c` in the current layout. For a character
  // the layout has no key for, its keysym with no modifiers when Send can type it through a
  // spare key code, else nullopt.
  virtual std::optional<TKeyForChar> KeyForChar(char32_t c) = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_KEY_SENDER_H_
