/*
 * Converts between two forms of a hot key. The stored code holds a key number in the bits of
 * kHotKeyKeyMask plus kHotKey* modifier flags, within 0..0xFFFF; the THotKey chord holds a keysym
 * and kMod* flags. The file also turns the hot key and the stored mouse-trigger byte into balloon
 * text. KeysymOf, KeyOf and KeyName first handle ranges for letters, digits, F1 to F24 and keypad
 * digits, then fall back to kKeys.
 */
#include "desktop/hot_key_code.h"

#include <cstdio>

#include "platform/key_sender.h"
#include "platform/keysyms.h"

namespace lexivo {

namespace {

// One key three ways: its stored number, its keysym and its display name; each lookup takes the
// first row that matches.
struct TKeyRow {
  int32_t Key;
  uint32_t Keysym;
  const char* Name;
};

// The keys that are not letters, digits, function keys or keypad digits.
constexpr TKeyRow kKeys[] = {
    {0x08, keysym::kBackSpace, "Backspace"}, {0x09, keysym::kTab, "Tab"},
    {0x0D, keysym::kReturn, "Enter"},        {0x13, keysym::kPause, "Pause"},
    {0x1B, keysym::kEscape, "Esc"},          {0x20, keysym::kSpace, "Space"},
    {0x21, keysym::kPageUp, "Page Up"},      {0x22, keysym::kPageDown, "Page Down"},
    {0x23, keysym::kEnd, "End"},             {0x24, keysym::kHome, "Home"},
    {0x25, keysym::kLeft, "Left"},           {0x26, keysym::kUp, "Up"},
    {0x27, keysym::kRight, "Right"},         {0x28, keysym::kDown, "Down"},
    {0x2C, keysym::kPrint, "Print"},         {0x2D, keysym::kInsert, "Insert"},
    {0x2E, keysym::kDelete, "Delete"},       {0x6A, keysym::kKpMultiply, "Num *"},
    {0x6B, keysym::kKpAdd, "Num +"},         {0x6D, keysym::kKpSubtract, "Num -"},
    {0x6E, keysym::kKpDecimal, "Num ."},     {0x6F, keysym::kKpDivide, "Num /"},
    {0xBA, ';', ";"},                        {0xBB, '=', "="},
    {0xBC, ',', ","},                        {0xBD, '-', "-"},
    {0xBE, '.', "."},                        {0xBF, '/', "/"},
    {0xC0, '`', "`"},                        {0xDB, '[', "["},
    {0xDC, '\\', "\\"},                      {0xDD, ']', "]"},
    {0xDE, '\'', "'"},
};

// F1 to F24 are 24 consecutive numbers and keypad 0 to 9 are ten, so both map by offset: 0x74 is
// F5.
constexpr int32_t kKeyF1 = 0x70, kKeyF24 = 0x87, kKeyNum0 = 0x60;

std::optional<uint32_t> KeysymOf(int32_t key) {
  // Letter keys map to lowercase letter keysyms: 'D' gives 'd'.
  if (key >= 'A' && key <= 'Z') return static_cast<uint32_t>(key - 'A' + 'a');
  if (key >= '0' && key <= '9') return static_cast<uint32_t>(key);
  if (key >= kKeyF1 && key <= kKeyF24) return keysym::kF1 + static_cast<uint32_t>(key - kKeyF1);
  if (key >= kKeyNum0 && key <= kKeyNum0 + 9) return keysym::kKp0 + static_cast<uint32_t>(key - kKeyNum0);
  for (const TKeyRow& row : kKeys) {
    if (row.Key == key) return row.Keysym;
  }
  return std::nullopt;
}

std::optional<int32_t> KeyOf(uint32_t sym) {
  // Both letter cases map back to the uppercase key number, so chords with 'A' and with 'a' store
  // the same code.
  if (sym >= 'a' && sym <= 'z') return static_cast<int32_t>(sym - 'a' + 'A');
  if (sym >= 'A' && sym <= 'Z') return static_cast<int32_t>(sym);
  if (sym >= '0' && sym <= '9') return static_cast<int32_t>(sym);
  // The exclusive bound kF1 + 24 matches the inclusive kKeyF24 used on the key side.
  if (sym >= keysym::kF1 && sym < keysym::kF1 + 24) return kKeyF1 + static_cast<int32_t>(sym - keysym::kF1);
  if (sym >= keysym::kKp0 && sym <= keysym::kKp0 + 9) return kKeyNum0 + static_cast<int32_t>(sym - keysym::kKp0);
  for (const TKeyRow& row : kKeys) {
    if (row.Keysym == sym) return row.Key;
  }
  return std::nullopt;
}

std::string KeyName(int32_t key) {
  // Only uppercase letters count as letter keys here; 0x61, the value of 'a', falls in the keypad
  // range and is named "Num 1".
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= kKeyF1 && key <= kKeyF24) return "F" + std::to_string(key - kKeyF1 + 1);
  if (key >= kKeyNum0 && key <= kKeyNum0 + 9) return "Num " + std::to_string(key - kKeyNum0);
  for (const TKeyRow& row : kKeys) {
    if (row.Key == key) return row.Name;
  }
  // Unknown numbers still get a name: 0x07 shows as "Key 0x07".
  char buf[16];
  std::snprintf(buf, sizeof buf, "Key 0x%02X", static_cast<unsigned>(key));
  return buf;
}

std::string MouseModifierNames(int32_t stored) {
  std::string out;
  if (stored & kMouseCtrl) out += "Ctrl+";
  if (stored & kMouseShift) out += "Shift+";
  if (stored & kMouseAlt) out += "Alt+";
  return out;
}

}  // namespace

