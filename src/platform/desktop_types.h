// Plain values shared by the desktop services (triggers, windows, selections): a point on
// the screen, a deadline, and the modifier keys of a trigger.
#ifndef LEXIVO_PLATFORM_DESKTOP_TYPES_H_
#define LEXIVO_PLATFORM_DESKTOP_TYPES_H_

#include <chrono>
#include <cstdint>

namespace lexivo {

// A point in screen pixels (the root window's coordinates on X11).
struct TScreenPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TScreenPoint&) const = default;
};

// The moment a synchronous desktop call gives up and returns "none".
using TDeadline = std::chrono::steady_clock::time_point;

inline TDeadline DeadlineIn(std::chrono::milliseconds from_now) {
  return std::chrono::steady_clock::now() + from_now;
}

// Modifier keys of a hot key or mouse trigger, as bits. The lock keys (Caps Lock, Num
// Lock) are never part of a trigger: a trigger fires whatever their state.
enum TModifier : uint32_t {
  kModShift = 0x1,
  kModCtrl = 0x2,
  kModAlt = 0x4,
  kModSuper = 0x8,
  kModAltGr = 0x10,  // the third-level shift; only synthesised keys use it
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_DESKTOP_TYPES_H_
