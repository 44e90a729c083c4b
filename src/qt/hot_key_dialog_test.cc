/*
 * Tests of the Hot Key dialog build it from stored values and check several things: what the
 * controls show, when OK is offered together with an empty problem text, how toggling controls
 * changes MouseTrigger, and which code a key press in the key box records. Enter and Esc are
 * checked to reach the dialog instead of becoming the key.
 */
#include "qt/hot_key_dialog.h"

#include <gtest/gtest.h>

#include <QTest>

#include "desktop/hot_key_code.h"

namespace lexivo {
namespace {

TEST(HotKeyDialogTest, ShowsTheStoredTriggers) {
  // 20 is the stored mouse value these tests read back as the right button with Ctrl.
  THotKeyDialog dialog(kDefaultHotKey, 20);
  EXPECT_EQ(dialog.windowTitle(), "Hot Key");
  // The edit's text comes from HotKeyName through SetCode.
  EXPECT_EQ(dialog.HotKeyEdit()->text(), "Ctrl+Alt+W");
  EXPECT_TRUE(dialog.EnableHook()->isChecked());
  EXPECT_TRUE(dialog.RightB()->isChecked());
  EXPECT_TRUE(dialog.CtrlB()->isChecked());
  EXPECT_FALSE(dialog.ShiftB()->isChecked() || dialog.AltB()->isChecked());
  EXPECT_EQ(dialog.HotKey(), kDefaultHotKey);
  EXPECT_EQ(dialog.MouseTrigger(), 20);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());

  // Off: the mouse controls are greyed, the right button stays the default choice.
  THotKeyDialog off(kDefaultHotKey, 0);
  EXPECT_FALSE(off.EnableHook()->isChecked());
  EXPECT_FALSE(off.Box()->isEnabled());
  EXPECT_TRUE(off.RightB()->isChecked());
  EXPECT_EQ(off.MouseTrigger(), 0);
  // A value with the left and middle bits both set reads as left, as the grab does.
  EXPECT_TRUE(THotKeyDialog(kDefaultHotKey, kMouseLeft | kMouseMiddle | kMouseAlt).LeftB()->isChecked());
}

TEST(HotKeyDialogTest, OkOnlyForTriggersThatAreSafeToGrab) {
  struct Case {
    const char* name;
    int32_t hot_key;
    int32_t mouse;
    bool ok;
  };
  // Each case must agree twice, since OK is enabled exactly when Problem() is empty.
  const Case cases[] = {
      {"the defaults", kDefaultHotKey, 20, true},
      {"no key (a cleared box)", 0, 20, false},
      {"a bare letter", 'B', 0, false},
      {"Shift with a letter", kHotKeyShift | 'B', 0, false},
      {"a function key alone", 0x77, 0, true},
      {"Super with a letter", kHotKeySuper | 'L', 0, true},
      {"the letter fallback", LetterFallbackHotKey('B'), 0, true},
      {"a plain right click", kDefaultHotKey, kMouseRight, false},
      {"a plain left click", kDefaultHotKey, kMouseLeft, false},
      {"a plain middle click (middle-click paste)", kDefaultHotKey, kMouseMiddle, false},
      {"Shift with the middle button", kDefaultHotKey, kMouseMiddle | kMouseShift, true},
      {"Alt with the left button", kDefaultHotKey, kMouseLeft | kMouseAlt, true},
  };
  for (const Case& test : cases) {
    THotKeyDialog dialog(test.hot_key, test.mouse);
    EXPECT_EQ(dialog.OkButton()->isEnabled(), test.ok) << test.name;
    EXPECT_EQ(dialog.Problem().isEmpty(), test.ok) << test.name;
  }
}

TEST(HotKeyDialogTest, TheControlsChangeTheTriggers) {
  THotKeyDialog dialog(kDefaultHotKey, 20);
  dialog.CtrlB()->setChecked(false);  // a plain right click
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  // Turning the hook off clears the problem, even though the controls still describe a bare right
  // click.
  dialog.EnableHook()->setChecked(false);  // no mouse trigger at all
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_FALSE(dialog.Box()->isEnabled());
  EXPECT_EQ(dialog.MouseTrigger(), 0);
  dialog.EnableHook()->setChecked(true);
  dialog.MiddleB()->setChecked(true);
  dialog.ShiftB()->setChecked(true);
  dialog.AltB()->setChecked(true);
  // Several modifiers combine with the middle button by OR.
  EXPECT_EQ(dialog.MouseTrigger(), kMouseMiddle | kMouseShift | kMouseAlt);
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST(HotKeyDialogTest, TheKeyBoxTakesTheChordPressed) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t code;  // the code afterwards
  };
  const Case cases[] = {
      {"Ctrl+Alt+L", Qt::Key_L, Qt::ControlModifier | Qt::AltModifier, kHotKeyCtrl | kHotKeyAlt | 'L'},
      {"F8 alone", Qt::Key_F8, Qt::NoModifier, 0x77},
      {"Ctrl+Shift+Insert", Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier,
       kHotKeyCtrl | kHotKeyShift | 0x2D},
      {"Super+Space", Qt::Key_Space, Qt::MetaModifier, kHotKeySuper | 0x20},
      {"a modifier alone changes nothing", Qt::Key_Control, Qt::ControlModifier, kDefaultHotKey},
      {"Backspace clears", Qt::Key_Backspace, Qt::NoModifier, 0},
      {"Delete clears", Qt::Key_Delete, Qt::NoModifier, 0},
      {"Ctrl+Alt+Delete is a key", Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier,
       kHotKeyCtrl | kHotKeyAlt | 0x2E},
  };
  for (const Case& test : cases) {
    THotKeyDialog dialog(kDefaultHotKey, 20);
    // keyClick sends the events straight to the edit, so no shown window is needed for the code to
    // change.
    QTest::keyClick(dialog.HotKeyEdit(), test.key, test.modifiers);
    EXPECT_EQ(dialog.HotKey(), test.code) << test.name;
    // SetCode writes HotKeyName's text for every code, the cleared 0 included.
    EXPECT_EQ(dialog.HotKeyEdit()->text().toStdString(), HotKeyName(test.code)) << test.name;
  }
  // Enter and Esc alone answer the dialog rather than become the key.
  for (const bool enter : {true, false}) {
    THotKeyDialog dialog(kDefaultHotKey, 20);
    // Shown and focused, so the ignored key event can reach the dialog's own handling, which sets
    // result().
    dialog.show();
    dialog.HotKeyEdit()->setFocus();
    QTest::keyClick(dialog.HotKeyEdit(), enter ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_EQ(dialog.HotKey(), kDefaultHotKey) << enter;
    // Return clicks the default OK and accepts; Escape rejects. In both cases the recorded code
    // stays the default.
    EXPECT_EQ(dialog.result(), enter ? QDialog::Accepted : QDialog::Rejected) << enter;
  }
  // The box refuses a bare letter: OK goes grey until a modifier comes with it.
  THotKeyDialog dialog(kDefaultHotKey, 20);
  QTest::keyClick(dialog.HotKeyEdit(), Qt::Key_B);
  // The edit stores any code HotKeyCode encodes, even an unusable one; Update then refuses OK.
  EXPECT_EQ(dialog.HotKey(), 'B');
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  QTest::keyClick(dialog.HotKeyEdit(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
  // Ctrl+Alt+B replaces the bare 'B', and the rerun Update clears the problem.
  EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

}  // namespace
}  // namespace lexivo
