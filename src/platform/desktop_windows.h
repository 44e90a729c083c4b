// TDesktopWindows: the top-level windows of other programs, as a lookup needs them: the
// pointer's position, the window under a point, the active window, who owns a window
// (process id and class), whether it is still the same window, and bringing it back to
// the front before keys are sent to it.
//
// Synchronous and thread-safe: the capture runs these on its worker thread. Each call that
// waits has a deadline; none throws. Without an X display every query answers "none".
// The X11 implementation is platform/linux/xcb_desktop_windows.h, the fake
// platform/testing/fake_desktop_windows.h.
#ifndef LEXIVO_PLATFORM_DESKTOP_WINDOWS_H_
#define LEXIVO_PLATFORM_DESKTOP_WINDOWS_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/desktop_types.h"

namespace lexivo {

// A top-level window of a program (on X11 the client window, the one the window manager
// frames, carrying WM_STATE).
struct TDesktopWindow {
  uintptr_t Id = 0;  // the X window id; 0 = none
  int32_t Pid = 0;   // the owning process, 0 when unknown (a remote or sandboxed client)
  // WM_CLASS in full: the instance ("xterm", "gnome-terminal-server") and the class
  // ("XTerm", "Gnome-terminal"). Empty when unset.
  std::string Instance;
  std::string Class;
  std::string Title;  // UTF-8, "" when unset
  bool operator==(const TDesktopWindow&) const = default;
};

class TDesktopWindows {
 public:
  virtual ~TDesktopWindows() = default;

  // The pointer's position on the screen; none without a display.
  virtual std::optional<TScreenPoint> PointerPosition() = 0;
  // The top-level window under the point (what the user sees there, stacking order
  // respected); 0 for the bare desktop or without a display.
  virtual uintptr_t WindowAt(TScreenPoint point) = 0;
  // The active window: the window manager's, else the one with the keyboard focus; 0 when
  // none.
  virtual uintptr_t ActiveWindow() = 0;
  // Who the window belongs to; none when it no longer exists. The pid is checked against
  // the X server's record of the client, so another client cannot claim a process.
  virtual std::optional<TDesktopWindow> Describe(uintptr_t window) = 0;
  // The topmost normal window of another program (not this process, no dock, panel or
  // desktop); 0 when none.
  virtual uintptr_t FindTopAppWindow() = 0;
  // True while the window exists with the same process and class: an id reused by another
  // program is not the same window.
  virtual bool StillExists(const TDesktopWindow& window) = 0;
  // Asks the window manager to activate the window, naming the user's action that caused
  // it (the X timestamp of the trigger, 0 = now). True when the request was sent; that the
  // window got the focus is WaitForActive's question.
  virtual bool Activate(uintptr_t window, uint32_t timestamp) = 0;
  // Waits until the window is the active window; false at the deadline.
  virtual bool WaitForActive(uintptr_t window, TDeadline deadline) = 0;
};

// True for terminal emulators, by WM_CLASS: text there is a shell's, so keys are never
// synthesised into them (a paste would run at the prompt).
inline bool IsTerminal(const TDesktopWindow& window) {
  static constexpr std::array<std::string_view, 17> kNames = {
      "konsole", "kitty",  "alacritty", "tilix", "guake",  "tilda",       "yakuake",
      "foot",    "footclient", "st",   "st-256color", "sakura", "kgx", "org.gnome.console",
      "ghostty", "com.mitchellh.ghostty", "com.raggesilver.blackbox"};
  for (std::string name : {window.Instance, window.Class}) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (name.empty()) continue;
    // xterm, uxterm, aterm, Eterm, gnome-terminal, xfce4-terminal, lxterminal, qterminal,
    // mate-terminal, terminator, terminology, wezterm, cool-retro-term; rxvt, urxvt.
    if (name.find("term") != std::string::npos || name.find("rxvt") != std::string::npos) return true;
    if (std::find(kNames.begin(), kNames.end(), name) != kNames.end()) return true;
  }
  return false;
}

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_DESKTOP_WINDOWS_H_
