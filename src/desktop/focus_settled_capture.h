// TFocusSettledCapture: the capture of the focused object, made to wait until the program
// has its keyboard focus back. A hot key is a grab of the key: while it is held, the X
// server tells the program under it that its window lost the focus, and GTK then reports
// no focused object at all; the focus comes back with the key's release, and the
// program's accessible state follows a moment later. The same holds for a desktop's own
// shortcut running `lexivo lookup-selection`.
//
// So Focused first waits (at most kReleaseWait, never past the deadline) until no
// modifier is held, then asks, and asks again every kRetryGap for up to kSettle while no
// focused object answers. AtPoint does not wait (a mouse trigger's grab takes no focus),
// but asks once more after kRetryGap when nothing answered: a browser fills its
// accessible page lazily, and its first hit test after a load finds no text. Safe for
// concurrent use as the wrapped capture and key sender are.
#ifndef LEXIVO_DESKTOP_FOCUS_SETTLED_CAPTURE_H_
#define LEXIVO_DESKTOP_FOCUS_SETTLED_CAPTURE_H_

#include <chrono>

#include "platform/key_sender.h"
#include "platform/text_capture.h"

namespace lexivo {

class TFocusSettledCapture : public TTextCapture {
 public:
  static constexpr std::chrono::milliseconds kReleaseWait{1000};
  static constexpr std::chrono::milliseconds kSettle{200};
  static constexpr std::chrono::milliseconds kRetryGap{25};

  // Both outlive this object.
  TFocusSettledCapture(TTextCapture& capture, TKeySender& keys) : FCapture(capture), FKeys(keys) {}

  std::optional<TCapturedText> AtPoint(int32_t pid, int x, int y, TDeadline deadline) override;
  std::optional<TCapturedText> Focused(int32_t pid, TDeadline deadline) override;

 private:
  TTextCapture& FCapture;
  TKeySender& FKeys;
};

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_FOCUS_SETTLED_CAPTURE_H_
