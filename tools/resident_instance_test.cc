// One resident a user, as processes see it: the real `lexivo resident` (lexivo-gui on
// Qt's offscreen platform, with a private runtime folder, home and database) started a
// second time, at login, as a restart, after a crash, and ended by SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using namespace std::chrono_literals;

std::string Folder(const std::string& file) { return file.substr(0, file.rfind('/')); }

class ResidentInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access((Folder(LEXIVO_TOOL_PATH) + "/lexivo-gui").c_str(), X_OK) != 0)
      GTEST_SKIP() << "built without the window";
    std::string dir = home_.File("");
    dir.pop_back();
    home_dir_ = dir;
    socket_ = home_dir_ + "/lexivo/resident.sock";
    db_ = testing::SharedSyntheticDbPath();
  }

  void TearDown() override {
    if (detached_ > 0) ::kill(detached_, SIGKILL);
    for (const pid_t pid : started_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Starts `program` (lexivo by default) with `args`; its output goes to Output(pid).
  pid_t Start(const std::vector<std::string>& args, const char* program = LEXIVO_TOOL_PATH,
              const char* display = nullptr) {
    const std::string out = home_.File("output-" + std::to_string(started_.size()) + ".txt");
    const pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_RUNTIME_DIR", home_dir_.c_str(), 1);
      ::setenv("HOME", home_dir_.c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (home_dir_ + "/config").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home_dir_ + "/data").c_str(), 1);
      ::setenv("LEXIVO_DB", db_.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      if (display)
        ::setenv("DISPLAY", display, 1);
      else
        ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      if (!std::freopen(out.c_str(), "w", stdout) || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(120);
      std::vector<char*> argv{const_cast<char*>(program)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    started_.push_back(child);
    outputs_.push_back(out);
    return child;
  }

  std::string Output(pid_t pid) const {
    for (size_t i = 0; i < started_.size(); ++i)
      if (started_[i] == pid) return testing::ReadBytes(outputs_[i]);
    return "";
  }

  // Whether `pid`'s output gets a line holding every one of `parts` within `limit`.
  bool OutputLine(pid_t pid, const std::vector<std::string>& parts, std::chrono::milliseconds limit = 10s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
      for (const std::string& line : SplitAt(Output(pid), '\n')) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
      }
      std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }

  // The exit status of `pid` once it ends within `limit`; -1 when it still runs.
  static int ExitWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      if (std::chrono::steady_clock::now() >= end) return -1;
      std::this_thread::sleep_for(20ms);
    }
  }

  // The pid of the resident listening on the socket (its peer credentials: nothing is
  // sent, so it does nothing), waiting up to `limit` for one.
  int32_t Answering(std::chrono::milliseconds limit = 15s) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socket_.c_str());
    for (;;) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      ucred peer{};
      socklen_t size = sizeof peer;
      const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
      ::close(fd);
      if (up) return peer.pid;
      if (std::chrono::steady_clock::now() >= end) return 0;
      std::this_thread::sleep_for(50ms);
    }
  }

  testing::TempDir home_;
  std::string home_dir_;
  std::string socket_;
  std::string db_;
  std::vector<pid_t> started_;
  std::vector<std::string> outputs_;
  pid_t detached_ = 0;  // a resident started in the background
};

TEST_F(ResidentInstance, SecondStartsEndAndTheFirstStays) {
  const pid_t first = Start({"resident"});
  ASSERT_EQ(Answering(), first);
  EXPECT_EQ(ExitWithin(Start({"resident", "--startup"}), 15s), 0);
  EXPECT_EQ(ExitWithin(Start({"resident", "-startup"}), 15s), 0);
  EXPECT_EQ(ExitWithin(Start({"resident"}), 15s), 0);  // and the first shows itself
  EXPECT_EQ(ExitWithin(first, 0ms), -1);
  EXPECT_EQ(Answering(1s), first);

  // SIGTERM ends it and takes its socket file with it.
  ::kill(first, SIGTERM);
  EXPECT_EQ(ExitWithin(first, 10s), 0);
  EXPECT_NE(::access(socket_.c_str(), F_OK), 0);
}

TEST_F(ResidentInstance, RestartWaitsForTheOldOneAndACrashLeavesNoBlock) {
  const pid_t old = Start({"resident"});
  ASSERT_EQ(Answering(), old);
  const pid_t restart = Start({"resident", "--restart"});
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(ExitWithin(restart, 0ms), -1);  // waiting
  ::kill(old, SIGTERM);
  EXPECT_EQ(ExitWithin(old, 10s), 0);
  EXPECT_EQ(Answering(), restart);

  // A resident killed outright leaves its socket file; the next start takes it over.
  ::kill(restart, SIGKILL);
  ExitWithin(restart, 5s);
  EXPECT_EQ(::access(socket_.c_str(), F_OK), 0);
  const pid_t next = Start({"resident"});
  EXPECT_EQ(Answering(), next);
}

TEST_F(ResidentInstance, ShowStartsAResidentWhenNoneRunsAndHandsItTheWord) {
  // A desktop to start on (Qt draws offscreen; the X display named is never reached).
  // It ends well only once the resident it started took the word.
  const pid_t show = Start({"show", "cat"}, LEXIVO_TOOL_PATH, ":97");
  EXPECT_EQ(ExitWithin(show, 20s), 0) << Output(show);
  detached_ = Answering(5s);
  EXPECT_NE(detached_, 0);
  EXPECT_NE(detached_, show);
}

TEST_F(ResidentInstance, ShowAndTheTrayExportHandTheResidentTheirWord) {
  const pid_t resident = Start({"resident", "--trace"});
  ASSERT_EQ(Answering(), resident);
  EXPECT_EQ(ExitWithin(Start({"show", "cat"}), 15s), 0);
  EXPECT_TRUE(OutputLine(resident, {"\"show\"", "\"cat\""})) << Output(resident);
#ifdef LEXIVO_SAMPLE_HOST
  const pid_t host = Start({"--tray", "dog"}, LEXIVO_SAMPLE_HOST);
  EXPECT_EQ(ExitWithin(host, 15s), 0);
  EXPECT_NE(Output(host).find("resident " + std::to_string(resident)), std::string::npos) << Output(host);
  EXPECT_TRUE(OutputLine(resident, {"\"show\"", "\"dog\""})) << Output(resident);
  ::kill(resident, SIGTERM);
  EXPECT_EQ(ExitWithin(resident, 10s), 0);
  const pid_t alone = Start({"--tray", "dog"}, LEXIVO_SAMPLE_HOST);
  EXPECT_EQ(ExitWithin(alone, 15s), 1);
  EXPECT_NE(Output(alone).find("no resident runs"), std::string::npos) << Output(alone);
#endif
}

}  // namespace
}  // namespace lexivo
