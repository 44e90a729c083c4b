/*
 * Runs SendKeys and ParseMacro against TFakeKeySender. Each expected trace lists key presses (+)
 * and releases (-) by keysym name. The cases cover modifier prefixes and the Ctrl-and-Shift rule,
 * brace names and directives, syntax errors, modifiers held from the trigger, send failures,
 * batching, and the escaping round trip.
 */
#include "desktop/key_macro.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/keysyms.h"
#include "platform/testing/fake_key_sender.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::TFakeKeySender;

// One macro and the trace it must produce; an empty trace means nothing was sent.
struct MacroCase {
  std::u16string keys;
  std::string sent;  // TFakeKeySender::Trace
};

TEST(SendKeysTest, TypesWhatTheMacroSays) {
  const MacroCase cases[] = {
      {u"^{INS}", "+Ctrl +Insert -Insert -Ctrl"},
      {u"+{INS}", "+Shift +Insert -Insert -Shift"},
      {u"^c", "+Ctrl +c -c -Ctrl"},
      {u"^+c", "+Ctrl +Shift +c -c -Shift -Ctrl"},  // an explicit Shift goes with Ctrl
      {u"^A", "+Ctrl +A -A -Ctrl"},                // the layout's Shift does not
      {u"^Ab", "+Ctrl +A -A -Ctrl +b -b"},          // nor on the next key
      {u"^@x", "+Alt +Ctrl +x -x -Ctrl -Alt"},
      {u"@^+{F4}", "+Alt +Ctrl +Shift +F4 -F4 -Shift -Ctrl -Alt"},
      {u"A", "+Shift +A -A -Shift"},
      {u"+a", "+Shift +a -a -Shift"},
      {u"ab~", "+a -a +b -b +Return -Return"},
      {u"{CLEAREDIT}^v{ENTER}", "+Ctrl +v -v -Ctrl +Return -Return"},
      {u"{+}", "+Shift ++ -+ -Shift"},
      {u"{{}{~}", "+Shift +{ -{ -Shift +Shift +~ -~ -Shift"},
      {u"{}}", "+Shift +} -} -Shift"},  // the empty name sends nothing, then "}" is typed
      {u"x^", "+x -x"},                 // a trailing modifier sends nothing
      {u"x{ENT", "+x -x"},              // a group left open sends nothing
      {u"x{", "+x -x"},
      {u"{ins}{Ins}{KP}", "+Insert -Insert +Insert -Insert"},
      {u"{F1}{F12}{F13}{F0}{F01}", "+F1 -F1 +F12 -F12"},
      {u"{BS}{DEL}{ESC}{TAB}", "+BackSpace -BackSpace +Delete -Delete +Escape -Escape +Tab -Tab"},
      {u"{STARTPAUSE3}{SLOW}{HOTKEY}{IFRUNNING}{IFSTART}x", "+x -x"},
      {u"^{HOTKEY}c", "+Ctrl +c -c -Ctrl"},  // a directive is no key: Ctrl waits for one
      {u"{ABCDEFGHIJKL}x", "+x -x"},         // 12 characters is a name
      {u"", ""},
  };
  // Each case uses a fresh sender, so no held modifier or event carries over. on_done must run
  // even for the empty macro, which sends nothing.
  for (const MacroCase& c : cases) {
    TFakeKeySender sender;
    bool done = false;
    EXPECT_EQ(SendKeys(c.keys, sender, [&] { done = true; }), kSendKeysDone) << U8(c.keys);
    EXPECT_EQ(sender.Trace(), c.sent) << U8(c.keys);
    EXPECT_TRUE(done) << U8(c.keys);
  }
}

TEST(SendKeysTest, ASyntaxErrorSendsNothing) {
  // A name over 12 characters anywhere: not even the keys before it go out.
  for (const char16_t* keys : {u"abc{STARTPAUSE100}", u"x{ABCDEFGHIJKLM}", u"{ABCDEFGHIJKLMN", u"abc{STARTPAUSE100"}) {
    TFakeKeySender sender;
    sender.Held = kModCtrl;
    bool done = false;
    EXPECT_EQ(SendKeys(keys, sender, [&] { done = true; }), kSendKeysSyntaxError) << U8(keys);
    EXPECT_EQ(sender.Trace(), "") << U8(keys);
    EXPECT_TRUE(sender.Waits.empty()) << U8(keys);
    EXPECT_FALSE(done);
    EXPECT_FALSE(ParseMacro(keys).Ok());
  }
}

