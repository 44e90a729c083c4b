#include "platform/linux/resident_socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// A private XDG_RUNTIME_DIR for each test.
class ResidentSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_runtime_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
  }
  void TearDown() override {
    if (old_runtime_.empty())
      unsetenv("XDG_RUNTIME_DIR");
    else
      setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
  }

  std::string Runtime() const {
    std::string dir = runtime_.File("");
    dir.pop_back();
    return dir;
  }
  std::string SocketPath() const { return runtime_.File("lexivo/resident.sock"); }

  // Runs the listener as the resident's loop would until `done` or `limit`; takes every
  // frame but those that say "no".
  std::vector<TResidentFrame> Pump(TResidentListener& listener, const std::function<bool()>& done,
                                   std::chrono::milliseconds limit = 3000ms) {
    std::vector<TResidentFrame> frames;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
      pollfd p{listener.Fd(), POLLIN, 0};
      ::poll(&p, 1, 20);
      listener.ReadReady([&](const TResidentFrame& frame) {
        frames.push_back(frame);
        return frame.Line != "no";
      });
    }
    return frames;
  }

  static std::future<std::optional<int32_t>> SendLater(std::string frame, const std::string& path = "") {
    return std::async(std::launch::async, [frame, path] { return SendToResident(frame, 2000ms, path); });
  }

  template <typename T>
  static bool Ready(const std::future<T>& f) {
    return f.wait_for(0ms) == std::future_status::ready;
  }

  // A raw connection to the socket, as any program could make.
  int Connect() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  TempDir runtime_;
  std::string old_runtime_;
};

TEST_F(ResidentSocketTest, FolderIsPrivateAndOurs) {
  const std::string folder = ResidentFolder();
  EXPECT_EQ(folder, runtime_.File("lexivo"));
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  ::chmod(folder.c_str(), 0755);  // ours, too open: narrowed
  EXPECT_EQ(ResidentFolder(), folder);
  ::lstat(folder.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // A link in its place is refused, even to a folder of ours.
  ::rmdir(folder.c_str());
  ::mkdir(runtime_.File("elsewhere").c_str(), 0700);
  ASSERT_EQ(::symlink(runtime_.File("elsewhere").c_str(), folder.c_str()), 0);
  EXPECT_THROW(ResidentFolder(), std::runtime_error);
  EXPECT_FALSE(SendToResident(R"({"msg":1045})", 100ms));
  ::unlink(folder.c_str());

  // Without the variable (or with a relative one) the folder is in /tmp, by uid.
  setenv("XDG_RUNTIME_DIR", "relative", 1);
  EXPECT_EQ(ResidentFolder(), "/tmp/lexivo-" + std::to_string(::getuid()));
}

TEST_F(ResidentSocketTest, SecondClaimFindsTheFirstAndGreetsIt) {
  TResidentClaim first = ClaimResident({});
  ASSERT_TRUE(first.Listener);
  EXPECT_EQ(first.Listener->Path(), SocketPath());
  EXPECT_FALSE(SendToResident(R"({"msg":1045})", 100ms, runtime_.File("none.sock")));  // nobody there

  auto second = std::async(std::launch::async, [] { return ClaimResident({false, R"({"msg":"LexivoShowNow"})", ""}); });
  const auto frames = Pump(*first.Listener, [&] { return second.wait_for(0ms) == std::future_status::ready; });
  const TResidentClaim claim = second.get();
  EXPECT_FALSE(claim.Listener);
  EXPECT_EQ(claim.OtherPid, ::getpid());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Line, R"({"msg":"LexivoShowNow"})");
  EXPECT_EQ(frames[0].PeerPid, ::getpid());

  // A start that greets nobody (--startup) just learns that one runs.
  const TResidentClaim quiet = ClaimResident({});
  EXPECT_FALSE(quiet.Listener);
  EXPECT_EQ(quiet.OtherPid, 0);

  // Refused frames give no pid; the reply comes at once, frame after frame.
  auto refused = SendLater("no");
  auto taken = SendLater(R"({"msg":1047})");
  Pump(*first.Listener, [&] { return Ready(refused) && Ready(taken); });
  EXPECT_EQ(refused.get(), std::nullopt);
  EXPECT_EQ(taken.get(), ::getpid());
}

