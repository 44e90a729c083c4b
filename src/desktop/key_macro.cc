/*
 * Turns a key macro into keys and types it through a TKeySender. ParseMacro reads the UTF-16 text
 * once, keeping modifier prefixes pending until a key takes them, and resolves brace names through
 * the name table or the F-key rule. SendKeys asks the sender for the key behind every character
 * and builds every chord's events before anything is sent. It then deals with modifiers the user
 * still holds, and sends each chord as one batch. EscapeMacroText writes text that ParseMacro
 * reads back as plain characters.
 */
#include "desktop/key_macro.h"

#include <array>
#include <utility>

#include "platform/keysyms.h"

namespace lexivo {

namespace {

// A brace name may have up to 12 characters: "{ABCDEFGHIJKL}" is a name, but a 13th character
// before the closing brace is a syntax error.
constexpr size_t kMaxNameLength = 12;

// One row of the name table. Name must be in upper case, since EqualsUpper folds only the macro's
// side.
struct TKeyName {
  std::u16string_view Name;
  uint32_t Keysym;
};

// The first matching row wins. X has no extended-key flag: Insert and the keypad's Insert
// are different keysyms, and these are the main block's keys.
constexpr TKeyName kKeyNames[] = {
    {u"BACKSPACE", keysym::kBackSpace}, {u"BKSP", keysym::kBackSpace}, {u"BS", keysym::kBackSpace},
    {u"CAPS", keysym::kCapsLock},       {u"CAPSLOCK", keysym::kCapsLock}, {u"CLEAR", keysym::kClear},
    {u"DEL", keysym::kDelete},          {u"DELETE", keysym::kDelete},   {u"DOWN", keysym::kDown},
    {u"END", keysym::kEnd},             {u"ENTER", keysym::kReturn},    {u"ESC", keysym::kEscape},
    {u"ESCAPE", keysym::kEscape},       {u"HOME", keysym::kHome},       {u"INS", keysym::kInsert},
    {u"INSERT", keysym::kInsert},       {u"LEFT", keysym::kLeft},       {u"NUM", keysym::kNumLock},
    {u"NUMLOCK", keysym::kNumLock},     {u"PAGEDOWN", keysym::kPageDown}, {u"PGDN", keysym::kPageDown},
    {u"PAGEUP", keysym::kPageUp},       {u"PGUP", keysym::kPageUp},     {u"RIGHT", keysym::kRight},
    {u"SCROLL", keysym::kScrollLock},   {u"SCROLLLOCK", keysym::kScrollLock}, {u"TAB", keysym::kTab},
    {u"UP", keysym::kUp},
};

// The characters the macro language gives a meaning. Alone inside braces each is typed as text,
// and EscapeMacroText wraps each in braces.
constexpr std::u16string_view kSpecialChars = u"{}~@^+";

// Folds only ASCII a-z, so "ins" and "Ins" both match "INS". Any other character must match
// exactly, and a length mismatch fails at once.
bool EqualsUpper(std::u16string_view name, std::u16string_view upper) {
  if (name.size() != upper.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (c >= u'a' && c <= u'z') c -= u'a' - u'A';
    if (c != upper[i]) return false;
  }
  return true;
}

// The keysym of a brace name, 0 for a name that sends nothing (a directive, unknown).
uint32_t NamedKey(std::u16string_view name) {
  for (const TKeyName& row : kKeyNames) {
    if (EqualsUpper(name, row.Name)) return row.Keysym;
  }
  // F1 to F12.
  if ((name.size() == 2 || name.size() == 3) && (name[0] == u'F' || name[0] == u'f')) {
    int n = 0;
    for (char16_t c : name.substr(1)) {
      if (c < u'0' || c > u'9') return 0;
      n = n * 10 + (c - u'0');
    }
    if (name[1] != u'0' && n >= 1 && n <= 12) return keysym::kF1 + static_cast<uint32_t>(n - 1);
  }
  return 0;
}

// Joins a high surrogate with a following low surrogate into one code point: D835 DC00 gives
// 0x10000 + (0x35 << 10) + 0 = 0x1D400, with *units = 2. A lone surrogate comes back as itself,
// with *units = 1.
char32_t CodePointAt(std::u16string_view s, size_t i, size_t* units) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    *units = 2;
    return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00);
  }
  *units = 1;
  return c;
}

// Ctrl|Shift with 'c' gives +Ctrl +Shift +c -c -Shift -Ctrl. The events of one key always form a
// balanced press/release list.
void AddChord(std::vector<TKeyEvent>& events, uint32_t keysym, uint32_t modifiers) {
  // Pressed in this order, released in the reverse one.
  constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kOrder = {{{kModAlt, keysym::kAltL},
                                                                    {kModCtrl, keysym::kControlL},
                                                                    {kModShift, keysym::kShiftL},
                                                                    {kModAltGr, keysym::kIsoLevel3Shift}}};
  for (const auto& [mod, sym] : kOrder) {
    if (modifiers & mod) events.push_back({sym, true});
  }
  events.push_back({keysym, true});
  events.push_back({keysym, false});
  for (auto it = kOrder.rbegin(); it != kOrder.rend(); ++it) {
    if (modifiers & it->first) events.push_back({it->second, false});
  }
}

}  // namespace

