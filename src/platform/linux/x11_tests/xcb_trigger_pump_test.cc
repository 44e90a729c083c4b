// Built with Qt only: the triggers on a Qt event loop, as the resident runs them.
#if __has_include(<QCoreApplication>)
#include "platform/linux/xcb_trigger_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/linux/x11_tests/x11_test_support.h"

namespace lexivo {
namespace {

TEST(XcbTriggerPumpTest, AHotKeyReachesTheQtLoop) {
  LEXIVO_NEED_DISPLAY();
  static int argc = 1;
  static char name[] = "desktop_x11_tests";
  static char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  TXcbDesktopTriggers triggers;
  int fired = 0;
  triggers.SetHandler([&](const TTriggerEvent&) { ++fired; });
  ASSERT_EQ(triggers.GrabHotKey({0x77, kModCtrl | kModAlt}), TGrabResult::Grabbed);
  auto pump = PumpOnQtLoop(triggers);
  ASSERT_TRUE(pump);
  ASSERT_TRUE(x11_testing::Sh("xdotool key ctrl+alt+w"));
  QElapsedTimer timer;
  timer.start();
  while (fired == 0 && timer.elapsed() < 3000) app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace lexivo
#endif
