/*
 * Turns hot keys and mouse triggers into passive grabs on the root window, and grabbed presses
 * into handler calls. The constructor opens its own connection, sets up XKB, loads the keymap and
 * subscribes to keyboard-map events. A hot key is resolved to every keycode whose first level
 * types its keysym, and each keycode is grabbed under all four lock combinations; a grab counts
 * only when every request succeeds. ProcessEvents drains the queue through HandleEvent, which
 * matches presses against keys_ and buttons_, drops auto-repeat through down_, and grabs the keys
 * again after a map change. Under Wayland, or when XKB cannot be set up, conn_ stays null and
 * every grab answers Unsupported.
 */
#include "platform/linux/xcb_desktop_triggers.h"

// xkb.h names a member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>

namespace lexivo {
namespace {

// The lock keys a trigger ignores: Caps Lock and Num Lock (Mod2 on every common map).
constexpr uint16_t kLockVariants[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// The modifiers a trigger compares. An event's state is masked with this before matching, so Lock,
// Mod2 and button bits never stop a press from matching its grab.
constexpr uint16_t kTriggerMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Maps the platform modifier bits to X core masks, Alt to Mod1 and Super to Mod4; for example
// kModCtrl|kModAlt gives CONTROL|MOD_MASK_1. Any other bits are dropped.
uint16_t XModifiers(uint32_t modifiers) {
  uint16_t mask = 0;
  if (modifiers & kModShift) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & kModCtrl) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & kModAlt) mask |= XCB_MOD_MASK_1;
  if (modifiers & kModSuper) mask |= XCB_MOD_MASK_4;
  return mask;
}

// True when WAYLAND_DISPLAY is set and non-empty, or XDG_SESSION_TYPE is exactly "wayland". The
// constructor then opens no connection at all.
bool WaylandSession() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* session = std::getenv("XDG_SESSION_TYPE");
  return (wayland != nullptr && *wayland != '\0') || (session != nullptr && std::string_view(session) == "wayland");
}

// Blocks for the reply to a checked request and frees any error. Only the pointer is compared
// after the free, never read, so the result is true exactly when the server reported no error.
bool Check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(c, cookie);
  std::free(error);
  return error == nullptr;
}

}  // namespace

// Each early return leaves conn_ null, so Usable() is false. When XKB setup fails, context_ also
// stays null and ReloadKeymap does nothing.
TXcbDesktopTriggers::TXcbDesktopTriggers() {
  if (WaylandSession()) return;
  conn_ = TXcbConnection::Open();
  if (!conn_) return;
  xcb_connection_t* c = conn_->Get();
  // Besides checking the XKB version, this stores XKB's first event number in xkb_event_base_,
  // which is how HandleEvent recognises XKB notifications.
  if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                   XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkb_event_base_,
                                   nullptr)) {
    conn_.reset();
    return;
  }
  // Keymaps are always compiled from the core keyboard device found here.
  device_id_ = xkb_x11_get_core_keyboard_device_id(c);
  context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  ReloadKeymap();
  // A held key repeats as presses without releases between them, so that a repeat can be
  // told from a new press.
  std::free(xcb_xkb_per_client_flags_reply(
      c,
      xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                               XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
      nullptr));
  // A new keyboard, or a change to key types, keysyms or the modifier map, triggers an XKB event,
  // and HandleEvent reloads the keymap and regrabs on it.
  uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  uint16_t parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
  xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
  // Sends the selection and the auto-repeat request before the owner first polls Fd().
  xcb_flush(c);
}

// Only the xkb objects are released here; the connection is a unique_ptr member and is closed
// after this body.
TXcbDesktopTriggers::~TXcbDesktopTriggers() {
  if (keymap_) xkb_keymap_unref(keymap_);
  if (context_) xkb_context_unref(context_);
}

// -1 without a connection; when it is readable, the owner calls ProcessEvents.
int TXcbDesktopTriggers::Fd() const { return conn_ ? xcb_get_file_descriptor(conn_->Get()) : -1; }

// A failed compile keeps the previous keymap, so KeycodesOf keeps answering from the last good
// map.
void TXcbDesktopTriggers::ReloadKeymap() {
  if (!context_) return;
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, conn_->Get(), device_id_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap) return;
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
}

