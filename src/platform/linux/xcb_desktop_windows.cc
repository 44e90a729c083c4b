/*
 * Answers questions about the desktop's windows over its own TXcbConnection; each query first
 * checks that the connection is usable, and answers none, 0 or false otherwise. Describe reads the
 * class, the title (_NET_WM_NAME in UTF-8, else WM_NAME converted from Latin-1) and the process,
 * taken from the server's client record and otherwise from a _NET_WM_PID claim checked against
 * this host's name. FindTopAppWindow walks clients from the top of the stack, skipping this
 * process's windows, special window types and hidden ones. Activate asks the window manager
 * through _NET_ACTIVE_WINDOW, or raises and focuses the window itself, and WaitForActive polls
 * until it is active.
 */
#include "platform/linux/xcb_desktop_windows.h"

#include <unistd.h>

#include <cstring>
#include <thread>

#include "util/text.h"

namespace lexivo {
namespace {

// WM_CLASS holds two NUL-terminated strings: the instance, then the class.
void SplitClass(const std::string& data, std::string& instance, std::string& klass) {
  // For example "xterm\0XTerm\0" gives instance "xterm" and class "XTerm". Data without a NUL
  // becomes the instance and leaves klass untouched, and a missing second NUL gives the rest of
  // the data as the class.
  size_t end = data.find('\0');
  instance = data.substr(0, end);
  if (end == std::string::npos) return;
  size_t start = end + 1;
  size_t stop = data.find('\0', start);
  klass = data.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

}  // namespace

TXcbDesktopWindows::TXcbDesktopWindows() : conn_(TXcbConnection::Open()) {}
TXcbDesktopWindows::~TXcbDesktopWindows() = default;

std::optional<TScreenPoint> TXcbDesktopWindows::PointerPosition() {
  if (!Usable()) return std::nullopt;
  return conn_->Pointer();
}

uintptr_t TXcbDesktopWindows::WindowAt(TScreenPoint point) {
  if (!Usable()) return 0;
  return conn_->ClientAt(point);
}

uintptr_t TXcbDesktopWindows::ActiveWindow() {
  if (!Usable()) return 0;
  return conn_->ActiveClient();
}

std::optional<TDesktopWindow> TXcbDesktopWindows::Describe(uintptr_t id) {
  // X window ids are 32-bit, so larger ids are rejected before the narrowing cast.
  if (!Usable() || id == 0 || id > UINT32_MAX) return std::nullopt;
  auto window = static_cast<xcb_window_t>(id);
  // A window that has vanished answers none rather than an empty description.
  if (!conn_->Exists(window)) return std::nullopt;
  TDesktopWindow result;
  result.Id = id;
  // Each text property is read up to 4096 bytes, which bounds title and class length.
  if (auto wm_class = conn_->Property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 4096))
    SplitClass(wm_class->Data, result.Instance, result.Class);
  if (auto title = conn_->Property(window, conn_->Atom("_NET_WM_NAME"), conn_->Atom("UTF8_STRING"), 4096)) {
    result.Title = title->Data;
  } else if (auto name = conn_->Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 4096)) {
    result.Title = Latin1ToUtf8(name->Data);
  }
  // The server knows which local process made the window; a _NET_WM_PID that says
  // otherwise is not believed, and one from a remote client means nothing here.
  result.Pid = conn_->ClientPid(window);
  if (result.Pid == 0) result.Pid = ClaimedPid(window);
  return result;
}

// Any missing piece gives 0: no _NET_WM_PID, a zero pid or one beyond int32, no WM_CLIENT_MACHINE,
// or gethostname failing. The machine name is compared up to its first NUL.
int32_t TXcbDesktopWindows::ClaimedPid(xcb_window_t window) {
  // Only where the server cannot tell: the window's own claim, if it comes from this
  // machine.
  auto pid = conn_->CardinalProperty(window, "_NET_WM_PID");
  auto machine = conn_->Property(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 256);
  // The buffer is zeroed and gethostname is given one byte less, so host stays NUL-terminated even
  // when the name is cut.
  char host[256] = {};
  if (!pid || *pid == 0 || *pid > INT32_MAX || !machine || gethostname(host, sizeof host - 1) != 0) return 0;
  std::string claimed = machine->Data.substr(0, machine->Data.find('\0'));
  return claimed == host ? static_cast<int32_t>(*pid) : 0;
}

