/*
 * Wraps another capture with retries around its two questions, timed by kRetryGap, kSettle and the
 * caller's deadline.
 */
#include "desktop/focus_settled_capture.h"

#include <algorithm>
#include <thread>

namespace lexivo {

std::optional<TCapturedText> TFocusSettledCapture::AtPoint(int32_t pid, int x, int y, TDeadline deadline) {
  if (std::optional<TCapturedText> text = FCapture.AtPoint(pid, x, y, deadline)) return text;
  // There is no second ask when the gap would reach the deadline: with 5 ms left and a 25 ms gap,
  // the first answer stands.
  if (std::chrono::steady_clock::now() + kRetryGap >= deadline) return std::nullopt;
  std::this_thread::sleep_for(kRetryGap);
  return FCapture.AtPoint(pid, x, y, deadline);
}

std::optional<TCapturedText> TFocusSettledCapture::Focused(int32_t pid, TDeadline deadline) {
  using std::chrono::milliseconds;
  using Clock = std::chrono::steady_clock;
  const auto left = [&] { return std::chrono::duration_cast<milliseconds>(deadline - Clock::now()); };
  // A deadline already passed skips the wait, so such a call asks exactly once.
  if (left() > milliseconds(0)) {
    // Still held modifiers are harmless here: nothing is typed, only read.
    FKeys.WaitForModifierRelease(kModShift | kModCtrl | kModAlt | kModSuper, std::min(kReleaseWait, left()));
  }
  const Clock::time_point settled = std::min(Clock::now() + kSettle, deadline);
  for (;;) {
    if (std::optional<TCapturedText> text = FCapture.Focused(pid, deadline)) return text;
    // Stops once the next gap would reach settled; with no time spent asking, that is at most 8
    // asks in 200 ms.
    if (Clock::now() + kRetryGap >= settled) return std::nullopt;
    std::this_thread::sleep_for(kRetryGap);
  }
}

}  // namespace lexivo
