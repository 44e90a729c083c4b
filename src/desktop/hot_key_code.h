// The lookup triggers as the settings store them, and what they mean on X11.
//
// The hot key is a shortcut code: the low 12 bits a key number (the virtual-key numbering
// the stored settings have always used: 0x41 'A', 0x70 F1, ...), plus 0x1000 Super,
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. Default 49239 (0xC057), Ctrl+Alt+W.
//
// The mouse trigger is a set of bits: 1 Shift, 2 Alt, 4 Ctrl, 8 left button, 16 right
// button, 32 middle button; 0 is off. Default 20, Ctrl + right button.
#ifndef LEXIVO_DESKTOP_HOT_KEY_CODE_H_
#define LEXIVO_DESKTOP_HOT_KEY_CODE_H_

#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop_triggers.h"

namespace lexivo {

inline constexpr int32_t kHotKeySuper = 0x1000;
inline constexpr int32_t kHotKeyShift = 0x2000;
inline constexpr int32_t kHotKeyCtrl = 0x4000;
inline constexpr int32_t kHotKeyAlt = 0x8000;
inline constexpr int32_t kHotKeyKeyMask = 0x0FFF;
inline constexpr int32_t kDefaultHotKey = 0xC057;  // Ctrl+Alt+W

// The X keysym and TModifier bits of a stored code; nullopt for a code whose key has no keysym in the table
// (A-Z, 0-9, F1-F24, arrows, Insert, Delete, Home, End, Page Up/Down, Space, Tab, Enter,
// Esc, Backspace, Pause, Print, the keypad's digits and operators, punctuation keys).
std::optional<THotKey> HotKeyChord(int32_t code);

// The stored code of a keysym with modifiers (letters in either case); nullopt for a key not in the
// table. Modifiers other than Shift, Ctrl, Alt and Super are not part of a code.
std::optional<int32_t> HotKeyCode(THotKey chord);

// "Ctrl+Alt+W"; modifiers in the order Ctrl, Shift, Alt, Super. Empty for 0; "Key 0x.."
// for a key the table lacks.
std::string HotKeyName(int32_t code);

// Whether a stored code can be a global hot key at all is UsableHotKey
// (window/window_settings.h), the rule the settings load with.

// The code the letter fallback stores and grabs when the hot key is taken: Ctrl+Alt with
// `letter` ('B' gives 49218).
constexpr int32_t LetterFallbackHotKey(char letter) { return kHotKeyCtrl | kHotKeyAlt | letter; }

// Mouse trigger bits.
inline constexpr int32_t kMouseShift = 1;
inline constexpr int32_t kMouseAlt = 2;
inline constexpr int32_t kMouseCtrl = 4;
inline constexpr int32_t kMouseLeft = 8;
inline constexpr int32_t kMouseRight = 16;
inline constexpr int32_t kMouseMiddle = 32;
inline constexpr int32_t kMouseModifiers = kMouseShift | kMouseAlt | kMouseCtrl;

// The trigger a stored value arms, or nullopt for off. The button is left when its bit is
// set, else middle, else right. A click without a modifier is never a trigger: grabbing a
// plain left or right click would take every click on the desktop, and a plain middle
// click would end middle-click paste everywhere. Such a value counts as off.
std::optional<TMouseTrigger> MouseTrigger(int32_t stored);

// Whether a stored value asks for a trigger that MouseTrigger refuses (non-zero, yet
// off): the resident says so once.
bool RefusedMouseTrigger(int32_t stored);

// The tray's balloon: how to look a word up with the triggers in force. `mouse` is the
// stored mouse trigger, `hot_key` the code actually grabbed (0 when none is).
//   "Ctrl+right mouse button to look up a word,\nor press Ctrl+Alt+W"
std::string BalloonText(int32_t mouse, int32_t hot_key);

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_HOT_KEY_CODE_H_