// Rejects windows of this process, windows whose first _NET_WM_WINDOW_TYPE is neither NORMAL nor
// DIALOG, and windows whose state lists HIDDEN. A window without a type property, or with one that
// is not format 32, passes.
bool TXcbDesktopWindows::IsAppWindow(xcb_window_t window) {
  int32_t pid = conn_->ClientPid(window);
  if (pid == 0) pid = ClaimedPid(window);
  if (pid == getpid()) return false;
  if (auto type = conn_->Property(window, conn_->Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 64)) {
    if (type->Format == 32 && type->Data.size() >= 4) {
      xcb_atom_t first;
      std::memcpy(&first, type->Data.data(), 4);
      if (first != conn_->Atom("_NET_WM_WINDOW_TYPE_NORMAL") && first != conn_->Atom("_NET_WM_WINDOW_TYPE_DIALOG"))
        return false;
    }
  }
  if (auto state = conn_->Property(window, conn_->Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 256)) {
    xcb_atom_t hidden = conn_->Atom("_NET_WM_STATE_HIDDEN");
    // Steps over whole 32-bit atoms; a trailing partial atom is ignored.
    for (size_t i = 0; i + 4 <= state->Data.size(); i += 4) {
      xcb_atom_t atom;
      std::memcpy(&atom, state->Data.data() + i, 4);
      if (atom == hidden) return false;
    }
  }
  return true;
}

// _NET_CLIENT_LIST_STACKING runs bottom to top, and so does the query-tree fallback, so walking it
// in reverse finds the topmost qualifying window first.
uintptr_t TXcbDesktopWindows::FindTopAppWindow() {
  if (!Usable()) return 0;
  std::vector<uint32_t> stacking = conn_->WindowListProperty(conn_->Root(), "_NET_CLIENT_LIST_STACKING");
  if (stacking.empty()) {
    // No window manager list: the root's children, bottom to top, each to its client.
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(conn_->Get(), xcb_query_tree(conn_->Get(), conn_->Root()), nullptr), &std::free);
    if (!tree) return 0;
    xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
          xcb_get_window_attributes_reply(conn_->Get(), xcb_get_window_attributes(conn_->Get(), children[i]), nullptr),
          &std::free);
      // Unmapped and override-redirect children, such as menus and tooltips, are skipped before
      // their client is looked up.
      if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->override_redirect) continue;
      if (xcb_window_t client = conn_->ClientOf(children[i])) stacking.push_back(client);
    }
  }
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
    if (IsAppWindow(*it)) return *it;
  return 0;
}

// The title is not compared, so a renamed window still counts, while a reused id now held by
// another process or class does not.
bool TXcbDesktopWindows::StillExists(const TDesktopWindow& window) {
  auto now = Describe(window.Id);
  return now && now->Pid == window.Pid && now->Instance == window.Instance && now->Class == window.Class;
}

bool TXcbDesktopWindows::Activate(uintptr_t id, uint32_t timestamp) {
  if (!Usable() || id == 0 || id > UINT32_MAX) return false;
  auto window = static_cast<xcb_window_t>(id);
  if (!conn_->Exists(window)) return false;
  xcb_connection_t* c = conn_->Get();
  // A non-empty _NET_SUPPORTING_WM_CHECK is taken to mean a window manager is running.
  std::vector<uint32_t> check = conn_->WindowListProperty(conn_->Root(), "_NET_SUPPORTING_WM_CHECK");
  if (!check.empty() && check[0] != XCB_WINDOW_NONE) {
    // Source 2: a pager-like request on the user's behalf, dated by the user's action so
    // that focus-stealing prevention lets it through.
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = conn_->Atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = timestamp;
    // The third word is the currently active client, or 0 when there is none.
    event.data.data32[2] = static_cast<uint32_t>(conn_->ActiveClient());
    // Sent to the root with the substructure masks, so that the window manager, which selects
    // redirect there, receives it.
    xcb_send_event(c, 0, conn_->Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  } else {
    // No window manager: raise the window and give it the focus ourselves.
    uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // If the window is later unmapped, focus reverts to its parent.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, timestamp);
  }
  // True only means the requests were written to the server; whether the window became active is
  // for WaitForActive to find out.
  return xcb_flush(c) > 0;
}

// Checks before looking at the deadline, so a window that is already active answers true even when
// the deadline has passed. Otherwise it polls every 5 ms.
bool TXcbDesktopWindows::WaitForActive(uintptr_t window, TDeadline deadline) {
  if (!Usable() || window == 0) return false;
  for (;;) {
    if (ActiveWindow() == window) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace lexivo
