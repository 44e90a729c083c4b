// What the X11 tests share: a connection of the test's own (another client than the code
// under test), windows it maps and whose clicks it records, a small selection owner, the
// X server's time, and running xdotool.
#ifndef LEXIVO_PLATFORM_LINUX_X11_TESTS_X11_TEST_SUPPORT_H_
#define LEXIVO_PLATFORM_LINUX_X11_TESTS_X11_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/xcb_connection.h"
#include "platform/selections.h"

namespace lexivo::x11_testing {

// The do/while(0) makes the macro one statement, safe after an unbraced if; GTEST_SKIP returns
// from the function it expands in, so the macro must sit in the test body itself, not in a helper
// it calls.
#define LEXIVO_NEED_DISPLAY()                                                                          \
  do {                                                                                                 \
    if (!::lexivo::x11_testing::HaveDisplay())                                                         \
      GTEST_SKIP() << "no X display: these tests run on a desktop of their own, scripts/with_desktop.sh"; \
  } while (0)

// The display check runs first, so a test without X skips with the display message instead of this
// one.
#define LEXIVO_NEED_WINDOW_MANAGER()                                                              \
  do {                                                                                            \
    LEXIVO_NEED_DISPLAY();                                                                        \
    if (!::lexivo::x11_testing::HaveWindowManager())                                              \
      GTEST_SKIP() << "no window manager on the display: run under scripts/with_desktop.sh";     \
  } while (0)

// Opens a whole connection only to drop it at once; a null result from Open counts as no display.
inline bool HaveDisplay() { return TXcbConnection::Open() != nullptr; }

// A window manager following EWMH puts a window of its own in _NET_SUPPORTING_WM_CHECK on the
// root; an empty list or a zero first entry counts as none running.
inline bool HaveWindowManager() {
  auto conn = TXcbConnection::Open();
  if (!conn) return false;
  auto check = conn->WindowListProperty(conn->Root(), "_NET_SUPPORTING_WM_CHECK");
  return !check.empty() && check[0] != 0;
}

// Runs a shell command (xdotool ...); true when it exits 0.
inline bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

// Polls `done` until it holds or `timeout` passes.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
  // `done` is checked before the deadline, so a condition already true returns true even with a
  // zero timeout; with nothing true, `done` runs on this thread about every 5 ms until the time
  // passes.
  auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A client of the test's own with top-level windows that record the buttons pressed on
// them.
class TTestClient {
 public:
  // Every method dereferences conn_ without a check, so a client is only usable where HaveDisplay
  // holds.
  TTestClient() : conn_(TXcbConnection::Open()) {}

  TXcbConnection& Conn() { return *conn_; }

  // Maps a window at (x, y) with the size, class and title given, at that place (a user's
  // placement, which the window manager keeps), and waits until the window manager manages
  // it (WM_STATE).
  xcb_window_t Map(int x, int y, int width, int height, const std::string& instance, const std::string& klass,
                   const std::string& title) {
    xcb_connection_t* c = conn_->Get();
    xcb_window_t w = xcb_generate_id(c);
    // Values follow the mask's bit order, background pixel before event mask as the protocol
    // demands; button presses feed Presses and property changes feed ServerTime.
    uint32_t values[] = {0xffffff, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, conn_->Root(), static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // WM_CLASS holds two NUL-terminated strings, instance then class; the '\0' characters stay in
    // the std::string and its size counts them, so "a" and "B" give 4 bytes.
    std::string wm_class = instance + '\0' + klass + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(wm_class.size()), wm_class.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, conn_->Atom("_NET_WM_NAME"), conn_->Atom("UTF8_STRING"), 8,
                        static_cast<uint32_t>(title.size()), title.data());
    // WM_NORMAL_HINTS: user-specified position and size.
    uint32_t hints[18] = {1 | 2, static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                          static_cast<uint32_t>(height)};
    // WM_SIZE_HINTS is 18 32-bit fields; flags 1|2 are ICCCM's USPosition and USSize, followed by
    // x, y, width and height, the other 13 fields left zero.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, w);
    xcb_flush(c);
    // The WaitFor result is ignored: after the default 3 s without the window being managed, it is
    // still recorded and returned.
    WaitFor([&] { return conn_->IsClient(w); });
    windows_.push_back(w);
    return w;
  }

  // The window's client area on the screen.
  TScreenPoint Origin(xcb_window_t w) {
    // Translating w's (0,0) to the root gives the client area's top-left in screen coordinates,
    // inside any frame the window manager adds; a failed reply gives a default TScreenPoint.
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(conn_->Get(), xcb_translate_coordinates(conn_->Get(), w, conn_->Root(), 0, 0),
                                        nullptr),
        &std::free);
    return reply ? TScreenPoint{reply->dst_x, reply->dst_y} : TScreenPoint{};
  }

