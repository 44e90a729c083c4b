/*
 * Checks that macros sent through the XTest key sender reach a focused window as the intended
 * chords and leave no key pressed. KeyLog maps and focuses a window of its own, decodes each key
 * press with a keymap read through xkbcommon into a key name prefixed by the held modifiers, and
 * can fake presses and releases as another user would. Chords must be called after the keys were
 * sent, since it rebuilds the keymap the sender may have changed.
 */
#include "platform/linux/xtest_key_sender.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <string>
#include <vector>

#include "desktop/key_macro.h"
#include "platform/keysyms.h"
#include "platform/linux/x11_tests/x11_test_support.h"

namespace lexivo {
namespace {

using x11_testing::TTestClient;
using x11_testing::WaitFor;

// A focused window of the test's own that logs the chords it receives: each press of a
// key that is not a modifier, as "Ctrl+Shift+c" (the key's name on its first level).
class KeyLog {
 public:
  KeyLog() {
    xcb_connection_t* c = client_.Conn().Get();
    window_ = client_.Map(100, 100, 200, 100, "keylog", "KeyLog", "key log");
    const uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    // Key events reach this client only once it selects them on the window.
    xcb_change_window_attributes(c, window_, XCB_CW_EVENT_MASK, &mask);
    // Focus is set directly on the server; the wait below holds until the server reports it.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    xcb_flush(c);
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The XKB extension must be set up on this connection before the xkb_x11 keymap calls can use
    // it.
    xkb_x11_setup_xkb_extension(c, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    WaitFor([&] { return Focused(); });
  }
  ~KeyLog() {
    // Whatever failed, no key stays down for the next test.
    xcb_connection_t* c = client_.Conn().Get();
    std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keys(
        xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr), &std::free);
    // Key codes start at 8; bit key%8 of byte key/8 marks a key as down, e.g. key 38 is bit 6 of
    // byte 4.
    for (int key = 8; keys && key < 256; ++key) {
      if (keys->keys[key / 8] & (1 << (key % 8))) Hold(static_cast<xcb_keycode_t>(key), false);
    }
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }

  bool Focused() {
    xcb_connection_t* c = client_.Conn().Get();
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    // A failed reply counts as not focused.
    return focus && focus->focus == window_;
  }

  // The chords pressed since the last call, once `count` arrived or a second passed.
  std::vector<std::string> Chords(size_t count) {
    xcb_connection_t* c = client_.Conn().Get();
    // The keymap as it is now, read after the keys were sent.
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = xkb_x11_keymap_new_from_device(context_, c, xkb_x11_get_core_keyboard_device_id(c),
                                             XKB_KEYMAP_COMPILE_NO_FLAGS);
    std::vector<std::string> chords;
    WaitFor(
        [&] {
          // Drains every queued event on each poll and keeps key presses only; the mask strips the
          // bit that marks events sent by another client.
          while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
              const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
              const std::string name = KeyName(press->detail);
              // Modifier presses are dropped, so Ctrl+c logs one chord rather than Control_L
              // followed by Ctrl+c.
              if (!IsModifier(name)) chords.push_back(Modifiers(press->state) + name);
            }
            std::free(event);
          }
          // Stops once count chords came, or after a second, returning what came so a shortfall
          // shows in the comparison.
          return chords.size() >= count;
        },
        std::chrono::seconds(1));
    return chords;
  }

  std::string KeyName(xcb_keycode_t key) {
    const xkb_keysym_t* syms = nullptr;
    // Level 0 of layout 0; "(none)" when there is no keymap or the key has not exactly one symbol
    // there, as for a key code that was unmapped again.
    if (keymap_ == nullptr || xkb_keymap_key_get_syms_by_level(keymap_, key, 0, 0, &syms) != 1) return "(none)";
    char name[64];
    xkb_keysym_get_name(syms[0], name, sizeof name);
    return name;
  }

  static bool IsModifier(const std::string& name) {
    // Prefix matches cover left and right variants such as Control_R and Alt_L.
    return name.starts_with("Shift") || name.starts_with("Control") || name.starts_with("Alt") ||
           name.starts_with("Super") || name == "ISO_Level3_Shift";
  }

  static std::string Modifiers(uint16_t state) {
    std::string out;
    if (state & XCB_MOD_MASK_CONTROL) out += "Ctrl+";
    if (state & XCB_MOD_MASK_SHIFT) out += "Shift+";
    // Mod1 is named Alt and Mod4 Super; any other modifier bits, such as a lock, add nothing to
    // the name.
    if (state & XCB_MOD_MASK_1) out += "Alt+";
    if (state & XCB_MOD_MASK_4) out += "Super+";
    return out;
  }

