/*
 * Tests the tray's menu without needing a tray host. A recorder stands in for the resident's
 * actions: it logs each ShowOrCapture call as 0 or 1 and each other command by its enum value, and
 * it serves a state the tests change between calls. The tests check the menu's order, that each
 * item reaches its action, and that labels follow the state.
 */
#include "qt/resident_tray.h"

#include <gtest/gtest.h>

#include <vector>

namespace lexivo {
namespace {

struct TRecorder {
  TTrayState State;
  std::vector<int> Calls;  // ShowOrCapture: 0 show, 1 web; commands: their ids

  TResidentTray::TActions Actions() {
    TResidentTray::TActions actions;
    actions.ShowOrCapture = [this](bool web) { Calls.push_back(web ? 1 : 0); };
    actions.Command = [this](TTrayCommand command) { Calls.push_back(static_cast<int>(command)); };
    // The state is returned by value on each call, so a change to recorder.State shows at the next
    // Update.
    actions.State = [this] { return State; };
    return actions;
  }
};

TEST(ResidentTrayTest, TheMenuHasTheResidentsCommandsInOrder) {
  TRecorder recorder;
  TResidentTray tray(recorder.Actions(), false);
  QStringList texts;
  for (QAction* action : tray.Menu()->actions()) texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts.join('|'),
            "Show Lexivo...|Look on the Web...|-|Change hot key...|Disable hot keys|Disable direct program links|-|"
            "Help...|About Lexivo...|-|Exit");
}

TEST(ResidentTrayTest, EachItemRunsItsCommand) {
  TRecorder recorder;
  TResidentTray tray(recorder.Actions(), false);
  for (TTrayCommand command : {TTrayCommand::Show, TTrayCommand::Web, TTrayCommand::HotKey, TTrayCommand::HotKeys,
                               TTrayCommand::DirectLinks, TTrayCommand::Help, TTrayCommand::About, TTrayCommand::Exit})
    tray.Action(command)->trigger();
  // Show and Web go through ShowOrCapture (0 and 1); the rest arrive as their ids, e.g. HotKey as
  // 75.
  EXPECT_EQ(recorder.Calls, (std::vector<int>{0, 1, 75, 88, 76, 72, 65, 69}));
}

TEST(ResidentTrayTest, LabelsFollowTheState) {
  TRecorder recorder;
  TResidentTray tray(recorder.Actions(), false);
  recorder.State.HotKeysEnabled = false;
  recorder.State.DirectLinksEnabled = false;
  tray.Update();
  EXPECT_EQ(tray.Action(TTrayCommand::HotKeys)->text(), "Enable hot keys");
  EXPECT_EQ(tray.Action(TTrayCommand::DirectLinks)->text(), "Enable direct program links");
  // The menu reads the state again as it opens, whoever changed it.
  recorder.State.HotKeysEnabled = true;
  // Emitting the signal runs the constructor's Update hook without opening the menu.
  emit tray.Menu()->aboutToShow();
  EXPECT_EQ(tray.Action(TTrayCommand::HotKeys)->text(), "Disable hot keys");
}

TEST(ResidentTrayTest, WithoutATrayHostTheResidentRunsWithoutAnIcon) {
  TRecorder recorder;
  testing::internal::CaptureStderr();
  TResidentTray tray(recorder.Actions(), true);
  const std::string said = testing::internal::GetCapturedStderr();
  // With a host on the session bus or an XEmbed tray, the icon exists and the no-host checks do
  // not apply.
  if (tray.Icon()) GTEST_SKIP() << "a tray host runs here";
  EXPECT_NE(said.find("no tray host"), std::string::npos) << said;
  // The balloon was asked for but only shows when the icon is made.
  EXPECT_TRUE(tray.BalloonShown().isEmpty());
}

}  // namespace
}  // namespace lexivo
