// THotKeyDialog: the "Hot Key" dialog of the desktop-lookup resident. It edits the two
// triggers as the settings store them: the hot key (a shortcut code, desktop/hot_key_code.h)
// and the mouse trigger (a button with modifier keys, or off).
//
// OK is offered only for triggers that are safe to grab from the whole desktop: a hot key
// with Ctrl, Alt or Super (a function key may stand alone; a bare letter would be taken
// from every program), and a mouse trigger with at least one modifier (a plain left or
// right click would take every click, a plain middle click would end middle-click paste).
//
// GUI thread only.
#ifndef LEXIVO_QT_HOT_KEY_DIALOG_H_
#define LEXIVO_QT_HOT_KEY_DIALOG_H_

#include <cstdint>
#include <optional>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/desktop_triggers.h"

class QKeyEvent;

namespace lexivo {

// The X keysym and TModifier bits of a key press as Qt reports it; none for a modifier
// key alone or a key the hot keys cannot use.
std::optional<THotKey> ChordOfKeyPress(int qt_key, Qt::KeyboardModifiers modifiers);

// A line that shows a hot key and takes the next key pressed in it as the new one.
// Backspace or Delete alone clear it (0); Enter or Esc alone go to the dialog.
class THotKeyEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit THotKeyEdit(QWidget* parent = nullptr);
  int32_t Code() const { return FCode; }
  void SetCode(int32_t code);

 signals:
  void CodeChanged(int32_t code);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int32_t FCode = 0;
};

class THotKeyDialog : public QDialog {
 public:
  // `hot_key` and `mouse` as stored.
  THotKeyDialog(int32_t hot_key, int32_t mouse, QWidget* parent = nullptr);

  // The triggers as the dialog now sets them: the hot key's code, and the mouse trigger's
  // bits (0 when one-click lookup is off).
  int32_t HotKey() const { return FHotKey->Code(); }
  int32_t MouseTrigger() const;

  THotKeyEdit* HotKeyEdit() const { return FHotKey; }
  QCheckBox* EnableHook() const { return FEnableHook; }
  QGroupBox* Box() const { return FBox; }
  QRadioButton* LeftB() const { return FLeft; }
  QRadioButton* MiddleB() const { return FMiddle; }
  QRadioButton* RightB() const { return FRight; }
  QCheckBox* ShiftB() const { return FShift; }
  QCheckBox* AltB() const { return FAlt; }
  QCheckBox* CtrlB() const { return FCtrl; }
  QPushButton* OkButton() const { return FOk; }
  QPushButton* CancelButton() const { return FCancel; }
  // Why OK is refused; empty while it is offered.
  QString Problem() const { return FProblem->text(); }

 private:
  // Enables the mouse controls with one-click lookup, and OK for usable triggers only.
  void Update();

  THotKeyEdit* FHotKey;
  QCheckBox* FEnableHook;
  QGroupBox* FBox;
  QRadioButton *FLeft, *FMiddle, *FRight;
  QCheckBox *FShift, *FAlt, *FCtrl;
  QLabel* FProblem;
  QPushButton *FOk, *FCancel;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_HOT_KEY_DIALOG_H_
