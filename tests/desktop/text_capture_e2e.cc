// The text capture against real programs: a GTK 3 and a Qt 6 program with known text,
// on a private X server and session bus (scripts/with_desktop_bus.sh). The programs report
// the screen point of any character, so the tests do not depend on fonts or window places.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/atspi_text_capture.h"
#ifdef LEXIVO_QT_TARGET
#include "platform/linux/qt_accessibility_switch.h"
#endif

extern char** environ;

namespace lexivo {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

std::string U8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// A target program on pipes: commands to its stdin, lines from its stdout.
class TTarget {
 public:
  explicit TTarget(const char* path) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char* argv[] = {const_cast<char*>(path), nullptr};
    if (::posix_spawn(&Pid, path, &actions, nullptr, argv, environ) != 0) Pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    FIn = in[1];
    FOut = out[0];
  }
  ~TTarget() {
    if (Pid > 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
    ::close(FIn);
    ::close(FOut);
  }

  // The next line that starts with `prefix` within 10 s, other lines (the text the
  // program prints on changes) skipped; "" when none came.
  std::string Expect(const std::string& prefix) {
    const auto stop = TClock::now() + 10s;
    while (TClock::now() < stop) {
      for (size_t nl; (nl = FBuffer.find('\n')) != std::string::npos;) {
        std::string line = FBuffer.substr(0, nl);
        FBuffer.erase(0, nl + 1);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      pollfd p{FOut, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(FOut, buffer, sizeof buffer);
      if (n <= 0) return "";
      FBuffer.append(buffer, static_cast<size_t>(n));
    }
    return "";
  }
  std::string Ask(const std::string& command, const std::string& prefix) {
    const std::string line = command + "\n";
    if (::write(FIn, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    return Expect(prefix);
  }
  // The screen point of character `n` of "view" or "entry".
  std::pair<int, int> Point(const std::string& widget, int n) {
    std::istringstream in(Ask("point " + widget + " " + std::to_string(n), "POINT "));
    std::string tag;
    int x = -1, y = -1;
    in >> tag >> x >> y;
    return {x, y};
  }

  pid_t Pid = 0;

 private:
  int FIn = -1;
  int FOut = -1;
  std::string FBuffer;
};

class DesktopCaptureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || !std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    capture_ = new TAtspiTextCapture(LEXIVO_CAPTURE_HELPER);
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