// Scans every keycode's level-0 keysyms in layout 0, comparing lower-case forms, so keysym 'A'
// finds the key whose first level is 'a'. Keycodes above 255 are skipped because a core grab takes
// an 8-bit keycode. The break stops each keycode from being added twice.
std::vector<xcb_keycode_t> TXcbDesktopTriggers::KeycodesOf(uint32_t keysym) {
  std::vector<xcb_keycode_t> result;
  if (!keymap_) return result;
  xkb_keysym_t wanted = xkb_keysym_to_lower(keysym);
  for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
    const xkb_keysym_t* syms = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap_, code, 0, 0, &syms);
    for (int i = 0; i < count; ++i) {
      if (xkb_keysym_to_lower(syms[i]) == wanted && code <= 255) {
        result.push_back(static_cast<xcb_keycode_t>(code));
        break;
      }
    }
  }
  return result;
}

// Sends every request before checking any reply. For example, two keycodes give eight grab
// requests, one per lock variant.
bool TXcbDesktopTriggers::GrabKeycodes(const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers) {
  xcb_connection_t* c = conn_->Get();
  std::vector<xcb_void_cookie_t> cookies;
  for (xcb_keycode_t code : keycodes)
    for (uint16_t lock : kLockVariants)
      cookies.push_back(xcb_grab_key_checked(c, 1, conn_->Root(), modifiers | lock, code, XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC));
  bool all = true;
  // Check comes before && so that every cookie is checked and its error freed, even after a
  // failure.
  for (xcb_void_cookie_t cookie : cookies) all = Check(c, cookie) && all;
  // Half a grab (another program holds one of the variants) is no grab.
  if (!all) UngrabKeycodes(keycodes, modifiers);
  return all;
}

// Removes all four lock variants of each keycode, then waits for the server to confirm.
void TXcbDesktopTriggers::UngrabKeycodes(const std::vector<xcb_keycode_t>& keycodes, uint16_t modifiers) {
  for (xcb_keycode_t code : keycodes)
    for (uint16_t lock : kLockVariants) xcb_ungrab_key(conn_->Get(), code, conn_->Root(), modifiers | lock);
  Sync();
}

void TXcbDesktopTriggers::Sync() {
  // A round trip: once it returns the server has released the grabs, and another program
  // may take them.
  std::free(xcb_get_input_focus_reply(conn_->Get(), xcb_get_input_focus(conn_->Get()), nullptr));
}

// A key that is already grabbed answers Grabbed without a second request. An empty keycode list,
// meaning no key types the keysym, answers Taken.
TGrabResult TXcbDesktopTriggers::GrabHotKey(const THotKey& key) {
  if (!Usable()) return TGrabResult::Unsupported;
  for (const TKeyGrab& grab : keys_)
    if (grab.Key == key) return TGrabResult::Grabbed;
  std::vector<xcb_keycode_t> keycodes = KeycodesOf(key.Keysym);
  if (keycodes.empty() || !GrabKeycodes(keycodes, XModifiers(key.Modifiers))) return TGrabResult::Taken;
  keys_.push_back({key, std::move(keycodes)});
  return TGrabResult::Grabbed;
}

// With a broken connection only the local record is dropped. Erasing the keycodes from down_ stops
// a later press of those keys being taken for a repeat.
void TXcbDesktopTriggers::UngrabHotKey(const THotKey& key) {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const TKeyGrab& grab) { return grab.Key == key; });
  if (it == keys_.end()) return;
  if (Usable()) UngrabKeycodes(it->Keycodes, XModifiers(key.Modifiers));
  for (xcb_keycode_t code : it->Keycodes) down_.erase(code);
  keys_.erase(it);
}

// Button 0 is refused as Taken, because a grab would read it as any button. A trigger already in
// buttons_ answers Grabbed without a new request.
TGrabResult TXcbDesktopTriggers::GrabMouseTrigger(const TMouseTrigger& trigger) {
  if (!Usable()) return TGrabResult::Unsupported;
  if (std::find(buttons_.begin(), buttons_.end(), trigger) != buttons_.end()) return TGrabResult::Grabbed;
  if (trigger.Button == 0) return TGrabResult::Taken;
  xcb_connection_t* c = conn_->Get();
  uint16_t modifiers = XModifiers(trigger.Modifiers);
  std::vector<xcb_void_cookie_t> cookies;
  // Asynchronous and not passed on: the press and its release come here only.
  for (uint16_t lock : kLockVariants)
    cookies.push_back(xcb_grab_button_checked(c, 0, conn_->Root(),
                                              XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                              trigger.Button, modifiers | lock));
  bool all = true;
  for (xcb_void_cookie_t cookie : cookies) all = Check(c, cookie) && all;
  // Releases all four variants, including ones that failed, and only flushes, with no round trip.
  if (!all) {
    for (uint16_t lock : kLockVariants) xcb_ungrab_button(c, trigger.Button, conn_->Root(), modifiers | lock);
    xcb_flush(c);
    return TGrabResult::Taken;
  }
  buttons_.push_back(trigger);
  return TGrabResult::Grabbed;
}

