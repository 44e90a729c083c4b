// The text capture against real programs: a GTK 3 and a Qt 6 program with known text,
// on a private X server and session bus (scripts/with_desktop_bus.sh). The programs report
// the screen point of any character, so the tests do not depend on fonts or window places.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux/atspi_text_capture.h"
#include "tests/desktop/target_process.h"
#ifdef LEXIVO_QT_TARGET
#include "platform/linux/qt_accessibility_switch.h"
#endif

namespace lexivo {
namespace {

using namespace std::chrono_literals;
using testing::TTarget;
using TClock = std::chrono::steady_clock;

std::string U8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

class DesktopCaptureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    // The helper is found beside the program, as the resident finds it.
    capture_ = new TAtspiTextCapture();
    gtk_ = Start(LEXIVO_GTK_TARGET);
#ifdef LEXIVO_QT_TARGET
    qt_ = Start(LEXIVO_QT_TARGET);
#endif
  }
  static void TearDownTestSuite() {
    delete gtk_;
    delete qt_;
    delete capture_;
  }
  void SetUp() override {
    if (!capture_) GTEST_SKIP() << "needs an X display and a session bus (scripts/with_desktop_bus.sh)";
    ASSERT_EQ(TAtspiTextCapture::DefaultHelperPath(), std::filesystem::path(LEXIVO_CAPTURE_HELPER));
  }

  // Starts a target and waits until its text can be captured: a program appears on the
  // accessibility bus a while after its window does.
  static TTarget* Start(const char* path) {
    auto* target = new TTarget(path);
    if (target->Expect("READY").empty()) return target;
    auto [x, y] = target->Point("view", 17);
    for (int i = 0; i < 100; ++i) {
      if (capture_->AtPoint(target->Pid, x, y, TClock::now() + 1s)) break;
      std::this_thread::sleep_for(100ms);
    }
    return target;
  }

  static TTarget* Target(const std::string& name) { return name == "gtk" ? gtk_ : qt_; }

  // Focused(pid) until it gives `want` (focus moves a moment after the command).
  static std::optional<TCapturedText> FocusedUntil(pid_t pid, const std::u16string& want) {
    std::optional<TCapturedText> got;
    for (int i = 0; i < 30; ++i) {
      got = capture_->Focused(pid, TClock::now() + 1s);
      if (got && got->Text == want) break;
      std::this_thread::sleep_for(100ms);
    }
    return got;
  }

  static inline TAtspiTextCapture* capture_ = nullptr;
  static inline TTarget* gtk_ = nullptr;
  static inline TTarget* qt_ = nullptr;
};

struct TPointCase {
  const char* Target;
  const char* Widget;
  int Offset;
  const char16_t* Word;
  int64_t DocumentStart;
};

TEST_F(DesktopCaptureTest, WordAtPoint) {
  const TPointCase cases[] = {
      {"gtk", "view", 17, u"fox", 16},    {"gtk", "view", 62, u"quartz", 60}, {"gtk", "entry", 19, u"five", 17},
      {"qt", "view", 17, u"fox", 16},     {"qt", "view", 62, u"quartz", 60},  {"qt", "entry", 19, u"five", 17},
  };
  for (const TPointCase& c : cases) {
    TTarget* target = Target(c.Target);
    if (!target) continue;
    SCOPED_TRACE(std::string(c.Target) + " " + c.Widget + " " + std::to_string(c.Offset));
    auto [x, y] = target->Point(c.Widget, c.Offset);
    auto word = capture_->AtPoint(target->Pid, x, y, TClock::now() + 1500ms);
    ASSERT_TRUE(word.has_value()) << capture_->LastReason();
    EXPECT_EQ(U8(word->Text), U8(c.Word));
    EXPECT_EQ(word->Method, "AT-SPI");
    EXPECT_EQ(word->DocumentStart, c.DocumentStart);
    EXPECT_EQ(word->Context.substr(word->TextInContext, word->Text.size()), word->Text);
    EXPECT_EQ(word->PointInContext - word->TextInContext, c.Offset - c.DocumentStart);
    const std::u16string first = std::string(c.Widget) == "view" ? u"The quick brown fox" : u"Pack my box";
    EXPECT_EQ(word->Context.rfind(first, 0), 0u);
    EXPECT_FALSE(word->IsSelection);
    EXPECT_TRUE(word->Editable);
    EXPECT_EQ(word->Pid, target->Pid);
    EXPECT_FALSE(word->Object.Empty());
  }
}

// A process with no accessible application (as a sandboxed program's window reports):
// the application whose window holds the point answers.
TEST_F(DesktopCaptureTest, WordAtPointOfAWindowWhosePidHasNoApplication) {
  auto [x, y] = gtk_->Point("entry", 9);
  auto word = capture_->AtPoint(::getpid(), x, y, TClock::now() + 1500ms);
  ASSERT_TRUE(word.has_value()) << capture_->LastReason();
  EXPECT_EQ(word->Text, u"box");
  EXPECT_EQ(word->Pid, gtk_->Pid);
}

// Captures run on short-lived worker threads: the helper that one of them started keeps
// serving the next.
TEST_F(DesktopCaptureTest, HelperOutlivesTheThreadThatStartedIt) {
  TAtspiTextCapture capture;
  auto [x, y] = gtk_->Point("view", 17);
  std::optional<TCapturedText> first;
  std::thread([&] { first = capture.AtPoint(gtk_->Pid, x, y, TClock::now() + 3s); }).join();
  ASSERT_TRUE(first.has_value()) << capture.LastReason();
  const pid_t helper = capture.HelperPid();
  std::this_thread::sleep_for(200ms);
  auto second = capture.AtPoint(gtk_->Pid, x, y, TClock::now() + 1500ms);
  ASSERT_TRUE(second.has_value()) << capture.LastReason();
  EXPECT_EQ(capture.HelperPid(), helper);
}

