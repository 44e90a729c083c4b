// TXcbDesktopWindows: the desktop's windows on X11 (platform/desktop_windows.h), over a
// connection of its own. The window under a point is the client window (the one with
// WM_STATE) shown there; the active window is the window manager's (_NET_ACTIVE_WINDOW),
// else the client with the input focus; a window's process comes from the X server's
// record of the client that made it, _NET_WM_PID being only a claim.
#ifndef LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_WINDOWS_H_
#define LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_WINDOWS_H_

#include <memory>

#include "platform/desktop_windows.h"
#include "platform/linux/xcb_connection.h"

namespace lexivo {

class TXcbDesktopWindows : public TDesktopWindows {
 public:
  // Connects to $DISPLAY; without one every query answers "none".
  TXcbDesktopWindows();
  ~TXcbDesktopWindows() override;

  bool Connected() const { return conn_ != nullptr; }

  std::optional<TScreenPoint> PointerPosition() override;
  uintptr_t WindowAt(TScreenPoint point) override;
  uintptr_t ActiveWindow() override;
  std::optional<TDesktopWindow> Describe(uintptr_t window) override;
  uintptr_t FindTopAppWindow() override;
  bool StillExists(const TDesktopWindow& window) override;
  bool Activate(uintptr_t window, uint32_t timestamp) override;
  bool WaitForActive(uintptr_t window, TDeadline deadline) override;

 private:
  bool Usable() const { return conn_ != nullptr && !conn_->Broken(); }
  bool IsAppWindow(xcb_window_t window);

  std::unique_ptr<TXcbConnection> conn_;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XCB_DESKTOP_WINDOWS_H_