// The trigger leaves buttons_ even when the connection is unusable, and only the server-side
// ungrab is skipped.
void TXcbDesktopTriggers::UngrabMouseTrigger(const TMouseTrigger& trigger) {
  auto it = std::find(buttons_.begin(), buttons_.end(), trigger);
  if (it == buttons_.end()) return;
  buttons_.erase(it);
  if (!Usable()) return;
  for (uint16_t lock : kLockVariants)
    xcb_ungrab_button(conn_->Get(), trigger.Button, conn_->Root(), XModifiers(trigger.Modifiers) | lock);
  Sync();
}

// Non-blocking: handles each queued event in turn and frees it, then returns when the queue is
// empty.
void TXcbDesktopTriggers::ProcessEvents() {
  if (!conn_) return;
  while (xcb_generic_event_t* event = xcb_poll_for_event(conn_->Get())) {
    HandleEvent(event);
    std::free(event);
  }
}

void TXcbDesktopTriggers::HandleEvent(const xcb_generic_event_t* event) {
  // Masking with 0x7f clears the bit that marks events sent through SendEvent, so those are
  // handled like server events.
  uint8_t type = event->response_type & 0x7f;
  if (type == XCB_KEY_PRESS) {
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // A press of a key already down is auto-repeat.
    if (!down_.insert(press->detail).second) return;
    uint16_t state = press->state & kTriggerMask;
    // The first grab whose modifiers and keycodes both match wins, and a press makes at most one
    // handler call.
    for (const TKeyGrab& grab : keys_) {
      if (XModifiers(grab.Key.Modifiers) != state ||
          std::find(grab.Keycodes.begin(), grab.Keycodes.end(), press->detail) == grab.Keycodes.end())
        continue;
      TTriggerEvent trigger;
      trigger.Kind = TTriggerKind::HotKey;
      trigger.HotKey = grab.Key;
      trigger.Point = {press->root_x, press->root_y};
      trigger.Timestamp = press->time;
      // A key press carries no target window, so the window is the active client at the time of
      // handling.
      trigger.Window = conn_->ActiveClient();
      if (handler_) handler_(trigger);
      return;
    }
  } else if (type == XCB_KEY_RELEASE) {
    // Any release clears its keycode, grabbed or not, so the next press counts as new.
    down_.erase(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
  } else if (type == XCB_BUTTON_PRESS) {
    const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
    uint16_t state = press->state & kTriggerMask;
    for (const TMouseTrigger& trigger : buttons_) {
      if (trigger.Button != press->detail || XModifiers(trigger.Modifiers) != state) continue;
      TTriggerEvent out;
      out.Kind = TTriggerKind::Mouse;
      out.Mouse = trigger;
      out.Point = {press->root_x, press->root_y};
      out.Timestamp = press->time;
      // Unlike a key, a click names the client window under its root point.
      out.Window = conn_->ClientAt(out.Point);
      if (handler_) handler_(out);
      return;
    }
  } else if (type == XCB_MAPPING_NOTIFY || (xkb_event_base_ != 0 && type == xkb_event_base_)) {
    // A new keyboard or layout: the keysyms may sit on other keycodes now.
    ReloadKeymap();
    // Keys whose keycode list is unchanged keep their grabs. A failed regrab leaves Keycodes
    // empty: the key stays in keys_, matches no press, and is grabbed again at a later map change,
    // because the new list then differs from the empty one.
    for (TKeyGrab& grab : keys_) {
      uint16_t modifiers = XModifiers(grab.Key.Modifiers);
      std::vector<xcb_keycode_t> keycodes = KeycodesOf(grab.Key.Keysym);
      if (keycodes == grab.Keycodes) continue;
      UngrabKeycodes(grab.Keycodes, modifiers);
      if (GrabKeycodes(keycodes, modifiers)) {
        grab.Keycodes = std::move(keycodes);
      } else {
        grab.Keycodes.clear();
      }
    }
    // Keycodes may now stand for other keys, so held-key records from before the change are
    // dropped.
    down_.clear();
  }
}

}  // namespace lexivo