struct TFocusCase {
  const char* Target;
  const char* Command;
  const char16_t* Text;
  const char* Method;
};

TEST_F(DesktopCaptureTest, CaretWordAndSelectionOfTheFocusedObject) {
  const TFocusCase cases[] = {
      {"gtk", "caret view 17", u"fox", "AT-SPI caret"},
      {"gtk", "caret entry 43", u"jugs", "AT-SPI caret"},  // the caret after the last word
      {"gtk", "select entry 17 21", u"five", "AT-SPI selection"},
      {"gtk", "select view 10 19", u"brown fox", "AT-SPI selection"},
      {"qt", "caret view 17", u"fox", "AT-SPI caret"},
      {"qt", "caret entry 19", u"five", "AT-SPI caret"},
      {"qt", "select view 10 19", u"brown fox", "AT-SPI selection"},
      {"qt", "select entry 17 21", u"five", "AT-SPI selection"},
  };
  for (const TFocusCase& c : cases) {
    TTarget* target = Target(c.Target);
    if (!target) continue;
    SCOPED_TRACE(std::string(c.Target) + " " + c.Command);
    ASSERT_EQ(target->Ask(c.Command, "OK"), "OK");
    auto got = FocusedUntil(target->Pid, c.Text);
    ASSERT_TRUE(got.has_value()) << capture_->LastReason();
    EXPECT_EQ(U8(got->Text), U8(c.Text));
    EXPECT_EQ(got->Method, c.Method);
    EXPECT_EQ(got->IsSelection, std::string(c.Method) == "AT-SPI selection");
    // Without a pid, the program whose window is active answers.
    auto active = capture_->Focused(0, TClock::now() + 1500ms);
    ASSERT_TRUE(active.has_value()) << capture_->LastReason();
    EXPECT_EQ(active->Pid, target->Pid);
    EXPECT_EQ(active->Text, got->Text);
  }
}

// A program that stops answering costs the caller its deadline, no more; the capture
// works again once it answers.
TEST_F(DesktopCaptureTest, StoppedTargetMeetsTheDeadline) {
  auto [x, y] = gtk_->Point("view", 17);
  ASSERT_EQ(::kill(gtk_->Pid, SIGSTOP), 0);
  const auto deadline = TClock::now() + 700ms;
  auto word = capture_->AtPoint(gtk_->Pid, x, y, deadline);
  const auto returned = TClock::now();
  auto focused = capture_->Focused(gtk_->Pid, TClock::now() + 700ms);
  ::kill(gtk_->Pid, SIGCONT);
  EXPECT_FALSE(word.has_value());
  EXPECT_FALSE(focused.has_value());
  EXPECT_LT(returned, deadline + 500ms);
  std::optional<TCapturedText> again;
  for (int i = 0; i < 20 && !again; ++i) again = capture_->AtPoint(gtk_->Pid, x, y, TClock::now() + 1s);
  ASSERT_TRUE(again.has_value()) << capture_->LastReason();
  EXPECT_EQ(again->Text, u"fox");
}

// Without an accessibility bus the helper reports it (or dies); the caller gets nothing.
TEST_F(DesktopCaptureTest, NoAccessibilityBus) {
  struct TEnv {
    const char* Name;
    const char* Value;
  };
  const std::string display = std::getenv("DISPLAY");
  const std::string session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const TEnv cases[][2] = {
      {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}, {"AT_SPI_BUS_ADDRESS", nullptr}},
      {{"AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/a11y"}, {"DBUS_SESSION_BUS_ADDRESS", session.c_str()}},
  };
  auto [x, y] = gtk_->Point("view", 17);
  for (const auto& env : cases) {
    ::unsetenv("DISPLAY");
    for (const TEnv& e : env) e.Value ? ::setenv(e.Name, e.Value, 1) : ::unsetenv(e.Name);
    {
      TAtspiTextCapture capture(LEXIVO_CAPTURE_HELPER);
      EXPECT_FALSE(capture.AtPoint(gtk_->Pid, x, y, TClock::now() + 2s).has_value());
      EXPECT_NE(capture.LastReason().find("bus"), std::string::npos) << capture.LastReason();
      EXPECT_EQ(capture.HelperPid(), 0);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", session.c_str(), 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
  }
}

#ifdef LEXIVO_QT_TARGET
// The switch reads and sets the session's accessibility setting, and capture goes on
// after it is turned back on.
TEST_F(DesktopCaptureTest, AccessibilitySwitch) {
  TQtAccessibilitySwitch toggle;
  const std::optional<bool> before = toggle.IsEnabled();
  ASSERT_TRUE(before.has_value());
  for (bool on : {!*before, true}) {
    EXPECT_TRUE(toggle.SetEnabled(on));
    EXPECT_EQ(toggle.IsEnabled(), on);
  }
  auto [x, y] = gtk_->Point("view", 17);
  auto word = capture_->AtPoint(gtk_->Pid, x, y, TClock::now() + 1500ms);
  ASSERT_TRUE(word.has_value()) << capture_->LastReason();
  EXPECT_EQ(word->Text, u"fox");
}
#endif

}  // namespace
}  // namespace lexivo
