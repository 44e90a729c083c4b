/*
 * Turns Qt key presses into keysym-and-modifier chords, and builds the Hot Key dialog around them:
 * a line that records the next chord pressed as a shortcut code, plus controls for the mouse
 * trigger's button and modifiers. Every change of the code or of a mouse control calls Update.
 * Update enables the mouse group only while one-click lookup is on, and disables OK whenever a
 * problem text is shown. MouseTrigger packs the controls back into bits, and gives 0 while the
 * hook is off.
 */
#include "qt/hot_key_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "desktop/hot_key_code.h"
#include "platform/keysyms.h"
#include "window/window_settings.h"

namespace lexivo {

// The modifier bits are set first, so every chord returned below carries them, whichever branch
// picks the keysym.
std::optional<THotKey> ChordOfKeyPress(int qt_key, Qt::KeyboardModifiers modifiers) {
  THotKey chord;
  if (modifiers & Qt::ShiftModifier) chord.Modifiers |= kModShift;
  if (modifiers & Qt::ControlModifier) chord.Modifiers |= kModCtrl;
  if (modifiers & Qt::AltModifier) chord.Modifiers |= kModAlt;
  if (modifiers & Qt::MetaModifier) chord.Modifiers |= kModSuper;
  const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
  // Keypad digits are counted up from kKp0: keypad 7 gives kKp0 + 7.
  if (keypad && qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) {
    chord.Keysym = keysym::kKp0 + static_cast<uint32_t>(qt_key - Qt::Key_0);
    return chord;
  }
  // Only these keypad operators get keypad keysyms. Other keypad keys, such as arrows, fall
  // through to the main-keyboard mapping below.
  if (keypad) {
    switch (qt_key) {
      case Qt::Key_Asterisk: chord.Keysym = keysym::kKpMultiply; return chord;
      case Qt::Key_Plus: chord.Keysym = keysym::kKpAdd; return chord;
      case Qt::Key_Minus: chord.Keysym = keysym::kKpSubtract; return chord;
      case Qt::Key_Slash: chord.Keysym = keysym::kKpDivide; return chord;
      case Qt::Key_Period: chord.Keysym = keysym::kKpDecimal; return chord;
      default: break;
    }
  }
  // Letters become lowercase keysyms, so Qt::Key_B gives 'b' whatever the Shift state.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) {
    chord.Keysym = static_cast<uint32_t>(qt_key - Qt::Key_A + 'a');
  } else if (qt_key > Qt::Key_Space && qt_key <= Qt::Key_AsciiTilde) {
    chord.Keysym = static_cast<uint32_t>(qt_key);  // printable ASCII: its own keysym
  } else if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) {
    // F keys are counted up from kF1, so F8 gives kF1 + 7.
    chord.Keysym = keysym::kF1 + static_cast<uint32_t>(qt_key - Qt::Key_F1);
  } else {
    switch (qt_key) {
      case Qt::Key_Space: chord.Keysym = ' '; break;
      case Qt::Key_Insert: chord.Keysym = keysym::kInsert; break;
      case Qt::Key_Delete: chord.Keysym = keysym::kDelete; break;
      case Qt::Key_Home: chord.Keysym = keysym::kHome; break;
      case Qt::Key_End: chord.Keysym = keysym::kEnd; break;
      case Qt::Key_PageUp: chord.Keysym = keysym::kPageUp; break;
      case Qt::Key_PageDown: chord.Keysym = keysym::kPageDown; break;
      case Qt::Key_Left: chord.Keysym = keysym::kLeft; break;
      case Qt::Key_Up: chord.Keysym = keysym::kUp; break;
      case Qt::Key_Right: chord.Keysym = keysym::kRight; break;
      case Qt::Key_Down: chord.Keysym = keysym::kDown; break;
      case Qt::Key_Tab: chord.Keysym = keysym::kTab; break;
      case Qt::Key_Return: chord.Keysym = keysym::kReturn; break;
      // Qt reports the keypad's Enter as Key_Enter and the main key as Key_Return.
      case Qt::Key_Enter: chord.Keysym = keysym::kKpEnter; break;
      case Qt::Key_Escape: chord.Keysym = keysym::kEscape; break;
      case Qt::Key_Backspace: chord.Keysym = keysym::kBackSpace; break;
      case Qt::Key_Pause: chord.Keysym = keysym::kPause; break;
      case Qt::Key_Print: chord.Keysym = keysym::kPrint; break;
      default: return std::nullopt;  // a modifier alone, or a key the codes lack
    }
  }
  return chord;
}

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  setPlaceholderText(QStringLiteral("None"));
  // The text is what was pressed, never typed into.
  setContextMenuPolicy(Qt::NoContextMenu);
}

