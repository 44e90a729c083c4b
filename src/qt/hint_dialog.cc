#include "qt/hint_dialog.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace lexivo {

namespace {

constexpr qreal kMaxTextPoints = 13;
constexpr int kMargin = 10;
constexpr int kButtonSpacing = 6;

// Texts written for other systems end their lines with CR LF, or a lone CR.
QString PlainLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

THintForm::THintForm(QWidget* parent, const QString& caption, const QString& text, int32_t buttons,
                     int32_t help_context, int32_t msg_id, int32_t& hints_mask, const THintLook& look)
    : QDialog(parent),
      FLabel(new QLabel(PlainLines(text), this)),
      FOK(new QPushButton(QStringLiteral("&OK"), this)),
      FButton2(new QPushButton(QStringLiteral("&Don't show me this again"), this)),
      FCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FHelpContext(help_context),
      FMsgID(msg_id),
      FHintsMask(hints_mask),
      FShowHelp(look.ShowHelp) {
  setWindowTitle(caption);
  setModal(true);
  if (parent && (parent->window()->windowFlags() & Qt::WindowStaysOnTopHint))
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

  FLabel->setObjectName(QStringLiteral("Label1"));
  FOK->setObjectName(QStringLiteral("OK"));
  FButton2->setObjectName(QStringLiteral("Button2"));
  FCancel->setObjectName(QStringLiteral("Cancel"));
  if (look.TextFont) {
    QFont font = *look.TextFont;
    if (font.pointSizeF() > kMaxTextPoints) font.setPointSizeF(kMaxTextPoints);
    FLabel->setFont(font);
  }
  FLabel->setTextFormat(Qt::PlainText);
  FLabel->setWordWrap(true);
  FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  const bool question = (buttons & 7) != 0;
  if (buttons & 6) FOK->setText(QStringLiteral("Yes"));
  FCancel->setVisible(question);
  if (question) FCancel->setText(QStringLiteral("No"));
  QPushButton* default_button = question ? FCancel : FOK;
  default_button->setDefault(true);
  default_button->setFocus();

  connect(FOK, &QPushButton::clicked, this, [this] { done(kHintResultOK); });
  connect(FCancel, &QPushButton::clicked, this, [this] { done(kHintResultNo); });
  connect(FButton2, &QPushButton::clicked, this, [this] {
    FHintsMask |= FMsgID;
    done(kHintResultDontShow);
  });

  // The text wraps at the right edge of the last button shown; the buttons sit half a
  // button height below it and as much again above the bottom edge.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kButtonSpacing);
  row->addWidget(FButton2);
  row->addWidget(FOK);
  if (question) row->addWidget(FCancel);
  int row_width = 0;
  int button_height = 0;
  for (QPushButton* b : {FButton2, FOK, FCancel}) {
    if (b == FCancel && !question) continue;
    row_width += b->sizeHint().width();
    button_height = std::max(button_height, b->sizeHint().height());
  }
  row_width += kButtonSpacing * (question ? 2 : 1);
  FLabel->setFixedWidth(row_width);
  FLabel->setFixedHeight(FLabel->heightForWidth(row_width));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setContentsMargins(kMargin, kMargin, kMargin, button_height);
  layout->setSpacing(button_height / 2);
  layout->addWidget(FLabel);
  layout->addLayout(row);
  // A window manager may give the dialog more width than it asked for; the buttons keep
  // their places under the text's right edge instead of stretching to fill it.
  layout->setAlignment(row, Qt::AlignLeft);
}

void THintForm::reject() { done(FCancel->isVisible() ? kHintResultNo : kHintResultOK); }

void THintForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
    if (FShowHelp) FShowHelp(FHelpContext);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void THintForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Keep the whole dialog inside the work area of its monitor.
  QScreen* screen = this->screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = frameGeometry();
  int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) move(left, top);
}

int ShowHintMessage(QWidget* parent, const QString& caption, const QString& text, int32_t buttons,
                    int32_t help_context, int32_t msg_id, int32_t& hints_mask, const THintLook& look) {
  if (msg_id & hints_mask) return kHintResultDontShow;
  THintForm form(parent, caption, text, buttons, help_context, msg_id, hints_mask, look);
  return form.exec();
}

}  // namespace lexivo