std::optional<THotKey> HotKeyChord(int32_t code) {
  // The key is looked up before the range check, but any code outside 0..0xFFFF is refused either
  // way; 0 has no key, so it is refused too.
  const std::optional<uint32_t> sym = KeysymOf(code & kHotKeyKeyMask);
  if (!sym || code < 0 || code > 0xFFFF) return std::nullopt;
  THotKey chord{*sym, 0};
  if (code & kHotKeyShift) chord.Modifiers |= kModShift;
  if (code & kHotKeyCtrl) chord.Modifiers |= kModCtrl;
  if (code & kHotKeyAlt) chord.Modifiers |= kModAlt;
  if (code & kHotKeySuper) chord.Modifiers |= kModSuper;
  return chord;
}

// Fails when the keysym has no key number; modifiers other than the four known ones are dropped.
std::optional<int32_t> HotKeyCode(THotKey chord) {
  std::optional<int32_t> key = KeyOf(chord.Keysym);
  if (!key) return std::nullopt;
  if (chord.Modifiers & kModShift) *key |= kHotKeyShift;
  if (chord.Modifiers & kModCtrl) *key |= kHotKeyCtrl;
  if (chord.Modifiers & kModAlt) *key |= kHotKeyAlt;
  if (chord.Modifiers & kModSuper) *key |= kHotKeySuper;
  return key;
}

std::string HotKeyName(int32_t code) {
  // Zero, negative and too-large codes name nothing, and BalloonText reads the empty name as no
  // hot key.
  if (code <= 0 || code > 0xFFFF) return {};
  std::string name;
  if (code & kHotKeyCtrl) name += "Ctrl+";
  if (code & kHotKeyShift) name += "Shift+";
  if (code & kHotKeyAlt) name += "Alt+";
  if (code & kHotKeySuper) name += "Super+";
  return name + KeyName(code & kHotKeyKeyMask);
}

std::optional<TMouseTrigger> MouseTrigger(int32_t stored) {
  // Only the low byte holds the trigger.
  stored &= 0xFF;
  if ((stored & kMouseModifiers) == 0) return std::nullopt;  // off, or a plain click
  TMouseTrigger trigger;
  // The left bit wins over middle, and with neither set the button is right, 3.
  trigger.Button = (stored & kMouseLeft) ? 1 : (stored & kMouseMiddle) ? 2 : 3;
  if (stored & kMouseShift) trigger.Modifiers |= kModShift;
  if (stored & kMouseAlt) trigger.Modifiers |= kModAlt;
  if (stored & kMouseCtrl) trigger.Modifiers |= kModCtrl;
  return trigger;
}

// True for a stored trigger that is set but has no modifier, which MouseTrigger refuses; 0, which
// means off, is not refused.
bool RefusedMouseTrigger(int32_t stored) { return (stored & 0xFF) != 0 && !MouseTrigger(stored); }

std::string BalloonText(int32_t mouse, int32_t hot_key) {
  const std::optional<TMouseTrigger> trigger = MouseTrigger(mouse);
  const std::string key = HotKeyName(hot_key);
  if (!trigger) return key.empty() ? "Click here to look up a word" : "Press " + key + " to look up a word";
  // Index 0 is never used, because Button is always 1, 2 or 3.
  constexpr const char* kButtons[] = {"", "left", "middle", "right"};
  // For example, Ctrl with the right button gives "Ctrl+right mouse button to look up a word", and
  // a hot key adds a second line.
  std::string text = MouseModifierNames(mouse) + kButtons[trigger->Button] + " mouse button to look up a word";
  if (!key.empty()) text += ",\nor press " + key;
  return text;
}

}  // namespace lexivo