  // Whether any key is down on the server.
  bool AnyKeyDown() {
    xcb_connection_t* c = client_.Conn().Get();
    std::unique_ptr<xcb_query_keymap_reply_t, decltype(&std::free)> keys(
        xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr), &std::free);
    // A failed query counts as a key down, so the check fails rather than passing by accident.
    if (!keys) return true;
    for (uint8_t bits : keys->keys) {
      if (bits != 0) return true;
    }
    return false;
  }

  // A key held by someone else (the user, still on the hot key's modifiers).
  void Hold(xcb_keycode_t key, bool down) {
    xcb_connection_t* c = client_.Conn().Get();
    // XTest makes the server treat this as a real key event, seen by the sender's ModifiersDown
    // too.
    xcb_test_fake_input(c, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    // The round trip makes sure the server has processed the fake input before Hold returns.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }

  xcb_keycode_t KeycodeOf(xkb_keysym_t sym) {
    xcb_connection_t* c = client_.Conn().Get();
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_, c, xkb_x11_get_core_keyboard_device_id(c),
                                                        XKB_KEYMAP_COMPILE_NO_FLAGS);
    xcb_keycode_t found = 0;
    // Scans every key code for one whose level-0 symbol is sym; 0 when none has it, which the test
    // asserts against.
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap) && !found; ++key) {
      const xkb_keysym_t* syms = nullptr;
      if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms) == 1 && syms[0] == sym) found = key;
    }
    xkb_keymap_unref(keymap);
    return found;
  }

 private:
  TTestClient client_;
  xcb_window_t window_ = 0;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
};

using Chords = std::vector<std::string>;

TEST(XTestKeySenderTest, MacrosArriveAsTheirChordsAndNoKeyStaysDown) {
  LEXIVO_NEED_DISPLAY();
  KeyLog log;
  ASSERT_TRUE(log.Focused());
  std::unique_ptr<TXTestKeySender> sender = TXTestKeySender::Open();
  ASSERT_TRUE(sender);
  struct {
    std::u16string macro;
    Chords chords;
  } const cases[] = {
      {u"^{INS}", {"Ctrl+Insert"}},
      {u"+{INS}", {"Shift+Insert"}},
      {u"^+c", {"Ctrl+Shift+c"}},
      {u"^A", {"Ctrl+a"}},
      {u"A", {"Shift+a"}},
      {u"@^x", {"Ctrl+Alt+x"}},
      {u"a&{TAB}~", {"a", "Shift+7", "Tab", "Return"}},
      {u"{CLEAREDIT}^v", {"Ctrl+v"}},
      {u"\u0436", {"(none)"}},  // not on the keyboard: a spare key code, unmapped again
  };
  for (const auto& c : cases) {
    // After each macro, its chords and the absence of any held key are checked together.
    EXPECT_EQ(SendKeys(c.macro, *sender), kSendKeysDone);
    EXPECT_EQ(log.Chords(c.chords.size()), c.chords);
    EXPECT_FALSE(log.AnyKeyDown());
  }
  // A control character has no key to type it.
  EXPECT_EQ(sender->KeyForChar(U'\x01'), std::nullopt);
  EXPECT_EQ(sender->KeyForChar(U'A'), (TKeyForChar{'A', kModShift}));
}

TEST(XTestKeySenderTest, ModifiersStillHeldAreReleasedBeforeTheFirstKey) {
  LEXIVO_NEED_DISPLAY();
  KeyLog log;
  std::unique_ptr<TXTestKeySender> sender = TXTestKeySender::Open();
  ASSERT_TRUE(sender);
  const xcb_keycode_t ctrl = log.KeycodeOf(XKB_KEY_Control_R);
  const xcb_keycode_t alt = log.KeycodeOf(XKB_KEY_Alt_L);
  ASSERT_NE(ctrl, 0);
  ASSERT_NE(alt, 0);
  // ModifiersDown reads server state, so the keys held through KeyLog show up in it.
  EXPECT_EQ(sender->ModifiersDown(), 0u);

  // The user still holds the hot key's Ctrl and Alt, and lets go of Alt only.
  log.Hold(ctrl, true);
  log.Hold(alt, true);
  EXPECT_EQ(sender->ModifiersDown(), kModCtrl | kModAlt);
  // Alt is let go from another thread 50 ms into the send while Ctrl stays held; the expected
  // chord shows neither reaches the Insert press.
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    log.Hold(alt, false);
  });
  EXPECT_EQ(SendKeys(u"+{INS}", *sender), kSendKeysDone);
  user.join();
  EXPECT_EQ(log.Chords(1), Chords{"Shift+Insert"}) << "neither Ctrl nor Alt joins the chord";
  EXPECT_FALSE(log.AnyKeyDown());
  // Ctrl was never released by the test, so being up now shows the sender released it.
  EXPECT_EQ(sender->ModifiersDown(), 0u);
}

}  // namespace
}  // namespace lexivo
