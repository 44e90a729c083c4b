// `lexivo resident`, `show` and `lookup-selection`: the flags lexivo-gui gets, and the
// messages the real lexivo program sends a resident listening on a private socket.
#include "tools/resident_command.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/resident_message.h"
#include "platform/linux/resident_socket.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

using K = TResidentMessageKind;

// One-dash flags become two-dash only after "resident" and before "--". ResidentArguments lists
// the set flags in a fixed order with --db last.
TEST(ResidentCommand, OneDashFlagsAreAcceptedAfterResident) {
  using V = std::vector<std::string>;
  EXPECT_EQ(NormaliseResidentFlags(V{"resident", "-startup"}), (V{"resident", "--startup"}));
  EXPECT_EQ(NormaliseResidentFlags(V{"--db", "x", "resident", "-restart", "-shownow"}),
            (V{"--db", "x", "resident", "--restart", "--shownow"}));
  EXPECT_EQ(NormaliseResidentFlags(V{"show", "-startup"}), (V{"show", "-startup"}));  // a word
  EXPECT_EQ(NormaliseResidentFlags(V{"resident", "--", "-startup"}), (V{"resident", "--", "-startup"}));

  TResidentCommandOptions options;
  options.Restart = true;
  options.Trace = true;
  EXPECT_EQ(ResidentArguments(options, "/x/my.lx6"), (V{"--resident", "--restart", "--trace", "--db", "/x/my.lx6"}));
  // Default options and an empty database option give only --resident.
  EXPECT_EQ(ResidentArguments({}, ""), (V{"--resident"}));
}

// The lexivo program run with a private XDG_RUNTIME_DIR and no display.
class ResidentCommandProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last character of File("") is dropped, and the rest serves as the folder used for
    // XDG_RUNTIME_DIR.
    std::string dir = runtime_.File("");
    dir.pop_back();
    runtime_dir_ = dir;
  }

  pid_t Start(const std::vector<std::string>& args, const std::string& stderr_file) const {
    const pid_t child = ::fork();
    // The child gets the private runtime folder and a fixed activation token, and loses every
    // display variable. It can therefore reach only the test's listener and fails the display
    // check before any start.
    if (child == 0) {
      ::setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
      ::setenv("XDG_ACTIVATION_TOKEN", "token-1", 1);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
      // Exit statuses 120 and 127 mark a failed stderr redirect or a failed exec, apart from the
      // program's own statuses.
      if (!std::freopen(stderr_file.c_str(), "w", stderr)) ::_exit(120);
      std::vector<char*> argv{const_cast<char*>(LEXIVO_TOOL_PATH)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(LEXIVO_TOOL_PATH, argv.data());
      ::_exit(127);
    }
    return child;
  }

  // Runs lexivo with `args` while the listener answers; returns its exit status and
  // the messages it sent.
  int Run(TResidentListener* listener, const std::vector<std::string>& args, std::vector<TResidentMessage>& got,
          std::string& error_text) {
    const std::string err = runtime_.File("stderr.txt");
    const pid_t child = Start(args, err);
    int status = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The child is polled without blocking. After 20 s it is killed, and since it then has no exit
    // status, Run reports -1.
    while (::waitpid(child, &status, WNOHANG) != child) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        break;
      }
      // Without a listener there is nothing to read, so the loop just sleeps 10 ms between checks.
      if (!listener) {
        ::usleep(10000);
        continue;
      }
      // Waits up to 10 ms for the socket to become readable, then reads whatever frames are ready.
      pollfd p{listener->Fd(), POLLIN, 0};
      ::poll(&p, 1, 10);
      listener->ReadReady([&](const TResidentFrame& frame) {
        const auto message = DecodeResidentMessage(frame.Line);
        if (message) got.push_back(*message);
        // Each frame must come from the child itself, judged by the peer pid that the socket
        // reports.
        EXPECT_EQ(frame.PeerPid, child);
        return message.has_value();
      });
    }
    error_text = testing::ReadBytes(err);
    // A child ended by a signal maps to -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testing::TempDir runtime_;
  std::string runtime_dir_;
};

TEST_F(ResidentCommandProcess, SendsTheRunningResidentItsMessage) {
  ::setenv("XDG_RUNTIME_DIR", runtime_dir_.c_str(), 1);
  // The claim is made under the private runtime folder, which is then removed from this process's
  // environment. Start sets it again in each child.
  TResidentClaim claim = ClaimResident({});
  ::unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(claim.Listener);
  struct Case {
    std::vector<std::string> args;
    TResidentMessage want;
  };
  // 150 characters test the word limit: the message must carry only the first 100.
  const std::string long_word(150, 'a');
  const Case cases[] = {
      {{"show", "cat"}, {K::ShowWord, u"cat", 0, "token-1"}},
      {{"show", "ice", "cream"}, {K::ShowWord, u"ice cream", 0, "token-1"}},
      {{"show", "--", "-logy"}, {K::ShowWord, u"-logy", 0, "token-1"}},
      {{"show", long_word}, {K::ShowWord, std::u16string(100, u'a'), 0, "token-1"}},
      {{"show"}, {K::ShowNow, u"", 0, "token-1"}},
      {{"lookup-selection"}, {K::Keyboard, u"", 0, "token-1"}},
  };
  for (const Case& c : cases) {
    std::vector<TResidentMessage> got;
    std::string error_text;
    // Each case must exit 0 and deliver exactly one message equal to want, token included.
    EXPECT_EQ(Run(claim.Listener.get(), c.args, got, error_text), 0) << c.args[0] << ": " << error_text;
    ASSERT_EQ(got.size(), 1u) << c.args[0];
    EXPECT_EQ(got[0], c.want) << c.args[0];
  }
}

TEST_F(ResidentCommandProcess, WithoutAResidentOrADisplaySaysWhy) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", "cat"}, {"show"}, {"lookup-selection"},
                                                {"resident", "-startup"}}) {
    std::vector<TResidentMessage> got;
    std::string error_text;
    // With neither a listener nor a display, every command must end with status 2 and say why on
    // stderr.
    EXPECT_EQ(Run(nullptr, args, got, error_text), 2) << args[0];
    EXPECT_NE(error_text.find("no display"), std::string::npos) << error_text;
  }
}

}  // namespace
}  // namespace lexivo
