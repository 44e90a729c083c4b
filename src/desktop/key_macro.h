// Key macros: short strings that drive another program by typing into it ("^{INS}" copies,
// "+{INS}" pastes, an external dictionary's "{CLEAREDIT}%s~"). The language:
//   "+" "^" "@"   Shift, Ctrl, Alt for the next key (several may precede one key)
//   "~"           Enter
//   "{NAME}"      a named key (table in key_macro.cc; any letter case), e.g. {INS}, {F5}
//   "{c}"         c typed as text, for c one of  { } ~ @ ^ +
//   other         the character typed as text, with the modifiers the layout needs for it
// A pending modifier goes with the next key sent and is then dropped. Brace names not in
// the table (directives such as {CLEAREDIT}, {STARTPAUSE3}) send nothing, as does an empty
// name or a group left open at the end. A name longer than 12 characters is a syntax
// error.
#ifndef LEXIVO_DESKTOP_KEY_MACRO_H_
#define LEXIVO_DESKTOP_KEY_MACRO_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_sender.h"

namespace lexivo {

// One key of a parsed macro: a named key (Keysym) or a character typed as text (Char),
// with the modifiers the macro asked for (kModShift, kModCtrl, kModAlt).
struct TMacroKey {
  uint32_t Keysym = 0;  // 0 for a character
  char32_t Char = 0;    // 0 for a named key
  uint32_t Modifiers = 0;

  bool operator==(const TMacroKey&) const = default;
};

struct TParsedMacro {
  std::vector<TMacroKey> Keys;
  std::string Error;  // empty when the macro parsed

  bool Ok() const { return Error.empty(); }
};

// Parses the whole macro; no keyboard involved.
TParsedMacro ParseMacro(std::u16string_view keys);

// SendKeys results.
inline constexpr int kSendKeysDone = 0;         // sent (or nothing to send)
inline constexpr int kSendKeysSyntaxError = 1;  // the macro does not parse: nothing was sent
inline constexpr int kSendKeysFailed = 3;       // sending failed (no synthesised input, a
                                                // character the layout cannot type)

// How long SendKeys waits for the user to let go of modifiers still held from the trigger
// before it releases them itself.
inline constexpr std::chrono::milliseconds kModifierReleaseWait{1000};

// Types `keys` into whichever window has the focus. The whole macro is parsed and every
// character resolved to a key first, so a syntax error or an untypeable character sends
// nothing. Before the first key, modifiers the user still holds (Shift, Ctrl, Alt,
// Super, AltGr) are waited for, up to kModifierReleaseWait, and then released, so that a
// chord never picks up a stray modifier. Each key goes out as one batch: its modifiers
// down, the key down and up, the modifiers up. Under Ctrl the Shift the layout adds for a
// capital is left out ("^A" is Ctrl+a), while an explicit "+" is sent ("^+c" is
// Ctrl+Shift+c). `on_done` runs once the whole macro was sent. All state is local to the
// call: two senders on two threads share nothing.
int SendKeys(std::u16string_view keys, TKeySender& sender, const std::function<void()>& on_done = {});

// `text` written so that a macro types it literally: each of { } ~ @ ^ + becomes "{c}".
// For putting captured words into a macro ("%s").
std::u16string EscapeMacroText(std::u16string_view text);

}  // namespace lexivo

#endif  // LEXIVO_DESKTOP_KEY_MACRO_H_
