#include "platform/linux/xtest_key_sender.h"

#include <xcb/xcb.h>
// xkb.h names a member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "platform/keysyms.h"

namespace lexivo {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

uint32_t ModifierOfKeysym(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R:
      return kModShift;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
      return kModCtrl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
      return kModAlt;
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R:
      return kModSuper;
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch:
      return kModAltGr;
    default:
      return 0;
  }
}

// How long a spare key code keeps the symbol it was given, so that the program receiving
// the key reads the mapping while it still holds.
constexpr std::chrono::milliseconds kSpareMappingHold{50};

}  // namespace

std::unique_ptr<TXTestKeySender> TXTestKeySender::Open() {
  xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
  if (conn == nullptr || xcb_connection_has_error(conn)) {
    if (conn != nullptr) xcb_disconnect(conn);
    return nullptr;
  }
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(conn, &xcb_test_id);
  uint8_t xkb_event = 0;
  int32_t device = -1;
  xkb_context* context = nullptr;
  if (xtest != nullptr && xtest->present &&
      xkb_x11_setup_xkb_extension(conn, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                  XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &xkb_event, nullptr) &&
      (device = xkb_x11_get_core_keyboard_device_id(conn)) >= 0 &&
      (context = xkb_context_new(XKB_CONTEXT_NO_FLAGS)) != nullptr) {
    // Told when the keymap changes, so that key codes are never stale.
    constexpr uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(conn, static_cast<xcb_xkb_device_spec_t>(device), kEvents, 0, kEvents, 0xFFFF, 0xFFFF,
                          nullptr);
    std::unique_ptr<TXTestKeySender> sender(new TXTestKeySender(conn, context, device, xkb_event));
    if (sender->Refresh()) return sender;
    return nullptr;
  }
  if (context != nullptr) xkb_context_unref(context);
  xcb_disconnect(conn);
  return nullptr;
}

TXTestKeySender::TXTestKeySender(xcb_connection_t* conn, xkb_context* context, int32_t device, uint8_t xkb_event)
    : conn_(conn), context_(context), device_(device), xkb_event_(xkb_event) {}

TXTestKeySender::~TXTestKeySender() {
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  xkb_context_unref(context_);
  xcb_disconnect(conn_);
}

bool TXTestKeySender::Refresh() {
  if (xcb_connection_has_error(conn_)) return false;
  while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
    if ((event->response_type & 0x7f) == xkb_event_) {
      const uint8_t xkb_type = reinterpret_cast<const uint8_t*>(event)[1];
      if (xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb_type == XCB_XKB_MAP_NOTIFY) keymap_dirty_ = true;
    }
    std::free(event);
  }
  bool rebuild = false;
  if (keymap_dirty_ || keymap_ == nullptr) {
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, conn_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return keymap_ != nullptr;  // keep the last one
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    keymap_dirty_ = false;
    rebuild = true;
  }
  auto state = Own(xcb_xkb_get_state_reply(
      conn_, xcb_xkb_get_state(conn_, static_cast<xcb_xkb_device_spec_t>(device_)), nullptr));
  const uint32_t group = state ? state->group : 0;
  if (rebuild || group != group_) BuildTables(group);
  return true;
}

void TXTestKeySender::BuildTables(uint32_t group) {
  group_ = group;
  by_keysym_.clear();
  by_char_.clear();
  modifier_of_key_.fill(0);
  spare_keycodes_.clear();
  const xkb_mod_index_t shift = xkb_keymap_mod_get_index(keymap_, XKB_MOD_NAME_SHIFT);
  // The third level's modifier: the real modifier ISO_Level3_Shift sets, Mod5 by custom.
  const xkb_mod_index_t level3 = xkb_keymap_mod_get_index(keymap_, "Mod5");
  const xkb_mod_mask_t shift_mask = shift == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << shift;
  const xkb_mod_mask_t level3_mask = level3 == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t{1} << level3;

  const xkb_keycode_t min = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(keymap_), 8);
  const xkb_keycode_t max = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), 255);
  for (xkb_keycode_t key = min; key <= max; ++key) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, key);
    if (layouts == 0) {
      spare_keycodes_.push_back(static_cast<uint8_t>(key));
      continue;
    }
    const xkb_layout_index_t layout = group % layouts;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap_, key, 0, 0, &syms) == 1) {
      modifier_of_key_[key] = ModifierOfKeysym(syms[0]);
    }
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, key, layout);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
      if (xkb_keymap_key_get_syms_by_level(keymap_, key, layout, level, &syms) != 1) continue;
      xkb_mod_mask_t masks[16];
      const size_t count = xkb_keymap_key_get_mods_for_level(keymap_, key, layout, level, masks, 16);
      // A level reached with Shift and the third-level shift only.
      std::optional<uint32_t> modifiers;
      for (size_t i = 0; i < count && !modifiers; ++i) {
        if ((masks[i] & ~(shift_mask | level3_mask)) != 0) continue;
        modifiers = ((masks[i] & shift_mask) ? uint32_t{kModShift} : 0u) |
                    ((masks[i] & level3_mask) ? uint32_t{kModAltGr} : 0u);
      }
      if (!modifiers) continue;
      const xkb_keysym_t sym = syms[0];
      const auto known = by_keysym_.find(sym);
      if (known == by_keysym_.end() || known->second.Level > level) {
        by_keysym_[sym] = {static_cast<uint8_t>(key), level, *modifiers};
      }
      const uint32_t c = xkb_keysym_to_utf32(sym);
      if (c >= 0x20 && c != 0x7f) {
        const auto typed = by_char_.find(c);
        if (typed == by_char_.end() || by_keysym_[typed->second].Level > by_keysym_[sym].Level) by_char_[c] = sym;
      }
    }
  }
}