// Emits even when the code is unchanged, so every call reruns whatever is connected, the dialog's
// Update included.
void THotKeyEdit::SetCode(int32_t code) {
  FCode = code;
  setText(QString::fromStdString(HotKeyName(code)));
  emit CodeChanged(code);
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is dropped here so that keypad Delete or Enter count as bare keys.
  // ChordOfKeyPress still gets the full modifiers, so the keypad keysyms come out.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  // Only a bare Backspace or Delete clears the code. With Ctrl and Alt, Delete becomes a hot key
  // in its own right.
  if (mods == Qt::NoModifier && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
    SetCode(0);
    return;
  }
  // Alone, Enter and Esc answer the dialog (neither could be a hot key on its own).
  if (mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                                 event->key() == Qt::Key_Escape)) {
    // The ignored event travels to the dialog, whose own key handling answers Return with the
    // default OK and Escape with reject.
    event->ignore();
    return;
  }
  const std::optional<THotKey> chord = ChordOfKeyPress(event->key(), event->modifiers());
  // A chord HotKeyCode cannot encode, or no chord at all, leaves the code and the text as they
  // were.
  const std::optional<int32_t> code = chord ? HotKeyCode(*chord) : std::nullopt;
  if (code) SetCode(*code);
  event->accept();  // nothing pressed here types into the line or closes the dialog
}

THotKeyDialog::THotKeyDialog(int32_t hot_key, int32_t mouse, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Hot Key"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Hot key to look up the word in another program:"), this));
  FHotKey = new THotKeyEdit(this);
  // This SetCode emits CodeChanged before any connection exists, so the constructor calls Update
  // itself at its end.
  FHotKey->SetCode(hot_key);
  layout->addWidget(FHotKey);

  FEnableHook = new QCheckBox(QStringLiteral("Enable one-click look up"), this);
  // Any nonzero stored value means one-click lookup is on.
  FEnableHook->setChecked(mouse != 0);
  layout->addWidget(FEnableHook);

  FBox = new QGroupBox(QStringLiteral("Look up word under the mouse"), this);
  auto* box = new QVBoxLayout(FBox);
  auto* buttons = new QHBoxLayout;
  FLeft = new QRadioButton(QStringLiteral("Left"), FBox);
  FMiddle = new QRadioButton(QStringLiteral("Middle"), FBox);
  FRight = new QRadioButton(QStringLiteral("Right"), FBox);
  for (QRadioButton* b : {FLeft, FMiddle, FRight}) buttons->addWidget(b);
  box->addLayout(buttons);
  auto* modifiers = new QHBoxLayout;
  FShift = new QCheckBox(QStringLiteral("Shift"), FBox);
  FAlt = new QCheckBox(QStringLiteral("Alt"), FBox);
  FCtrl = new QCheckBox(QStringLiteral("Ctrl"), FBox);
  for (QCheckBox* b : {FShift, FAlt, FCtrl}) modifiers->addWidget(b);
  box->addLayout(modifiers);
  layout->addWidget(FBox);
  // The button as the trigger's bits read: left, else middle, else right (the default).
  if (mouse & kMouseLeft)
    FLeft->setChecked(true);
  else if (mouse & kMouseMiddle)
    FMiddle->setChecked(true);
  else
    FRight->setChecked(true);
  // The modifier boxes read their own bits, whichever button was chosen above.
  FShift->setChecked((mouse & kMouseShift) != 0);
  FAlt->setChecked((mouse & kMouseAlt) != 0);
  FCtrl->setChecked((mouse & kMouseCtrl) != 0);

  FProblem = new QLabel(this);
  FProblem->setWordWrap(true);
  layout->addWidget(FProblem);

  auto* row = new QHBoxLayout;
  row->addStretch();
  FOk = new QPushButton(QStringLiteral("OK"), this);
  FOk->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  row->addWidget(FOk);
  row->addWidget(FCancel);
  layout->addLayout(row);

  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FHotKey, &THotKeyEdit::CodeChanged, this, [this] { Update(); });
  // Every toggle of the hook box, a radio button or a modifier box reruns Update. Without this, OK
  // would keep its state while the trigger changes.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FEnableHook, FLeft, FMiddle, FRight, FShift, FAlt, FCtrl})
    connect(b, &QAbstractButton::toggled, this, [this] { Update(); });
  // Needed because the signals fired while the controls were set up above had no connections yet.
  Update();
}

int32_t THotKeyDialog::MouseTrigger() const {
  // With the hook off the result is 0, whatever the button and modifier boxes still show.
  if (!FEnableHook->isChecked()) return 0;
  // Right is the fallback when neither left nor middle is checked, matching the constructor's
  // default.
  int32_t bits = FLeft->isChecked() ? kMouseLeft : FMiddle->isChecked() ? kMouseMiddle : kMouseRight;
  if (FShift->isChecked()) bits |= kMouseShift;
  if (FAlt->isChecked()) bits |= kMouseAlt;
  if (FCtrl->isChecked()) bits |= kMouseCtrl;
  return bits;
}

void THotKeyDialog::Update() {
  FBox->setEnabled(FEnableHook->isChecked());
  QString problem;
  // UsableHotKey decides. A code of 0 gets the "press a key" message; any other unusable code gets
  // the missing-modifier message.
  if (!UsableHotKey(HotKey()))
    problem = HotKey() == 0 ? QStringLiteral("Press the hot key in the box above.")
                            : QStringLiteral("The hot key needs Ctrl, Alt or Super (a function key may stand alone).");
  else if (FEnableHook->isChecked() && (MouseTrigger() & kMouseModifiers) == 0)
    problem = QStringLiteral("Check Shift, Alt or Ctrl: a click alone is no trigger.");
  FProblem->setText(problem);
  FProblem->setVisible(!problem.isEmpty());
  // OK stays disabled while any problem text is set. Its text is cleared as soon as the triggers
  // become usable.
  FOk->setEnabled(problem.isEmpty());
}

}  // namespace lexivo
