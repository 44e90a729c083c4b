/*
 * Tests the capture client against a bash script that is installed as the helper in a temporary
 * folder and behaves as its first argument says: it answers, hangs, exits, writes a line that is
 * not JSON, writes an endless line, writes bad offsets, answers another id, or sends a final
 * reply. Every case checks what comes back, the reason given, and whether the helper process is
 * still running or has been reaped. All of it runs without an accessibility bus.
 */
#include "platform/linux/atspi_text_capture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>

namespace lexivo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// A stand-in for lexivo-capture that behaves as its first argument says, so that the
// client's handling of helpers that answer, hang, die or talk nonsense is tested without
// an accessibility bus.
constexpr const char* kStandIn = R"(#!/bin/bash
reply='"found":true,"text":"fox","context":"the fox ran","text_in_context":4,"point_in_context":5,"document_start":4,"document_end":7,"context_start":0,"selection":false,"truncated":false,"editable":true,"method":"AT-SPI","bus_name":":1.7","path":"/a/1","app":"t","pid":42'
while IFS= read -r line; do
  id=$(printf '%s' "$line" | sed -n 's/.*"id":\([0-9]*\).*/\1/p')
  case "$1" in
    answer) printf '{"id":%s,%s}\n' "$id" "$reply" ;;
    hang) sleep 30 ;;
    die) exit 3 ;;
    garbage) echo 'not json' ;;
    long) head -c 70000 /dev/zero | tr '\0' x; sleep 30 ;;
    bad-offsets) printf '{"id":%s,%s}\n' "$id" "${reply/\"text_in_context\":4/\"text_in_context\":9}" ;;
    other-id) printf '{"id":999,%s}\n' "$reply"; sleep 30 ;;
    final) printf '{"id":%s,"found":false,"reason":"no accessibility bus","final":true}\n' "$id"; exit 0 ;;
  esac
done
)";

class AtspiTextCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lexivo-capture-XXXXXX").string();
    // mkdtemp gives each test its own folder, so several test processes can run side by side.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ / "helper") << kStandIn;
    // owner_all includes execute permission, which the client needs before it can spawn the
    // script.
    fs::permissions(dir_ / "helper", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// kill with signal 0 still succeeds on a zombie. ESRCH therefore shows that the process was both
// ended and waited for.
bool Reaped(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST_F(AtspiTextCaptureTest, AnswersAreReturnedAndTheHelperKeptRunning) {
  TAtspiTextCapture capture(dir_ / "helper", {"answer"});
  auto word = capture.AtPoint(42, 10, 20, TClock::now() + 5s);
  ASSERT_TRUE(word.has_value()) << capture.LastReason();
  EXPECT_EQ(word->Text, u"fox");
  EXPECT_EQ(word->Context, u"the fox ran");
  EXPECT_EQ(word->Object.Path, "/a/1");
  const pid_t helper = capture.HelperPid();
  EXPECT_NE(helper, 0);
  EXPECT_TRUE(capture.Focused(0, TClock::now() + 5s).has_value());
  // The same process id shows that the helper outlived the first capture.
  EXPECT_EQ(capture.HelperPid(), helper);
}

// Whatever goes wrong with the helper, the call returns nothing by its deadline, the
// helper is killed and reaped, and the next call starts a fresh one.
TEST_F(AtspiTextCaptureTest, MisbehavingHelpersGiveNothingByTheDeadline) {
  struct TCase {
    const char* Mode;
    const char* Reason;
  };
  for (const TCase& c : {TCase{"hang", "deadline passed"}, TCase{"die", "the helper ended"},
                         TCase{"garbage", "malformed reply from the helper"},
                         TCase{"long", "reply line too long"}, TCase{"other-id", "deadline passed"}}) {
    TAtspiTextCapture capture(dir_ / "helper", {c.Mode});
    ASSERT_TRUE(capture.Prestart()) << c.Mode;
    const pid_t helper = capture.HelperPid();
    const auto deadline = TClock::now() + 400ms;
    EXPECT_FALSE(capture.AtPoint(1, 2, 3, deadline).has_value()) << c.Mode;
    // The two seconds of slack allow for killing and reaping the helper after the deadline.
    EXPECT_LT(TClock::now(), deadline + 2s) << c.Mode;
    EXPECT_EQ(capture.LastReason(), c.Reason) << c.Mode;
    EXPECT_EQ(capture.HelperPid(), 0) << c.Mode;
    EXPECT_TRUE(Reaped(helper)) << c.Mode;
    // The next call starts a new helper with the same mode, so it again gets nothing. The point is
    // that it does not hang on the helper that was killed.
    EXPECT_FALSE(capture.AtPoint(1, 2, 3, TClock::now() + 200ms).has_value()) << c.Mode;
  }
}

TEST_F(AtspiTextCaptureTest, ReplyBreakingTheRulesIsNoText) {
  TAtspiTextCapture capture(dir_ / "helper", {"bad-offsets"});
  EXPECT_FALSE(capture.AtPoint(1, 2, 3, TClock::now() + 5s).has_value());
  // This reason comes from the decoded reply itself, not from the client, so a reply that breaks
  // the rules is not reported as malformed.
  EXPECT_EQ(capture.LastReason(), "reply rejected: text outside the context");
}

TEST_F(AtspiTextCaptureTest, AHelperWithoutABusIsReplacedNextTime) {
  TAtspiTextCapture capture(dir_ / "helper", {"final"});
  EXPECT_FALSE(capture.Focused(0, TClock::now() + 5s).has_value());
  EXPECT_EQ(capture.LastReason(), "no accessibility bus");
  EXPECT_EQ(capture.HelperPid(), 0);
  // The second call succeeds in starting a new helper, which again reports no bus, so the reason
  // repeats.
  EXPECT_FALSE(capture.Focused(0, TClock::now() + 5s).has_value());
  EXPECT_EQ(capture.LastReason(), "no accessibility bus");
}

TEST_F(AtspiTextCaptureTest, MissingHelperOrDeadlineAlreadyPassed) {
  TAtspiTextCapture missing(dir_ / "no-such-helper");
  EXPECT_FALSE(missing.AtPoint(1, 2, 3, TClock::now() + 1s).has_value());
  EXPECT_NE(missing.LastReason().find("cannot be started"), std::string::npos);
  TAtspiTextCapture late(dir_ / "helper", {"answer"});
  ASSERT_TRUE(late.Prestart());
  const pid_t helper = late.HelperPid();
  // A deadline that has already passed returns before anything is sent, so the running helper must
  // keep its process id and answer the next call.
  EXPECT_FALSE(late.AtPoint(1, 2, 3, TClock::now() - 1ms).has_value());
  EXPECT_EQ(late.HelperPid(), helper);
  EXPECT_TRUE(late.AtPoint(1, 2, 3, TClock::now() + 5s).has_value());
}

// A helper that ends before reading its request must not end the caller with SIGPIPE.
TEST_F(AtspiTextCaptureTest, HelperGoneBeforeTheRequestDoesNotSignalTheCaller) {
  std::ofstream(dir_ / "quits") << "#!/bin/sh\nexit 0\n";
  fs::permissions(dir_ / "quits", fs::perms::owner_all);
  TAtspiTextCapture capture(dir_ / "quits");
  ASSERT_TRUE(capture.Prestart());
  // The pause lets the script exit before the request is sent, so the send meets a closed socket.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(capture.AtPoint(1, 2, 3, TClock::now() + 1s).has_value());
  EXPECT_EQ(capture.LastReason(), "the helper ended");
}

}  // namespace
}  // namespace lexivo
