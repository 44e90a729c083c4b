/*
 * Tests that stored hot-key codes, X chords and names agree in both directions, which codes
 * UsableHotKey accepts, which mouse-trigger bits arm which button, and how the tray balloon names
 * the triggers in force. Each table row is a self-contained case, so a new key or trigger is
 * covered by adding one row.
 */
#include "desktop/hot_key_code.h"

#include <gtest/gtest.h>

#include "platform/key_sender.h"
#include "platform/keysyms.h"
#include "window/window_settings.h"

namespace lexivo {
namespace {

TEST(HotKeyCodeTest, StoredCodesMapToKeysymsAndBack) {
  struct {
    int32_t code;
    uint32_t keysym;
    uint32_t modifiers;
    const char* name;
  } const cases[] = {
      {49239, 'w', kModCtrl | kModAlt, "Ctrl+Alt+W"},  // the default
      {49218, 'b', kModCtrl | kModAlt, "Ctrl+Alt+B"},  // the letter fallback
      {0x4000 | '0', '0', kModCtrl, "Ctrl+0"},
      {0x2000 | 0x4000 | '9', '9', kModShift | kModCtrl, "Ctrl+Shift+9"},
      {0x70, keysym::kF1, 0, "F1"},
      {0x87, keysym::kF1 + 23, 0, "F24"},
      {0x1000 | 0x8000 | 0x2D, keysym::kInsert, kModSuper | kModAlt, "Alt+Super+Insert"},
      {0x4000 | 0x25, keysym::kLeft, kModCtrl, "Ctrl+Left"},
      {0x4000 | 0x28, keysym::kDown, kModCtrl, "Ctrl+Down"},
      {0x4000 | 0x21, keysym::kPageUp, kModCtrl, "Ctrl+Page Up"},
      {0x4000 | 0x2E, keysym::kDelete, kModCtrl, "Ctrl+Delete"},
      {0x4000 | 0x20, keysym::kSpace, kModCtrl, "Ctrl+Space"},
      {0x4000 | 0x0D, keysym::kReturn, kModCtrl, "Ctrl+Enter"},
      {0x4000 | 0x1B, keysym::kEscape, kModCtrl, "Ctrl+Esc"},
      {0x4000 | 0x09, keysym::kTab, kModCtrl, "Ctrl+Tab"},
      {0x4000 | 0xBA, ';', kModCtrl, "Ctrl+;"},
      {0x4000 | 0xDE, '\'', kModCtrl, "Ctrl+'"},
      {0x4000 | 0xDC, '\\', kModCtrl, "Ctrl+\\"},
      {0x8000 | 0x63, keysym::kKp0 + 3, kModAlt, "Alt+Num 3"},
      {0x8000 | 0x6A, keysym::kKpMultiply, kModAlt, "Alt+Num *"},
  };
  // Every row must round-trip: HotKeyChord turns the code into a keysym and modifiers, and
  // HotKeyCode must give back the very same code. The table therefore also checks that none of
  // these keys shares a code with another.
  for (const auto& c : cases) {
    const std::optional<THotKey> chord = HotKeyChord(c.code);
    ASSERT_TRUE(chord.has_value()) << c.name;
    EXPECT_EQ(*chord, (THotKey{c.keysym, c.modifiers})) << c.name;
    EXPECT_EQ(HotKeyCode(*chord), c.code) << c.name;
    EXPECT_EQ(HotKeyName(c.code), c.name);
  }
  // A capital's keysym names the same key; AltGr is no part of a code.
  EXPECT_EQ(HotKeyCode({'W', kModCtrl | kModAlt | kModAltGr}), 49239);
  // The keypad's Insert is not in the table, so it has no code, even though key number 0x2D maps
  // to the main block's Insert.
  EXPECT_EQ(HotKeyCode({keysym::kKpInsert, kModCtrl}), std::nullopt);
}

TEST(HotKeyCodeTest, CodesWithoutAKeyHaveNoChord) {
  // 0xC000 has modifiers but key number 0, and 0xFF, 0x07 and 0x5B are key numbers the table
  // lacks. -1 has every bit set, and 0x10000 | 0x41 carries a bit above the four modifier bits, so
  // even 'A' is refused.
  for (int32_t code : {0, 0xC000, 0x4000 | 0xFF, 0x4000 | 0x07, 0x4000 | 0x5B, -1, 0x10000 | 0x41}) {
    EXPECT_EQ(HotKeyChord(code), std::nullopt) << code;
  }
  EXPECT_EQ(HotKeyName(0), "");
  // A key missing from the table still gets a name: its number in hex after the modifiers. Only 0
  // gives an empty name.
  EXPECT_EQ(HotKeyName(0x4000 | 0x5B), "Ctrl+Key 0x5B");
}

TEST(HotKeyCodeTest, OnlyKeysOtherProgramsCanSpareAreHotKeys) {
  struct {
    int32_t code;
    bool usable;
  } const cases[] = {
      {49239, true},          {LetterFallbackHotKey('B'), true}, {0x4000 | 'W', true},  {0x8000 | 'W', true},
      {0x1000 | 'W', true},   {0x70, true},                      {0x87, true},          {0x2000 | 0x7B, true},
      {0, false},             {'W', false},                      {0x2000 | 'W', false}, {0x2D, false},
      {0x88, false},          {0x6F, false},                     {0xC000, false},       {0x4000 | 0xFF, false},
      {-49239, false},        {0x1C057, false},
  };
  // From the table: F1 (0x70) and F24 (0x87) are accepted alone and Shift+F12 (0x7B) with Shift
  // only, while a letter needs Ctrl, Alt or Super. 0x88 lies past F24. A negative code or one with
  // bit 0x10000 is refused.
  for (const auto& c : cases) EXPECT_EQ(UsableHotKey(c.code), c.usable) << std::hex << c.code;
  // 'B' is 0x42, so Ctrl+Alt+B is 0x4000 | 0x8000 | 0x42 = 0xC042 = 49218.
  EXPECT_EQ(LetterFallbackHotKey('B'), 49218);
}

TEST(MouseTriggerTest, APlainClickIsNeverATrigger) {
  struct {
    int32_t stored;
    int button;  // 0: off
    uint32_t modifiers;
  } const cases[] = {
      {20, 3, kModCtrl},                        // the default, Ctrl + right
      {kMouseLeft | kMouseShift, 1, kModShift},
      {kMouseMiddle | kMouseAlt, 2, kModAlt},
      {kMouseCtrl, 3, kModCtrl},                // no button bit: right
      {kMouseLeft | kMouseRight | kMouseCtrl, 1, kModCtrl},
      {kMouseMiddle | kMouseRight | kMouseCtrl | kMouseShift | kMouseAlt, 2, kModCtrl | kModShift | kModAlt},
      {0x100 | 20, 3, kModCtrl},                // only the low 8 bits count
      {0, 0, 0},
      {kMouseLeft, 0, 0},
      {kMouseRight, 0, 0},
      {kMouseMiddle, 0, 0},
      {0x100, 0, 0},
  };
  // Buttons use X numbering: 1 left, 2 middle, 3 right. With several button bits set, left beats
  // middle and middle beats right, and with no button bit the trigger is the right button.
  for (const auto& c : cases) {
    const std::optional<TMouseTrigger> trigger = MouseTrigger(c.stored);
    if (c.button == 0) {
      EXPECT_EQ(trigger, std::nullopt) << c.stored;
    } else {
      EXPECT_EQ(trigger, (TMouseTrigger{static_cast<uint8_t>(c.button), c.modifiers})) << c.stored;
    }
  }
  // Refused means non-zero yet off: 0 is plainly off and 20 is armed, so only the modifier-less
  // clicks count.
  EXPECT_FALSE(RefusedMouseTrigger(0));
  EXPECT_FALSE(RefusedMouseTrigger(20));
  EXPECT_TRUE(RefusedMouseTrigger(kMouseLeft));
  EXPECT_TRUE(RefusedMouseTrigger(kMouseRight));
  EXPECT_TRUE(RefusedMouseTrigger(kMouseMiddle));
}

TEST(BalloonTextTest, NamesTheTriggersInForce) {
  struct {
    int32_t mouse;
    int32_t hot_key;
    const char* text;
  } const cases[] = {
      {20, 49239, "Ctrl+right mouse button to look up a word,\nor press Ctrl+Alt+W"},
      {20, 49218, "Ctrl+right mouse button to look up a word,\nor press Ctrl+Alt+B"},
      {kMouseLeft | kMouseShift | kMouseAlt, 0x70, "Shift+Alt+left mouse button to look up a word,\nor press F1"},
      {kMouseMiddle | kMouseCtrl, 0, "Ctrl+middle mouse button to look up a word"},
      {0, 49239, "Press Ctrl+Alt+W to look up a word"},
      {kMouseRight, 49239, "Press Ctrl+Alt+W to look up a word"},  // a refused trigger is off
      {0, 0, "Click here to look up a word"},
  };
  // Each half of the text is dropped when its trigger is off, and a refused mouse value counts as
  // off. With only the key left the sentence starts with "Press", and with nothing left the
  // balloon offers a click on the tray.
  for (const auto& c : cases) EXPECT_EQ(BalloonText(c.mouse, c.hot_key), c.text) << c.mouse << " " << c.hot_key;
}

}  // namespace
}  // namespace lexivo
