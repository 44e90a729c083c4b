#include "platform/linux/xcb_desktop_triggers.h"

#include <gtest/gtest.h>
#include <poll.h>

#include "platform/linux/x11_tests/x11_test_support.h"

namespace lexivo {
namespace {

using x11_testing::Sh;

constexpr THotKey kCtrlAltW{0x77, kModCtrl | kModAlt};  // XK_w

// Triggers with a handler that records what fired.
struct TRecordedTriggers {
  TXcbDesktopTriggers Triggers;
  std::vector<TTriggerEvent> Events;

  TRecordedTriggers() {
    Triggers.SetHandler([this](const TTriggerEvent& event) { Events.push_back(event); });
  }
  // Runs the event loop for `time` (the triggers' owner would, on its GUI thread).
  void Pump(std::chrono::milliseconds time) {
    auto end = std::chrono::steady_clock::now() + time;
    pollfd fd{Triggers.Fd(), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
      Triggers.ProcessEvents();
      poll(&fd, 1, 10);
    }
    Triggers.ProcessEvents();
  }
};

TEST(XcbDesktopTriggersTest, HotKeyFiresOnceForAPressHeldOrRepeated) {
  LEXIVO_NEED_DISPLAY();
  TRecordedTriggers t;
  ASSERT_EQ(t.Triggers.GrabHotKey(kCtrlAltW), TGrabResult::Grabbed);
  ASSERT_EQ(t.Triggers.GrabHotKey(kCtrlAltW), TGrabResult::Grabbed);  // again: still one grab

  ASSERT_TRUE(Sh("xdotool key ctrl+alt+w"));
  t.Pump(std::chrono::milliseconds(300));
  ASSERT_EQ(t.Events.size(), 1u);
  EXPECT_EQ(t.Events[0].Kind, TTriggerKind::HotKey);
  EXPECT_EQ(t.Events[0].HotKey, kCtrlAltW);
  EXPECT_NE(t.Events[0].Timestamp, 0u);

  // Held down long enough to repeat, and pressed again while down: one trigger.
  ASSERT_TRUE(Sh("xdotool keydown ctrl+alt+w sleep 0.8 keydown w keydown w keyup w keyup alt keyup ctrl"));
  t.Pump(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Events.size(), 2u);

  // Whatever the lock keys: Num Lock on (and off again afterwards).
  ASSERT_TRUE(Sh("xdotool key Num_Lock key ctrl+alt+w key Num_Lock"));
  t.Pump(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Events.size(), 3u);

  // Without Alt the key is not the hot key; once ungrabbed the hot key fires no more.
  t.Triggers.UngrabHotKey(kCtrlAltW);
  ASSERT_TRUE(Sh("xdotool key ctrl+w key ctrl+alt+w"));
  t.Pump(std::chrono::milliseconds(300));
  EXPECT_EQ(t.Events.size(), 3u);
}

TEST(XcbDesktopTriggersTest, AKeyHeldByAnotherProgramOrMissingIsTaken) {
  LEXIVO_NEED_DISPLAY();
  TXcbDesktopTriggers first, second;
  ASSERT_EQ(first.GrabHotKey(kCtrlAltW), TGrabResult::Grabbed);
  EXPECT_EQ(second.GrabHotKey(kCtrlAltW), TGrabResult::Taken);
  EXPECT_EQ(second.GrabHotKey({0x78, kModCtrl | kModAlt}), TGrabResult::Grabbed);  // Ctrl+Alt+X is free
  EXPECT_EQ(second.GrabHotKey({0x1002603, kModCtrl}), TGrabResult::Taken);         // no key types U+2603
  first.UngrabHotKey(kCtrlAltW);
  EXPECT_EQ(second.GrabHotKey(kCtrlAltW), TGrabResult::Grabbed);
}

TEST(XcbDesktopTriggersTest, MouseTriggerIsConsumedAndNamesTheWindowUnderThePointer) {
  LEXIVO_NEED_WINDOW_MANAGER();
  x11_testing::TTestClient client;
  xcb_window_t target = client.Map(200, 200, 300, 200, "target", "Target", "target");
  TScreenPoint origin = client.Origin(target);
  TRecordedTriggers t;
  const TMouseTrigger ctrl_right{3, kModCtrl};
  ASSERT_EQ(t.Triggers.GrabMouseTrigger(ctrl_right), TGrabResult::Grabbed);
  client.Presses();

  TScreenPoint at{origin.X + 50, origin.Y + 40};
  ASSERT_TRUE(Sh("xdotool mousemove " + std::to_string(at.X) + " " + std::to_string(at.Y) +
                 " keydown ctrl click 3 keyup ctrl"));
  t.Pump(std::chrono::milliseconds(300));
  ASSERT_EQ(t.Events.size(), 1u);
  EXPECT_EQ(t.Events[0].Kind, TTriggerKind::Mouse);
  EXPECT_EQ(t.Events[0].Mouse, ctrl_right);
  EXPECT_EQ(t.Events[0].Point, at);
  EXPECT_EQ(t.Events[0].Window, target);
  EXPECT_TRUE(client.Presses().empty()) << "the target saw the trigger's click";

  // A click without Ctrl is the target's.
  ASSERT_TRUE(Sh("xdotool click 3"));
  t.Pump(std::chrono::milliseconds(200));
  EXPECT_EQ(t.Events.size(), 1u);
  EXPECT_EQ(client.Presses(), std::vector<uint8_t>{3});
}

TEST(XcbDesktopTriggersTest, WithoutADisplayEveryGrabIsUnsupported) {
  const char* saved = std::getenv("DISPLAY");
  std::string display = saved ? saved : "";
  unsetenv("DISPLAY");
  {
    TXcbDesktopTriggers triggers;
    EXPECT_EQ(triggers.Fd(), -1);
    EXPECT_EQ(triggers.GrabHotKey(kCtrlAltW), TGrabResult::Unsupported);
    EXPECT_EQ(triggers.GrabMouseTrigger({3, kModCtrl}), TGrabResult::Unsupported);
    triggers.ProcessEvents();
  }
  if (saved) setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
}  // namespace lexivo