TParsedMacro ParseMacro(std::u16string_view keys) {
  TParsedMacro macro;
  // Modifiers from + ^ @ wait here until add() attaches them to the next key. A brace name that
  // sends nothing leaves them waiting, so "^{HOTKEY}c" is Ctrl+c, and any left at the end are
  // dropped.
  uint32_t pending = 0;
  auto add = [&](uint32_t sym, char32_t c) {
    macro.Keys.push_back({sym, c, pending});
    pending = 0;
  };
  for (size_t i = 0; i < keys.size();) {
    const char16_t c = keys[i];
    // Several prefixes are OR'ed together: "@^+" gives Alt|Ctrl|Shift, and a repeated prefix
    // changes nothing.
    if (c == u'+' || c == u'^' || c == u'@') {
      pending |= c == u'+' ? kModShift : c == u'^' ? kModCtrl : kModAlt;
      ++i;
    } else if (c == u'~') {
      add(keysym::kReturn, 0);
      ++i;
    } else if (c == u'{') {
      // The name runs to the next "}"; the last character of the macro is never taken
      // into it (a group left open sends nothing).
      size_t j = i + 1;
      while (j + 1 < keys.size() && keys[j] != u'}') {
        ++j;
        // j - (i + 1) counts the name characters taken so far. Reaching 12 without a '}' next
        // clears the keys already parsed, so a syntax error sends nothing, even from earlier in
        // the macro.
        if (j - (i + 1) == kMaxNameLength && keys[j] != u'}') {
          macro.Keys.clear();
          macro.Error = "No closing brace";
          return macro;
        }
      }
      // A '{' that is the last character, or a group with no '}' in time, ends parsing, but keys
      // parsed before it are kept: "x{ENT" still types x.
      if (j >= keys.size() || keys[j] != u'}') break;  // open at the end: nothing more
      const std::u16string_view name = keys.substr(i + 1, j - (i + 1));
      // "{+}" types '+'. "{}}" stops at the first '}' with an empty name that sends nothing, and
      // the second '}' is then typed as a character.
      if (name.size() == 1 && kSpecialChars.find(name[0]) != std::u16string_view::npos) {
        add(0, name[0]);
      } else if (const uint32_t sym = NamedKey(name)) {
        add(sym, 0);
      }
      i = j + 1;
    } else {
      size_t units;
      // Any other character is typed as text, and a surrogate pair counts as one character.
      add(0, CodePointAt(keys, i, &units));
      i += units;
    }
  }
  return macro;
}

int SendKeys(std::u16string_view keys, TKeySender& sender, const std::function<void()>& on_done) {
  const TParsedMacro macro = ParseMacro(keys);
  if (!macro.Ok()) return kSendKeysSyntaxError;

  // Every key resolved before the first is sent.
  std::vector<std::vector<TKeyEvent>> chords;
  for (const TMacroKey& key : macro.Keys) {
    uint32_t sym = key.Keysym;
    uint32_t modifiers = key.Modifiers;
    // A character needs the sender's layout to name its key and modifiers. One it cannot type
    // returns before any chord is sent.
    if (key.Char != 0) {
      const std::optional<TKeyForChar> typed = sender.KeyForChar(key.Char);
      if (!typed) return kSendKeysFailed;
      sym = typed->Keysym;
      uint32_t layout = typed->Modifiers;
      // Ctrl with a capital is the letter's key under Ctrl, not Ctrl+Shift.
      if (modifiers & kModCtrl) layout &= ~uint32_t{kModShift};
      modifiers |= layout;
    }
    chords.emplace_back();
    AddChord(chords.back(), sym, modifiers);
  }

  // A macro that sends no key leaves held modifiers alone, and on_done still runs.
  if (!chords.empty()) {
    // Modifiers still held from the trigger would join every chord.
    if (uint32_t held = sender.ModifiersDown() & kAllModifiers) {
      // What the user still holds when the wait ends is released here: with Ctrl and Alt held and
      // Ctrl let go, only Alt is released.
      held = sender.WaitForModifierRelease(held, kModifierReleaseWait);
      if (held != 0 && !sender.ReleaseModifiers(held)) return kSendKeysFailed;
    }
    for (const std::vector<TKeyEvent>& chord : chords) {
      // A failed batch stops the macro, and on_done does not run; batches already sent stay sent.
      if (!sender.Send(chord)) return kSendKeysFailed;
    }
  }
  if (on_done) on_done();
  return kSendKeysDone;
}

std::u16string EscapeMacroText(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // '}' becomes "{}}", which ParseMacro reads as an empty name and then a typed '}'. Surrogates
    // are copied unit by unit and stay paired.
    if (kSpecialChars.find(c) != std::u16string_view::npos) {
      out += u'{';
      out += c;
      out += u'}';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace lexivo
