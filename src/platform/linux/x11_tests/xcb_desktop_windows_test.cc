/*
 * Checks the desktop-window service against a live X server and window manager: terminal detection
 * by class, the client window under a point, activation, owner description and process lookup. A
 * fixture maps two overlapping windows from a test client in this process, activates the upper
 * one, and derives one point inside only the lower window and one inside both. Tests then drive
 * the service, the test client, xdotool or a spawned xmessage, and poll with WaitFor because the
 * window manager reacts asynchronously.
 */
#include "platform/linux/xcb_desktop_windows.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/x11_tests/x11_test_support.h"

// Passed to posix_spawnp so the spawned xmessage inherits this process's DISPLAY and other
// variables.
extern char** environ;

namespace lexivo {
namespace {

using x11_testing::TTestClient;
using x11_testing::WaitFor;

TEST(IsTerminalTest, KnowsTerminalsByTheirClass) {
  struct TCase {
    const char* Instance;
    const char* Class;
    bool Terminal;
  };
  // The cases with an empty instance show that the class alone is enough, and the all-empty case
  // must not count as a terminal.
  for (const TCase& c : std::initializer_list<TCase>{{"xterm", "XTerm", true},
                                                     {"urxvt", "URxvt", true},
                                                     {"gnome-terminal-server", "Gnome-terminal", true},
                                                     {"konsole", "konsole", true},
                                                     {"kitty", "kitty", true},
                                                     {"", "Alacritty", true},
                                                     {"st-256color", "st-256color", true},
                                                     {"mousepad", "Mousepad", false},
                                                     {"Navigator", "firefox-esr", false},
                                                     {"", "", false}}) {
    TDesktopWindow window{1, 1, c.Instance, c.Class, ""};
    EXPECT_EQ(IsTerminal(window), c.Terminal) << c.Instance << " / " << c.Class;
  }
}

// Two overlapping windows of this process: b over a.
class XcbDesktopWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXIVO_NEED_WINDOW_MANAGER();
    // Requested geometry: a covers x 100–400, y 100–300 and b covers x 250–550, y 180–380, so they
    // overlap over x 250–400, y 180–300; b is activated below so it is on top there.
    a_ = client_.Map(100, 100, 300, 200, "alpha", "Alpha", "Ä first");
    b_ = client_.Map(250, 180, 300, 200, "beta", "Beta", "second");
    ASSERT_TRUE(windows_.Connected());
    ASSERT_TRUE(windows_.Activate(b_, 0));
    ASSERT_TRUE(windows_.WaitForActive(b_, DeadlineIn(std::chrono::seconds(2))));
    // Origins are read back from the test client rather than taken from the Map arguments, since
    // the points must match where the windows actually ended up.
    TScreenPoint a = client_.Origin(a_), b = client_.Origin(b_);
    only_a_ = {a.X + 10, a.Y + 10};
    overlap_ = {b.X + 10, b.Y + 10};
    // Proves overlap_ still lies inside a's 300x200 area, so it is a point both windows cover.
    ASSERT_LT(overlap_.X, a.X + 300);
    ASSERT_LT(overlap_.Y, a.Y + 200);
  }

  TTestClient client_;
  TXcbDesktopWindows windows_;
  xcb_window_t a_ = 0, b_ = 0;
  TScreenPoint only_a_, overlap_;
};

TEST_F(XcbDesktopWindowsTest, TheWindowAtAPointIsTheTopmostClientThere) {
  EXPECT_EQ(windows_.WindowAt(only_a_), a_);
  EXPECT_EQ(windows_.WindowAt(overlap_), b_);
  // On the frame's title bar: the frame's client.
  EXPECT_EQ(windows_.WindowAt({only_a_.X, client_.Origin(a_).Y - 5}), a_);
  EXPECT_EQ(windows_.WindowAt({1270, 1010}), 0u);  // the bare desktop

  ASSERT_TRUE(windows_.Activate(a_, 0));
  ASSERT_TRUE(windows_.WaitForActive(a_, DeadlineIn(std::chrono::seconds(2))));
  EXPECT_EQ(windows_.ActiveWindow(), a_);
  EXPECT_TRUE(WaitFor([&] { return windows_.WindowAt(overlap_) == a_; })) << "activation raises the window";

  // Moves the real pointer so PointerPosition can be compared with a known point.
  ASSERT_TRUE(x11_testing::Sh("xdotool mousemove " + std::to_string(overlap_.X) + " " + std::to_string(overlap_.Y)));
  EXPECT_EQ(windows_.PointerPosition(), overlap_);
}

TEST_F(XcbDesktopWindowsTest, DescribesTheOwnerAndTellsAReusedIdFromTheSameWindow) {
  auto a = windows_.Describe(a_);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->Pid, getpid());
  EXPECT_EQ(a->Instance, "alpha");
  EXPECT_EQ(a->Class, "Alpha");
  EXPECT_EQ(a->Title, "Ä first");
  EXPECT_TRUE(windows_.StillExists(*a));

  // Changing only the pid or only the class makes StillExists false although the window id is
  // still live, which is how a reused id is told from the same window.
  TDesktopWindow other_program = *a;
  other_program.Pid = a->Pid + 1;
  EXPECT_FALSE(windows_.StillExists(other_program));
  TDesktopWindow other_class = *a;
  other_class.Class = "Beta";
  EXPECT_FALSE(windows_.StillExists(other_class));

  // Destroys a_ on the test client's own connection; the service sees this asynchronously, hence
  // WaitFor.
  xcb_destroy_window(client_.Conn().Get(), a_);
  xcb_flush(client_.Conn().Get());
  EXPECT_TRUE(WaitFor([&] { return !windows_.StillExists(*a); }));
  EXPECT_FALSE(windows_.Describe(a_));
  // A short deadline is enough, as a destroyed window cannot become active.
  EXPECT_FALSE(windows_.WaitForActive(a_, DeadlineIn(std::chrono::milliseconds(50))));
}

TEST_F(XcbDesktopWindowsTest, TheTopAppWindowIsAnotherProgramsAndHasItsProcess) {
  // Our own windows are above it, yet they are not another program's.
  char name[] = "xmessage", opt[] = "-name", instance[] = "lexivoprobe", text[] = "probe";
  char* argv[] = {name, opt, instance, text, nullptr};
  pid_t pid = 0;
  // xmessage runs as a separate process with its own instance name, so its window is another
  // program's.
  ASSERT_EQ(posix_spawnp(&pid, "xmessage", nullptr, nullptr, argv, environ), 0);
  uintptr_t probe = 0;
  EXPECT_TRUE(WaitFor([&] {
    probe = windows_.FindTopAppWindow();
    return probe != 0;
  }));
  // Puts this process's window on top; FindTopAppWindow must still return the probe, passing over
  // windows owned by this process.
  ASSERT_TRUE(windows_.Activate(a_, 0));
  ASSERT_TRUE(windows_.WaitForActive(a_, DeadlineIn(std::chrono::seconds(2))));
  EXPECT_EQ(windows_.FindTopAppWindow(), probe);
  auto described = windows_.Describe(probe);
  ASSERT_TRUE(described);
  EXPECT_EQ(described->Pid, pid);
  EXPECT_EQ(described->Instance, "lexivoprobe");
  EXPECT_FALSE(IsTerminal(*described));

  // Once the probe has exited and been reaped, its window goes away and FindTopAppWindow has
  // nothing left to return.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(WaitFor([&] { return !windows_.StillExists(*described); }));
  EXPECT_TRUE(WaitFor([&] { return windows_.FindTopAppWindow() == 0; }));
}

}  // namespace
}  // namespace lexivo
