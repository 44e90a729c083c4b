/*
 * Checks that the triggers, selections and windows services fall back to empty answers when their
 * X server dies under them. A private Xvfb is spawned and DISPLAY is pointed at it while the three
 * services connect; then the server is stopped and each service's calls must report failure.
 * DISPLAY is restored afterwards so later tests see the original server.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/linux/xcb_desktop_triggers.h"
#include "platform/linux/xcb_desktop_windows.h"
#include "platform/linux/xcb_selections.h"

// Passed to posix_spawnp so Xvfb starts with this process's environment.
extern char** environ;

namespace lexivo {
namespace {

// An X server of the test's own, to stop under the desktop services.
class TPrivateServer {
 public:
  TPrivateServer() {
    int fds[2];
    // If the pipe cannot be made, display_ stays empty and the test skips.
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    // -displayfd makes Xvfb choose a free display number and write it to the given descriptor.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr};
    // On spawn failure pid_ is reset so Stop and the destructor do nothing.
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    // The write end is closed here so only Xvfb holds it.
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    // Waits up to 10 s; number keeps its final zero, and strcspn trims the newline, e.g. "99\n"
    // gives ":99".
    if (pid_ != 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], number, sizeof number - 1) > 0)
      display_ = ":" + std::string(number, strcspn(number, "\n"));
    close(fds[0]);
  }
  ~TPrivateServer() { Stop(); }

  const std::optional<std::string>& Display() const { return display_; }
  // Can be called twice: pid_ is cleared after reaping, so the destructor after an explicit Stop
  // does nothing.
  void Stop() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  std::optional<std::string> display_;
};

TEST(XcbLostServerTest, EveryServiceAnswersNoneOnceTheServerHasGone) {
  TPrivateServer server;
  if (!server.Display()) GTEST_SKIP() << "Xvfb could not be started (scripts/install-deps.sh test)";
  std::optional<std::string> saved;
  if (const char* display = std::getenv("DISPLAY")) saved = display;
  setenv("DISPLAY", server.Display()->c_str(), 1);
  {
    TXcbDesktopTriggers triggers;
    TXcbSelections selections;
    TXcbDesktopWindows windows;
    ASSERT_EQ(triggers.GrabHotKey({0x77, kModCtrl | kModAlt}), TGrabResult::Grabbed);
    ASSERT_TRUE(selections.Connected());
    ASSERT_TRUE(windows.PointerPosition());

    server.Stop();
    pollfd fd{triggers.Fd(), POLLIN, 0};
    // Waiting on the triggers' descriptor lets the closed connection become readable before
    // ProcessEvents notices the loss.
    poll(&fd, 1, 5000);
    triggers.ProcessEvents();
    EXPECT_TRUE(triggers.Lost());
    EXPECT_EQ(triggers.GrabHotKey({0x78, kModCtrl | kModAlt}), TGrabResult::Unsupported);

    EXPECT_FALSE(selections.WaitForClipboardChange(selections.ClipboardSerial(), DeadlineIn(std::chrono::seconds(5))));
    EXPECT_FALSE(selections.SaveClipboard(DeadlineIn(std::chrono::seconds(1))));
    EXPECT_FALSE(selections.ReadPrimary(DeadlineIn(std::chrono::seconds(1))));
    EXPECT_FALSE(selections.OfferText("word"));

    EXPECT_FALSE(windows.PointerPosition());
    EXPECT_EQ(windows.ActiveWindow(), 0u);
    EXPECT_EQ(windows.FindTopAppWindow(), 0u);
    EXPECT_FALSE(windows.Activate(1, 0));
  }
  // Restores DISPLAY, or removes it again if it was unset before.
  saved ? setenv("DISPLAY", saved->c_str(), 1) : unsetenv("DISPLAY");
}

}  // namespace
}  // namespace lexivo