std::array<uint8_t, 32> TXTestKeySender::KeysDown() {
  std::array<uint8_t, 32> keys{};
  if (auto reply = Own(xcb_query_keymap_reply(conn_, xcb_query_keymap(conn_), nullptr))) {
    std::copy(std::begin(reply->keys), std::end(reply->keys), keys.begin());
  }
  return keys;
}

uint32_t TXTestKeySender::ModifiersDown() {
  if (!Refresh()) return 0;
  const std::array<uint8_t, 32> keys = KeysDown();
  uint32_t held = 0;
  for (size_t key = 0; key < 256; ++key) {
    if (keys[key / 8] & (1u << (key % 8))) held |= modifier_of_key_[key];
  }
  return held;
}

uint32_t TXTestKeySender::WaitForModifierRelease(uint32_t mask, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const uint32_t held = ModifiersDown() & mask;
    if (held == 0 || std::chrono::steady_clock::now() >= end) return held;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool TXTestKeySender::ReleaseModifiers(uint32_t mask) {
  if (!Refresh()) return false;
  const std::array<uint8_t, 32> keys = KeysDown();
  for (size_t key = 8; key < 256; ++key) {
    if ((keys[key / 8] & (1u << (key % 8))) && (modifier_of_key_[key] & mask)) {
      xcb_test_fake_input(conn_, XCB_KEY_RELEASE, static_cast<uint8_t>(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
  }
  return Sync();
}

bool TXTestKeySender::Sync() {
  xcb_flush(conn_);
  auto reply = Own(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
  return reply != nullptr && !xcb_connection_has_error(conn_);
}

bool TXTestKeySender::Send(std::span<const TKeyEvent> events) {
  if (!Refresh()) return false;
  // Key codes first: keysyms the keymap lacks get spare key codes for the moment.
  std::vector<uint8_t> keycodes;
  std::vector<std::pair<uint8_t, xkb_keysym_t>> borrowed;
  for (const TKeyEvent& event : events) {
    if (const auto known = by_keysym_.find(event.Keysym); known != by_keysym_.end()) {
      keycodes.push_back(known->second.Keycode);
      continue;
    }
    uint8_t keycode = 0;
    for (const auto& [code, sym] : borrowed) {
      if (sym == event.Keysym) keycode = code;
    }
    if (keycode == 0) {
      if (borrowed.size() >= spare_keycodes_.size()) return false;
      keycode = spare_keycodes_[spare_keycodes_.size() - 1 - borrowed.size()];
      borrowed.emplace_back(keycode, event.Keysym);
    }
    keycodes.push_back(keycode);
  }
  for (const auto& [code, sym] : borrowed) {
    const xcb_keysym_t both[2] = {sym, sym};  // the same with Shift
    xcb_change_keyboard_mapping(conn_, 1, code, 2, both);
  }
  if (!borrowed.empty() && !Sync()) return false;

  std::vector<xcb_void_cookie_t> cookies;
  std::vector<uint8_t> down;
  for (size_t i = 0; i < events.size(); ++i) {
    const uint8_t keycode = keycodes[i];
    cookies.push_back(xcb_test_fake_input_checked(conn_, events[i].Down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                                                  XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0));
    if (events[i].Down) {
      down.push_back(keycode);
    } else {
      std::erase(down, keycode);
    }
  }
  bool ok = Sync();
  for (xcb_void_cookie_t cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(conn_, cookie)) {
      std::free(error);
      ok = false;
    }
  }
  if (!ok || !down.empty()) {
    // Never leave a key pressed, whatever went wrong.
    for (uint8_t keycode : down) {
      xcb_test_fake_input(conn_, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    Sync();
  }
  if (!borrowed.empty()) {
    std::this_thread::sleep_for(kSpareMappingHold);
    for (const auto& [code, sym] : borrowed) {
      const xcb_keysym_t none[2] = {0, 0};
      xcb_change_keyboard_mapping(conn_, 1, code, 2, none);
    }
    Sync();
  }
  return ok;
}

std::optional<TKeyForChar> TXTestKeySender::KeyForChar(char32_t c) {
  if (!Refresh()) return std::nullopt;
  uint32_t sym = 0;
  switch (c) {
    case U'\t': sym = keysym::kTab; break;
    case U'\n':
    case U'\r': sym = keysym::kReturn; break;
    case U'\b': sym = keysym::kBackSpace; break;
    case 0x1b: sym = keysym::kEscape; break;
    default:
      if (c < 0x20 || c == 0x7f || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) return std::nullopt;
      if (const auto typed = by_char_.find(c); typed != by_char_.end()) sym = typed->second;
      break;
  }
  if (sym != 0) {
    if (const auto known = by_keysym_.find(sym); known != by_keysym_.end()) {
      return TKeyForChar{sym, known->second.Modifiers};
    }
  } else {
    sym = xkb_utf32_to_keysym(c);
  }
  if (sym == 0 || spare_keycodes_.empty()) return std::nullopt;
  return TKeyForChar{sym, 0};  // through a spare key code
}

}  // namespace lexivo
