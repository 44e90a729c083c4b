#include "qt/key_word_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace lexivo {

TEditKey EditKeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TEditKey::Enter;
    case Qt::Key_Delete: return TEditKey::Delete;
    case Qt::Key_Backspace: return TEditKey::Backspace;
    case Qt::Key_PageUp: return TEditKey::PageUp;
    case Qt::Key_PageDown: return TEditKey::PageDown;
    case Qt::Key_Up: return TEditKey::Up;
    case Qt::Key_Down: return TEditKey::Down;
    case Qt::Key_Escape: return TEditKey::Escape;
    default: return TEditKey::Other;
  }
}

void TKeyWordEdit::keyPressEvent(QKeyEvent* event) {
  const TEditKey key = EditKeyOf(event->key());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool ctrl_or_alt = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  // Ctrl+Backspace is the window's (delete the last word); QLineEdit would delete only
  // to the caret, so it never sees the key.
  if (OnKeyDown && OnKeyDown(key, ctrl)) {
    event->accept();
    return;
  }
  if (key == TEditKey::Enter) {
    // The box's own Enter handling (returnPressed, the combo's item insertion) is not
    // wanted: Enter accepts a type-ahead row or searches.
    if (!(OnKeyPress && OnKeyPress(u'\r', ctrl_or_alt)) && OnEnter) OnEnter();
    event->accept();
    return;
  }
  // Alt with a letter is a button's or a menu's key: where none answers to it (Alt+B on a
  // word without a verb), the letter must not replace the word in the box.
  const bool alt_only = (event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier);
  if (alt_only && !event->text().isEmpty() && event->text().at(0).isPrint()) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
  const QString text = event->text();
  if (text.size() == 1 && OnKeyPress) OnKeyPress(text.at(0).unicode(), ctrl_or_alt);
}

bool TKeyWordEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const int k = key->key();
    const bool letter = k >= Qt::Key_A && k <= Qt::Key_Z;
    const bool editing = k == Qt::Key_A || k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Y ||
                         k == Qt::Key_Z;
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && letter && !editing) {
      event->ignore();  // not taken: the shortcut runs
      return false;
    }
  }
  return QLineEdit::event(event);
}

void TKeyWordEdit::focusOutEvent(QFocusEvent* event) {
  {
    // Leaving the field says nothing to the combo box: it would take it as picking the
    // history entry equal to the text, and the window would look the word up again (the
    // click that moved the focus would then land on a rebuilt window and be lost).
    const QSignalBlocker quiet(this);
    QLineEdit::focusOutEvent(event);
  }
  if (OnFocusOut) OnFocusOut();
}

TKeyWordBox::TKeyWordBox(QWidget* parent) : QComboBox(parent), FEdit(new TKeyWordEdit(this)) {
  setEditable(true);
  setLineEdit(FEdit);
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(20);
  FEdit->setMaxLength(255);
  view()->installEventFilter(this);
}

int TKeyWordBox::Highlighted() const {
  if (!FDroppedDown) return -1;
  const QModelIndex i = view()->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TKeyWordBox::showPopup() {
  if (OnDropDown) OnDropDown();
  FDroppedDown = true;
  QComboBox::showPopup();
}

void TKeyWordBox::hidePopup() {
  FDroppedDown = false;
  QComboBox::hidePopup();
}

void TKeyWordBox::keyPressEvent(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  const int k = event->key();
  const bool opens_list = k == Qt::Key_F4 || (alt && (k == Qt::Key_Down || k == Qt::Key_Up));
  if (opens_list || FDroppedDown) {
    QComboBox::keyPressEvent(event);
    return;
  }
  FEdit->Key(event);
}

bool TKeyWordBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress && OnListKey) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      OnListKey(TEditKey::Delete);
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

}  // namespace lexivo