TEST_F(ResidentSocketTest, StaleSocketIsTakenOverAndCloseRemovesOnlyOurs) {
  ResidentFolder();
  {
    // A resident that died: its socket file is left, nobody listens.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  TResidentClaim claim = ClaimResident({});
  ASSERT_TRUE(claim.Listener);
  claim.Listener->Close();
  EXPECT_NE(::access(SocketPath().c_str(), F_OK), 0);

  // A resident whose file was replaced by a newer one's leaves that file alone.
  TResidentClaim old = ClaimResident({});
  ASSERT_TRUE(old.Listener);
  ::unlink(SocketPath().c_str());
  TResidentClaim newer = ClaimResident({});
  ASSERT_TRUE(newer.Listener);
  old.Listener.reset();
  EXPECT_EQ(::access(SocketPath().c_str(), F_OK), 0);
  auto sent = SendLater(R"({"msg":1045})");
  Pump(*newer.Listener, [&] { return Ready(sent); });
  EXPECT_EQ(sent.get(), ::getpid());

  // Something else in the socket's place is not removed.
  newer.Listener.reset();
  testing::WriteBytes(SocketPath(), "x");
  EXPECT_THROW(ClaimResident({}), std::runtime_error);
}

TEST_F(ResidentSocketTest, RestartWaitsForTheOldResidentToGo) {
  TResidentClaim old = ClaimResident({});
  ASSERT_TRUE(old.Listener);
  auto restart = std::async(std::launch::async, [] { return ClaimResident({true, "", ""}); });
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(restart.wait_for(0ms), std::future_status::timeout);
  old.Listener.reset();
  ASSERT_EQ(restart.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(restart.get().Listener);
}

TEST_F(ResidentSocketTest, OversizeAndSilentPeersNeverBlockOthers) {
  TResidentClaim claim = ClaimResident({});
  ASSERT_TRUE(claim.Listener);
  TResidentListener& listener = *claim.Listener;

  // A peer that connects and says nothing, and one that sends more than a frame holds.
  const int silent = Connect();
  const int flood = Connect();
  const std::string big(kMaxResidentFrameBytes + 10, 'a');
  auto flooding = std::async(std::launch::async, [&] {
    ::send(flood, big.data(), big.size(), MSG_NOSIGNAL);
    char reply[64] = {};
    const ssize_t got = ::recv(flood, reply, sizeof reply - 1, 0);
    return got > 0 ? std::string(reply, static_cast<size_t>(got)) : std::string();
  });
  auto sent = SendLater(R"({"msg":1045})");
  const auto frames = Pump(listener, [&] { return Ready(sent) && Ready(flooding); });
  EXPECT_EQ(sent.get(), ::getpid());
  EXPECT_EQ(flooding.get(), "{\"ok\":false,\"pid\":" + std::to_string(::getpid()) + "}\n");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Line, R"({"msg":1045})");

  // A frame of the largest size passes whole; the silent peer's slot is freed in time.
  const std::string largest(kMaxResidentFrameBytes - 1, 'b');
  auto large = SendLater(largest);
  const auto more = Pump(listener, [&] { return Ready(large); });
  EXPECT_EQ(large.get(), ::getpid());
  ASSERT_EQ(more.size(), 1u);
  EXPECT_EQ(more[0].Line, largest);
  Pump(listener, [&] { return listener.Connections() == 0; }, 4000ms);
  EXPECT_EQ(listener.Connections(), 0u);
  char byte;
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);  // closed by the resident
  ::close(silent);
  ::close(flood);
}

TEST_F(ResidentSocketTest, AnotherUsersPeerIsRefused) {
  EXPECT_TRUE(ResidentPeerAllowed(1000, 1000));
  EXPECT_FALSE(ResidentPeerAllowed(0, 1000));
  EXPECT_FALSE(ResidentPeerAllowed(65534, 0));
  if (::geteuid() != 0) GTEST_SKIP() << "switching users needs root";

  TResidentClaim claim = ClaimResident({});
  ASSERT_TRUE(claim.Listener);
  // Open the way to the socket, so that only the peer check stands between.
  ::chmod(Runtime().c_str(), 0755);
  ::chmod(runtime_.File("lexivo").c_str(), 0755);
  ::chmod(SocketPath().c_str(), 0777);
  const std::string path = SocketPath();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    const char frame[] = "{\"msg\":1045}\n";
    ::send(fd, frame, sizeof frame - 1, MSG_NOSIGNAL);
    char reply[64];
    ::_exit(::recv(fd, reply, sizeof reply, 0) <= 0 ? 0 : 1);  // closed unanswered
  }
  int status = -1;
  const auto frames = Pump(*claim.Listener, [&] { return ::waitpid(child, &status, WNOHANG) == child; });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(frames.empty());
}

}  // namespace
}  // namespace lexivo
