/*
 * Tests of the hint dialog drive it through ShowHintMessage, whose modal exec() blocks until an
 * answer comes. A 5 ms timer therefore polls for the active modal THintForm and hands it to an
 * action that answers it. The cases check result numbers, captions and default buttons, the
 * don't-show bits of the hint mask, and the text layout, font cap, line ends and F1 help.
 */
#include "qt/hint_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace lexivo {
namespace {

// Shows a hint and lets `act` answer it once it is on screen. A hint that should not
// show at all fails instead of waiting for an answer nobody gives.
int Answer(int32_t buttons, int32_t msg_id, int32_t& mask, const std::function<void(THintForm&)>& act,
           const THintLook& look = {},
           const QString& text = QStringLiteral("Press the button to hear the word.")) {
  // Polling works because exec() runs its own event loop, and this timer fires inside that loop
  // while the dialog waits.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* form = dynamic_cast<THintForm*>(QApplication::activeModalWidget());
    if (!form) return;
    // The timer stops before the action runs, so each hint is answered once even if answering
    // takes further turns of the event loop.
    poll.stop();
    act(*form);
  });
  poll.start();
  // 4522 is the help context; the layout test expects F1 to pass it to ShowHelp.
  return ShowHintMessage(nullptr, QStringLiteral("Sound"), text, buttons, 4522, msg_id, mask, look);
}

TEST(HintDialogTest, AnswersKeepTheirNumbersAndEscNeverSaysYes) {
  struct Case {
    const char* name;
    int32_t buttons;
    std::function<void(THintForm&)> act;
    int result;
  };
  const Case cases[] = {
      {"OK", kHintButtonsOK, [](THintForm& f) { f.OK()->click(); }, kHintResultOK},
      {"Esc with one answer", kHintButtonsOK, [](THintForm& f) { QTest::keyClick(&f, Qt::Key_Escape); },
       kHintResultOK},
      {"Enter with one answer", kHintButtonsOK, [](THintForm& f) { QTest::keyClick(&f, Qt::Key_Return); },
       kHintResultOK},
      {"Yes", kHintButtonsYesNo, [](THintForm& f) { f.OK()->click(); }, kHintResultOK},
      {"No", kHintButtonsYesNo, [](THintForm& f) { f.Cancel()->click(); }, kHintResultNo},
      {"Esc on a question", kHintButtonsYesNo, [](THintForm& f) { QTest::keyClick(&f, Qt::Key_Escape); },
       kHintResultNo},
      {"Enter on a question", kHintButtonsYesNo, [](THintForm& f) { QTest::keyClick(&f, Qt::Key_Return); },
       kHintResultNo},
      {"closed on a question", kHintButtonsYesNo, [](THintForm& f) { f.close(); }, kHintResultNo},
  };
  for (const Case& test : cases) {
    // Mask 2 shares no bit with msg_id 64, so every case shows the hint. None of these answers is
    // "Don't show", so the mask must still be 2 afterwards.
    int32_t mask = 2;
    EXPECT_EQ(Answer(test.buttons, 64, mask, test.act), test.result) << test.name;
    EXPECT_EQ(mask, 2) << test.name;
  }
}

TEST(HintDialogTest, CaptionsFollowTheButtonBits) {
  struct Case {
    int32_t buttons;
    const char* ok;
    bool no_shown;
  };
  // Buttons 1 shows "No" but keeps "&OK", since only bits 1 or 2 turn it into "Yes"; 7 sets all
  // three bits.
  const Case cases[] = {{0, "&OK", false}, {1, "&OK", true}, {2, "Yes", true}, {7, "Yes", true}};
  for (const Case& test : cases) {
    int32_t mask = 0;
    Answer(test.buttons, 1, mask, [&](THintForm& f) {
      EXPECT_EQ(f.windowTitle(), "Sound");
      EXPECT_EQ(f.OK()->text(), test.ok) << test.buttons;
      EXPECT_EQ(f.Button2()->text(), "&Don't show me this again");
      EXPECT_EQ(f.Cancel()->isVisible(), test.no_shown) << test.buttons;
      if (test.no_shown) {
        EXPECT_EQ(f.Cancel()->text(), "No");
      }
      EXPECT_EQ(f.Cancel()->isDefault(), test.no_shown) << test.buttons;
      EXPECT_EQ(f.OK()->isDefault(), !test.no_shown) << test.buttons;
      f.OK()->click();
    });
  }
}

TEST(HintDialogTest, DontShowAgainSilencesTheHintUntilItsBitsAreCleared) {
  int32_t mask = 1;
  // Starting from mask 1, the don't-show button ORs in msg_id 64, giving 65.
  EXPECT_EQ(Answer(kHintButtonsYesNo, 64, mask, [](THintForm& f) { f.Button2()->click(); }), kHintResultDontShow);
  EXPECT_EQ(mask, 65);
  // Shown again, the dialog would wait for an answer forever.
  EXPECT_EQ(Answer(kHintButtonsOK, 64, mask, [](THintForm& f) { ADD_FAILURE() << "shown"; f.OK()->click(); }),
            kHintResultDontShow);
  // ~0x2FF clears bits 0 to 7 and bit 9, which include both 1 and 64. The mask drops to 0, and the
  // hint shows again.
  mask &= ~0x2FF;
  EXPECT_EQ(Answer(kHintButtonsOK, 64, mask, [](THintForm& f) { f.OK()->click(); }), kHintResultOK);
}

TEST(HintDialogTest, TextWrapsAtTheLastButtonInACappedFontWithPlainLineEnds) {
  int32_t mask = 0;
  QFont big(QStringLiteral("Sans"));
  big.setPointSize(20);
  int topic = 0;
  THintLook look{big, [&](int32_t t) { topic = t; }};
  for (int32_t buttons : {kHintButtonsOK, kHintButtonsYesNo}) {
    Answer(
        buttons, 1, mask,
        [&](THintForm& f) {
          // The label's width is fixed to the width of the button row, so its right edge should
          // line up with the right edge of the last visible button.
          QPushButton* last = f.Cancel()->isVisible() ? f.Cancel() : f.OK();
          EXPECT_EQ(f.Label1()->geometry().right(), last->geometry().right()) << buttons;
          EXPECT_GT(f.Label1()->height(), 2 * f.Label1()->fontMetrics().height()) << "wrapped";
          EXPECT_LT(f.Label1()->geometry().bottom(), last->geometry().top());
          // The look asks for 20 points, and the dialog lowers any size above 13 to 13.
          EXPECT_EQ(f.Label1()->font().pointSize(), 13);
          // Each CR LF was turned into LF, so the blank line between the sentences is two
          // newlines.
          EXPECT_TRUE(f.Label1()->text().startsWith("The sound file is not installed.\n\nLexivo"))
              << f.Label1()->text().toStdString();
          QTest::keyClick(&f, Qt::Key_F1);
          EXPECT_EQ(topic, 4522);
          // F1 calls ShowHelp with the help context and accepts the key without closing or
          // answering the dialog.
          EXPECT_TRUE(f.isVisible()) << "help leaves the hint open";
          f.OK()->click();
        },
        look,
        QStringLiteral("The sound file is not installed.\r\n\r\nLexivo speaks the word with the speech synthesizer "
                       "instead, which may sound less natural than a recorded voice."));
  }
}

}  // namespace
}  // namespace lexivo