TEST(SendKeysTest, HeldModifiersAreWaitedForThenReleased) {
  struct {
    uint32_t held;
    uint32_t let_go;
    std::string sent;
  } const cases[] = {
      {0, 0, "+Ctrl +Insert -Insert -Ctrl"},
      {kModCtrl, 0, "-Ctrl +Ctrl +Insert -Insert -Ctrl"},
      {kModCtrl | kModAlt, kModCtrl, "-Alt +Ctrl +Insert -Insert -Ctrl"},
      {kModCtrl | kModAlt, kModCtrl | kModAlt, "+Ctrl +Insert -Insert -Ctrl"},
      {kAllModifiers, 0, "-Shift -Ctrl -Alt -Super -AltGr +Ctrl +Insert -Insert -Ctrl"},
  };
  // let_go is what the user releases during the wait, and SendKeys releases the rest before the
  // chord. With every modifier held and none let go, the releases come in the order Shift, Ctrl,
  // Alt, Super, AltGr.
  for (const auto& c : cases) {
    TFakeKeySender sender;
    sender.Held = c.held;
    sender.LetGoOnWait = c.let_go;
    EXPECT_EQ(SendKeys(u"^{INS}", sender), kSendKeysDone);
    EXPECT_EQ(sender.Trace(), c.sent) << c.held;
    EXPECT_EQ(sender.Held, 0u);
    if (c.held != 0) {
      // One wait, for exactly the modifiers held, with the full kModifierReleaseWait.
      ASSERT_EQ(sender.Waits.size(), 1u);
      EXPECT_EQ(sender.Waits[0].first, c.held);
      EXPECT_EQ(sender.Waits[0].second, kModifierReleaseWait);
    }
  }
  // Only before the first key, and not at all for a macro that sends none.
  TFakeKeySender sender;
  sender.Held = kModAlt;
  EXPECT_EQ(SendKeys(u"{CLEAREDIT}", sender), kSendKeysDone);
  EXPECT_TRUE(sender.Waits.empty());
  EXPECT_EQ(sender.Trace(), "");
}

TEST(SendKeysTest, FailuresAreReportedAndSendNothingMore) {
  {
    TFakeKeySender sender;
    // A failing Send reports kSendKeysFailed, and on_done must not run.
    sender.FailSend = true;
    bool done = false;
    EXPECT_EQ(SendKeys(u"^c", sender, [&] { done = true; }), kSendKeysFailed);
    EXPECT_FALSE(done);
  }
  {
    // A character the layout cannot type stops the macro before its first key.
    TFakeKeySender sender;
    sender.Untypeable = {U'\u263A'};
    // The untypeable character is last, yet 'a' and 'b' are not sent either: every character is
    // resolved before the first key goes out.
    EXPECT_EQ(SendKeys(u"ab\u263A", sender), kSendKeysFailed);
    EXPECT_EQ(sender.Trace(), "");
  }
  {
    TFakeKeySender sender;
    EXPECT_EQ(SendKeys(u"a\x01", sender), kSendKeysFailed);  // a control character has no key
    EXPECT_EQ(sender.Trace(), "");
  }
}

TEST(SendKeysTest, EachKeyIsOneBatchAndCharactersAreCodePoints) {
  TFakeKeySender sender;
  // U+1D400 is a surrogate pair in UTF-16 but one key: two keys give two batches of press and
  // release, four events.
  EXPECT_EQ(SendKeys(u"\U0001D400\u00e9", sender), kSendKeysDone);
  EXPECT_EQ(sender.Batches, 2);
  ASSERT_EQ(sender.Events.size(), 4u);
  EXPECT_EQ(sender.Events[0], (TKeyEvent{keysym::ForChar(U'\U0001D400'), true}));
  // For é the keysym equals its code point 0xE9, the Latin-1 rule of X keysyms.
  EXPECT_EQ(sender.Events[2], (TKeyEvent{0xe9, true}));
}

TEST(EscapeMacroTextTest, CapturedTextIsTypedLiterally) {
  const std::u16string words[] = {u"a~b", u"x^w", u"{}", u"1+1@2", u"plain", u"", u"%s{ENTER}"};
  for (const std::u16string& word : words) {
    const std::u16string escaped = EscapeMacroText(word);
    // Escaped text must parse without error into character keys only, with no modifiers, whose
    // characters join back into the word. "%s{ENTER}" therefore stays literal instead of pressing
    // Enter.
    const TParsedMacro macro = ParseMacro(escaped);
    ASSERT_TRUE(macro.Ok()) << U8(word);
    std::u16string typed;
    for (const TMacroKey& key : macro.Keys) {
      EXPECT_EQ(key.Keysym, 0u) << U8(word);
      EXPECT_EQ(key.Modifiers, 0u) << U8(word);
      typed += static_cast<char16_t>(key.Char);
    }
    EXPECT_EQ(typed, word);
  }
  // "}" becomes "{}}", which parses as an empty name and then a typed '}'.
  EXPECT_EQ(EscapeMacroText(u"a~b}"), u"a{~}b{}}");
}

}  // namespace
}  // namespace lexivo
