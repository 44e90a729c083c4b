// The hint dialog: a short message the user may ask never to see again. Each hint has
// one or more bits of the stored hint mask ("Hints8"); a hint whose bits are set in the
// mask is not shown at all.
//
// The dialog has a text and one row of buttons: "&Don't show me this again", then "&OK"
// alone (one answer) or "Yes" and "No" (a question). Esc and the window's close button
// answer "No" when the question is asked and "&OK" otherwise, so that a user who
// dismisses a question never agrees to it by accident. The results keep the numbers the
// callers test: 6 OK or Yes, 1 don't show again, 2 No.
//
// GUI thread only.
#ifndef LEXIVO_QT_HINT_DIALOG_H_
#define LEXIVO_QT_HINT_DIALOG_H_

#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace lexivo {

inline constexpr int kHintResultOK = 6;        // "&OK", or "Yes"
inline constexpr int kHintResultDontShow = 1;  // "&Don't show me this again", or not shown
inline constexpr int kHintResultNo = 2;        // "No"

// The Buttons argument: one answer, or Yes and No.
inline constexpr int32_t kHintButtonsOK = 0;
inline constexpr int32_t kHintButtonsYesNo = 7;

// What the hint dialog borrows from the window.
struct THintLook {
  // The font of the definitions panel; the text takes it, at most 13 points. None: the
  // dialog's own font.
  std::optional<QFont> TextFont;
  // Opens help topic n (F1 in the dialog); empty: F1 does nothing.
  std::function<void(int32_t topic)> ShowHelp;
};

class THintForm : public QDialog {
 public:
  // The dialog for one hint. `buttons`: any of the low three bits set shows "No" (the
  // default button then) and bit 1 or 2 turns "&OK" into "Yes". `msg_id` are the bits
  // "&Don't show me this again" sets in `hints_mask`, which must outlive the dialog.
  THintForm(QWidget* parent, const QString& caption, const QString& text, int32_t buttons, int32_t help_context,
            int32_t msg_id, int32_t& hints_mask, const THintLook& look = {});

  QLabel* Label1() const { return FLabel; }
  QPushButton* OK() const { return FOK; }
  QPushButton* Button2() const { return FButton2; }
  QPushButton* Cancel() const { return FCancel; }
  int32_t MsgID() const { return FMsgID; }

  // Esc and the close button: "No" when shown, else "&OK".
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* FLabel;
  QPushButton* FOK;
  QPushButton* FButton2;
  QPushButton* FCancel;
  int32_t FHelpContext;
  int32_t FMsgID;
  int32_t& FHintsMask;
  std::function<void(int32_t)> FShowHelp;
};

// Shows the hint modally and returns the answer (kHintResult*). When `msg_id` shares a
// bit with `hints_mask`, returns kHintResultDontShow at once without showing anything.
int ShowHintMessage(QWidget* parent, const QString& caption, const QString& text, int32_t buttons,
                    int32_t help_context, int32_t msg_id, int32_t& hints_mask, const THintLook& look = {});

}  // namespace lexivo

#endif  // LEXIVO_QT_HINT_DIALOG_H_