  // The buttons pressed on the client's windows since the last call.
  std::vector<uint8_t> Presses() {
    std::vector<uint8_t> presses;
    // Drains only events already queued, never waiting; every other event type is freed and lost
    // here. The 0x7f mask clears the bit marking SendEvent events, so sent presses count too, and
    // detail is the button number.
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn_->Get())) {
      if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
        presses.push_back(reinterpret_cast<xcb_button_press_event_t*>(event)->detail);
      std::free(event);
    }
    return presses;
  }

  // The X server's time now (a property change on one of the client's windows).
  uint32_t ServerTime() {
    // Without windows, a small clock window is mapped first and becomes windows_[0], so later
    // calls reuse it.
    xcb_window_t w = windows_.empty() ? Map(0, 0, 10, 10, "clock", "Clock", "clock") : windows_[0];
    // The server brings its clock forward for a selection change, not for a property's.
    xcb_set_selection_owner(conn_->Get(), w, conn_->Atom("LEXIVO_TEST_CLOCK"), XCB_CURRENT_TIME);
    // Appending zero bytes leaves the property as it was but still makes the server send a
    // PropertyNotify that carries its time.
    xcb_change_property(conn_->Get(), XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(conn_->Get());
    // Blocks until that notify arrives; events read meanwhile, button presses included, are freed
    // and no longer reach Presses. A null event ends the loop and yields 0.
    while (xcb_generic_event_t* event = xcb_wait_for_event(conn_->Get())) {
      uint32_t time = 0;
      const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->window == w &&
          notify->atom == XCB_ATOM_WM_ICON_NAME)
        time = notify->time;
      std::free(event);
      if (time != 0) return time;
    }
    return 0;
  }

  // No reply is read here, so the change is not confirmed; Owner reads it back.
  void SetOwner(const std::string& selection, xcb_window_t owner) {
    xcb_set_selection_owner(conn_->Get(), owner, conn_->Atom(selection), XCB_CURRENT_TIME);
    xcb_flush(conn_->Get());
  }
  // A failed reply gives 0, the same value as no owner.
  xcb_window_t Owner(const std::string& selection) {
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(conn_->Get(), xcb_get_selection_owner(conn_->Get(), conn_->Atom(selection)),
                                      nullptr),
        &std::free);
    return reply ? reply->owner : 0;
  }

 private:
  std::unique_ptr<TXcbConnection> conn_;
  std::vector<xcb_window_t> windows_;
};

// A program that owns a selection and answers TARGETS and each of its items, in one
// piece, until another program takes the selection.
class TTestOwner {
 public:
  // The atom vectors run parallel to items_, index by index, which Answer relies on.
  TTestOwner(const std::string& selection, std::vector<TClipboardItem> items)
      : conn_(TXcbConnection::Open()), items_(std::move(items)) {
    xcb_connection_t* c = conn_->Get();
    selection_ = conn_->Atom(selection);
    targets_ = conn_->Atom("TARGETS");
    for (const TClipboardItem& item : items_) {
      item_targets_.push_back(conn_->Atom(item.Target));
      item_types_.push_back(conn_->Atom(item.Type));
    }
    window_ = xcb_generate_id(c);
    // A 1x1 InputOnly window, never mapped, exists only to be named as the owner; depth 0 is what
    // InputOnly requires.
    xcb_create_window(c, 0, window_, conn_->Root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    xcb_set_selection_owner(c, window_, selection_, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Reading the owner back waits for the server, so ownership is in effect before the serving
    // thread starts; EXPECT_TRUE only records a failure and the owner is built anyway.
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr), &std::free);
    EXPECT_TRUE(owner && owner->owner == window_);
    // The thread starts last, after every member it reads is set; stop_ and lost_ are atomic
    // because both threads touch them.
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve sees stop_ within one 20 ms poll; the join must come before the members go, since the
  // thread uses conn_.
  ~TTestOwner() {
    stop_ = true;
    thread_.join();
  }

  xcb_window_t Window() const { return window_; }
  bool Lost() const { return lost_; }

 private:
  // The 20 ms poll timeout lets stop_ be checked even when no event comes; xcb_poll_for_event then
  // takes whatever arrived.
  void Serve() {
    xcb_connection_t* c = conn_->Get();
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!stop_) {
      poll(&fd, 1, 20);
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        uint8_t type = event->response_type & 0x7f;
        // lost_ only records the loss; requests that still arrive afterwards are answered as
        // before.
        if (type == XCB_SELECTION_CLEAR) lost_ = true;
        if (type == XCB_SELECTION_REQUEST) Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
        std::free(event);
      }
    }
  }

  // property stays None when the target matches neither TARGETS nor any item, which tells the
  // requestor the conversion is refused.
  void Answer(const xcb_selection_request_event_t& request) {
    xcb_connection_t* c = conn_->Get();
    xcb_atom_t property = XCB_ATOM_NONE;
    // The TARGETS list names TARGETS itself first, then each item's target in order.
    if (request.target == targets_) {
      std::vector<xcb_atom_t> atoms = {targets_};
      atoms.insert(atoms.end(), item_targets_.begin(), item_targets_.end());
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32,
                          static_cast<uint32_t>(atoms.size()), atoms.data());
      property = request.property;
    }
    // When two items share a target, both writes replace the property and the later item's data is
    // what remains; each item goes in one change with no incremental transfer.
    for (size_t i = 0; i < items_.size(); ++i) {
      if (item_targets_[i] != request.target) continue;
      const TClipboardItem& item = items_[i];
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, request.requestor, request.property, item_types_[i], item.Format,
                          static_cast<uint32_t>(item.Data.size() / (item.Format / 8)), item.Data.data());
      property = request.property;
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // Destination is the requestor window with no propagation and an empty event mask, which
    // delivers the event to the client that made the window; the struct is the 32 bytes SendEvent
    // carries.
    xcb_send_event(c, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
    xcb_flush(c);
  }

  std::unique_ptr<TXcbConnection> conn_;
  std::vector<TClipboardItem> items_;
  std::vector<xcb_atom_t> item_targets_, item_types_;
  xcb_atom_t selection_ = 0, targets_ = 0;
  xcb_window_t window_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> lost_ = false;
  std::thread thread_;
};

}  // namespace lexivo::x11_testing

#endif  // LEXIVO_PLATFORM_LINUX_X11_TESTS_X11_TEST_SUPPORT_H_
