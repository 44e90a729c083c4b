// TWordCapture: one capture of the word in another program, run synchronously on the
// capture's worker thread. It tries the methods in a fixed order and stops at the first
// that gives a word (or a selection, which the later methods would only find again):
//   1. the accessibility interface: the word at the point (mouse trigger), or the focused
//      object's selection, else its caret word (keyboard);
//   2. PRIMARY, but only when the source program owns it and it changed since the last
//      capture (an older selection, or another program's, is not what the user meant);
//   3. keyboard only: a copy through the clipboard. The user's clipboard is saved first
//      (no copy when it cannot be), the keys go out only once the user let go of the
//      modifiers and while the source is still the active window, never into a terminal,
//      and the clipboard is put back afterwards unless a third party took it meanwhile.
// Every platform call gets the capture's deadline, so a hung program ends the capture
// then, without a word. The accessibility step asks through TFocusSettledCapture: the
// keyboard's capture waits for the trigger's keys to be let go and the focus to settle,
// and a hit test that finds nothing is asked once more.
#ifndef LEXIVO_DESKTOP_WORD_CAPTURE_H_
#define LEXIVO_DESKTOP_WORD_CAPTURE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/focus_settled_capture.h"
#include "desktop/start_lookup_data.h"
#include "platform/desktop_types.h"
#include "platform/desktop_windows.h"
#include "platform/key_sender.h"
#include "platform/selections.h"
#include "platform/text_capture.h"

namespace lexivo {

// What the capture asks for.
struct TCaptureRequest {
  enum class TSourceKind : uint8_t {
    Given,      // Window (the trigger's window)
    Active,     // the active window at the time of the capture
    TopAppWindow,  // the topmost window of another program (a click on the tray)
  };
  bool Keyboard = true;  // keyboard capture (selection or caret), else the word at Point
  TSourceKind SourceKind = TSourceKind::Given;
  uintptr_t Window = 0;
  TScreenPoint Point;
  // The X time of the previous capture: PRIMARY counts only when it changed after this.
  uint32_t PrimarySince = 0;
  bool WebLookup = false;
  // The accessibility step is on (the tray's "direct program links"); off, the capture
  // uses the selections and the copy only.
  bool UseAccessibility = true;
  TDeadline Deadline;
};

struct TCaptureResult {
  TStartLookupData Data;
  // The source is one of this process's own windows: nothing was captured, and the
  // trigger is ignored.
  bool OwnWindow = false;
};

// The copy keys: Ctrl+C copies in the GTK, Qt and browser programs measured, where
// Ctrl+Insert is not sure to.
inline constexpr std::u16string_view kCopyKeys = u"^c";
// How long the copy waits for the source to be the active window before it sends keys.
inline constexpr std::chrono::milliseconds kActiveWait{500};
// How long the copy waits for the clipboard to change after the keys: with nothing
// selected most programs copy nothing, and the window should not wait for the deadline.
inline constexpr std::chrono::milliseconds kCopyWait{500};

class TWordCapture {
 public:
  TWordCapture(TDesktopWindows& windows, TSelections& selections, TTextCapture& capture, TKeySender& keys,
               int32_t own_pid)
      : windows_(windows), selections_(selections), capture_(capture, keys), keys_(keys), own_pid_(own_pid) {}

  TCaptureResult Run(const TCaptureRequest& request);

 private:
  bool FromAccessibility(const TCaptureRequest& request, const TDesktopWindow& source, TStartLookupData& data);
  bool FromPrimary(const TCaptureRequest& request, const TDesktopWindow& source, TStartLookupData& data);
  bool FromClipboardCopy(const TCaptureRequest& request, const TDesktopWindow& source, TStartLookupData& data);

  TDesktopWindows& windows_;
  TSelections& selections_;
  TFocusSettledCapture capture_;
  TKeySender& keys_;
  int32_t own_pid_;
};

// The accessible object as TStartLookupData keeps it: the bus name followed by the path
// (a path starts with "/", which no bus name holds). Empty for an empty reference.
std::string AccessibleRefText(const TAccessibleRef& ref);
TAccessibleRef ParseAccessibleRef(std::string_view text);

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_WORD_CAPTURE_H_
