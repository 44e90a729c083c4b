// The window's edit box: a combo box whose drop-down list is the history and whose edit
// field hands keys to the window logic before and after it edits the text.
//
// TKeyWordEdit is the edit field. For every key it first asks OnKeyDown (the window may
// take arrow, page, Enter, Esc and Ctrl+Backspace keys for the type-ahead list or the
// definitions); a key it does not take is edited as usual and then, when it typed a
// character, reported to OnKeyPress. Alt with a printable key types nothing: it is a
// button's or a menu's key. Focus loss is reported to OnFocusOut.
//
// TKeyWordBox is the combo box (it has the focus for its field): the keys reach the
// field, Alt+Down and F4 open the history; the platform's own completion is off, the text is at
// most 255 characters, typed text is never added to the list by the box itself (the
// window keeps the history), and it tells whether its list is dropped down.
//
// GUI thread only.
#ifndef LEXIVO_QT_KEY_WORD_BOX_H_
#define LEXIVO_QT_KEY_WORD_BOX_H_

#include <functional>

#include <QComboBox>
#include <QLineEdit>

#include "platform/window_controls.h"

namespace lexivo {

class TKeyWordEdit : public QLineEdit {
 public:
  explicit TKeyWordEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

  // A key down: returns true when the window consumed it.
  std::function<bool(TEditKey key, bool ctrl)> OnKeyDown;
  // A character the edit field took; returns true when the window consumed it (the
  // field's own reaction, e.g. to Enter, is then skipped).
  std::function<bool(char16_t c, bool ctrl_or_alt)> OnKeyPress;
  // Enter that neither the type-ahead list nor the history took: the window searches.
  std::function<void()> OnEnter;
  std::function<void()> OnFocusOut;

  // A key that reached the combo box, which has the focus for the field.
  void Key(QKeyEvent* event) { keyPressEvent(event); }

 protected:
  // The window's Ctrl shortcuts (Ctrl+D: add a bookmark, ...) win over the field's own
  // bindings; the field keeps the editing ones (Ctrl+A, C, V, X, Y, Z, the arrows).
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class TKeyWordBox : public QComboBox {
 public:
  explicit TKeyWordBox(QWidget* parent = nullptr);

  TKeyWordEdit* Edit() const { return FEdit; }
  bool DroppedDown() const { return FDroppedDown; }
  // The highlighted row of the open list, or -1.
  int Highlighted() const;
  // The list is about to drop down (the window closes the type-ahead list).
  std::function<void()> OnDropDown;
  // A key in the open list: Delete removes the highlighted entry from the history.
  std::function<void(TEditKey key)> OnListKey;

  void showPopup() override;
  void hidePopup() override;

 protected:
  // Every key but those that open the history list goes to the edit field first (the
  // box itself would step through the history on Up and Down, replacing the text).
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TKeyWordEdit* FEdit;
  bool FDroppedDown = false;
};

// The window's key for a Qt key code (Other for keys the window does not know).
TEditKey EditKeyOf(int qt_key);

}  // namespace lexivo

#endif  // LEXIVO_QT_KEY_WORD_BOX_H_
