// TXcbConnection: one connection to the X server through xcb, with what the desktop
// services share: interned atoms, window properties, the process behind a window (from
// the X server's own record of the client), and the top-level client window under a point
// or with the focus.
//
// xcb, not Xlib: an X error here is a value to check, never a handler that ends the
// process (in a host program Xlib's handler would be the host's). Thread-safe, as xcb is.
#ifndef LEXIVO_PLATFORM_LINUX_XCB_CONNECTION_H_
#define LEXIVO_PLATFORM_LINUX_XCB_CONNECTION_H_

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_types.h"

namespace lexivo {

// A property's value as the server stores it.
struct TXcbProperty {
  xcb_atom_t Type = XCB_ATOM_NONE;
  uint8_t Format = 0;
  std::string Data;
};

class TXcbConnection {
 public:
  // Connects to $DISPLAY; none when there is no X server to reach.
  static std::unique_ptr<TXcbConnection> Open();
  ~TXcbConnection();
  TXcbConnection(const TXcbConnection&) = delete;
  TXcbConnection& operator=(const TXcbConnection&) = delete;

  xcb_connection_t* Get() const { return conn_; }
  xcb_window_t Root() const { return root_; }
  bool Broken() const { return xcb_connection_has_error(conn_) != 0; }

  // The atom of a name, interned once and cached; XCB_ATOM_NONE on failure.
  xcb_atom_t Atom(std::string_view name);
  std::string AtomName(xcb_atom_t atom);

  // A window's property (up to max_bytes); none when unset or the window is gone.
  std::optional<TXcbProperty> Property(xcb_window_t window, xcb_atom_t property,
                                       xcb_atom_t type = XCB_ATOM_ANY, uint32_t max_bytes = 1 << 20,
                                       bool remove = false);
  std::optional<uint32_t> CardinalProperty(xcb_window_t window, std::string_view name);
  std::vector<uint32_t> WindowListProperty(xcb_window_t window, std::string_view name);
  bool Exists(xcb_window_t window);

  // The process of the client that made `window` (any resource id of the client); 0 when
  // the server cannot tell (a remote client, a server without the resource extension).
  int32_t ClientPid(xcb_window_t window);

  // True when the window is a client window: it has WM_STATE.
  bool IsClient(xcb_window_t window);
  // The client window at, inside or above `window` (a frame's client, a child's top-level);
  // 0 when none.
  xcb_window_t ClientOf(xcb_window_t window);
  // The client window that shows at the point, stacking order respected; 0 for none.
  xcb_window_t ClientAt(TScreenPoint point);
  // The active client: the window manager's active window, else the input focus's client.
  xcb_window_t ActiveClient();
  std::optional<TScreenPoint> Pointer();

 private:
  TXcbConnection(xcb_connection_t* conn, xcb_window_t root) : conn_(conn), root_(root) {}
  xcb_window_t ClientBelow(xcb_window_t window, int depth, int& budget);

  xcb_connection_t* conn_;
  xcb_window_t root_;
  std::mutex atoms_mutex_;
  std::map<std::string, xcb_atom_t, std::less<>> atoms_;
  std::optional<bool> has_res_;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_XCB_CONNECTION_H_
