/*
 * Runs the capture helper as a child process and trades one request line for one reply line with
 * it over a socket pair, all under one timed mutex. Exchange takes the mutex, starts the helper
 * through StartLocked when none runs, sends the encoded request and reads lines until one carries
 * the request's id. Every failure on the way goes through StopLocked, which kills and reaps the
 * helper, so the next call starts a fresh one. FPid, FSocket and FBuffer describe one helper and
 * are reset together.
 */
#include "platform/linux/atspi_text_capture.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/linux/atspi_protocol.h"
#include "util/install_dirs.h"
#include "util/xdg_folders.h"

extern char** environ;

namespace lexivo {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHelperName = "lexivo-capture";

// A path counts only when it is executable and is not a directory, since a directory can also pass
// the X_OK check.
bool IsProgram(const fs::path& p) { return !p.empty() && ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p); }

// Milliseconds left until `deadline`, rounded up; 0 once it passed.
int MillisecondsLeft(TTextCapture::TDeadline deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Rounding up keeps a wait from becoming 0 while time remains: 0.3 ms left gives 1, and 1.2 ms
  // gives 2. Anything over a minute is held at 60000 so that it fits the int that poll takes.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > 60'000 ? 60'000 : static_cast<int>(ms);
}

}  // namespace

fs::path TAtspiTextCapture::DefaultHelperPath() {
  std::vector<fs::path> candidates;
  // Candidates are tried in the order they are pushed, so a helper beside the executable wins over
  // one beside the library.
  if (const fs::path exe = ExecutableFolder(); !exe.empty()) {
    candidates.push_back(exe / kHelperName);
    candidates.push_back(exe.parent_path() / "lib" / "lexivo" / kHelperName);
  }
  Dl_info info{};
  // dladdr on a function of this file gives the path of the executable or shared library that
  // holds this code. That lets a build tree find its helper wherever it lies.
  if (::dladdr(reinterpret_cast<void*>(&MillisecondsLeft), &info) != 0 && info.dli_fname) {
    std::error_code ec;
    const fs::path lib = fs::canonical(info.dli_fname, ec).parent_path();
    if (!ec) {
      candidates.push_back(lib / kHelperName);
      candidates.push_back(lib / "lexivo" / kHelperName);
    }
  }
  const fs::path installed = fs::path(LEXIVO_LIBEXECDIR) / kHelperName;
  for (const fs::path& p : candidates)
    if (IsProgram(p)) return p;
  // Returned even when it is not executable, so a failed start names this path in its reason.
  return installed;
}

TAtspiTextCapture::TAtspiTextCapture(fs::path helper, std::vector<std::string> args)
    : FHelper(helper.empty() ? DefaultHelperPath() : std::move(helper)), FArgs(std::move(args)) {}

TAtspiTextCapture::~TAtspiTextCapture() {
  std::lock_guard lock(FMutex);
  StopLocked();
}

std::optional<TCapturedText> TAtspiTextCapture::AtPoint(int32_t pid, int x, int y, TDeadline deadline) {
  return Exchange(false, pid, x, y, deadline);
}

std::optional<TCapturedText> TAtspiTextCapture::Focused(int32_t pid, TDeadline deadline) {
  return Exchange(true, pid, 0, 0, deadline);
}

bool TAtspiTextCapture::Prestart() {
  std::lock_guard lock(FMutex);
  // A running helper counts as started, so calling this twice spawns nothing more.
  return FPid != 0 || StartLocked();
}

std::string TAtspiTextCapture::LastReason() const {
  std::lock_guard lock(FMutex);
  return FLastReason;
}

pid_t TAtspiTextCapture::HelperPid() const {
  std::lock_guard lock(FMutex);
  return FPid;
}

bool TAtspiTextCapture::StartLocked() {
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
    FLastReason = "no socket for the helper";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // The helper's stdin and stdout are its end of the pair (dup2 clears close-on-exec).
  posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
  posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
  // Whatever the caller blocks or ignores, the helper starts with the defaults.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // An empty mask together with default handling of every signal means the helper inherits none of
  // the caller's blocked or ignored signals.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> args{FHelper.string()};
  args.insert(args.end(), FArgs.begin(), FArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, FHelper.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(sv[1]);
  if (err != 0) {
    ::close(sv[0]);
    FLastReason = "the helper " + FHelper.string() + " cannot be started";
    return false;
  }
  ::fcntl(sv[0], F_SETFL, ::fcntl(sv[0], F_GETFL) | O_NONBLOCK);
  FPid = pid;
  FSocket = sv[0];
  FBuffer.clear();
  return true;
}

void TAtspiTextCapture::StopLocked() {
  if (FSocket >= 0) ::close(FSocket);
  FSocket = -1;
  if (FPid > 0) {
    ::kill(FPid, SIGKILL);
    // waitpid is retried when a signal interrupts it, so the killed helper is always reaped and no
    // zombie is left.
    while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  FPid = 0;
  FBuffer.clear();
}

std::optional<TCapturedText> TAtspiTextCapture::Exchange(bool focused, int32_t pid, int x, int y,
                                                          TDeadline deadline) {
  std::unique_lock lock(FMutex, std::defer_lock);
  // Calls are serialised here. A call that cannot get the mutex before its deadline returns
  // nothing and leaves FLastReason as it was.
  if (!lock.try_lock_until(deadline)) return std::nullopt;
  // A deadline already passed leaves a running helper alone.
  if (MillisecondsLeft(deadline) == 0) {
    FLastReason = "deadline passed";
    return std::nullopt;
  }
  FLastReason.clear();
  if (FPid == 0 && !StartLocked()) return std::nullopt;

  // Each request gets a new id, so a reply left over from an earlier request is recognised and
  // skipped.
  atspi::TRequest request{FNextId++, focused ? atspi::TRequest::TOp::kFocused : atspi::TRequest::TOp::kPoint,
                          pid, x, y};
  const std::string line = atspi::EncodeRequest(request);
  auto fail = [&](std::string reason) -> std::optional<TCapturedText> {
    FLastReason = std::move(reason);
    StopLocked();
    return std::nullopt;
  };

  for (size_t sent = 0; sent < line.size();) {
    // MSG_NOSIGNAL turns a write to a helper that has died into EPIPE rather than SIGPIPE, and
    // EPIPE ends up as "the helper ended". A partial send loops until the whole line has gone out.
    const ssize_t n = ::send(FSocket, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return fail("the helper ended");
    pollfd p{FSocket, POLLOUT, 0};
    const int ms = MillisecondsLeft(deadline);
    if (ms == 0 || (::poll(&p, 1, ms) == 0)) return fail("deadline passed");
  }

  for (;;) {
    // Complete lines already held in FBuffer are handled before anything more is read. A partial
    // line stays there until its newline arrives.
    for (size_t nl; (nl = FBuffer.find('\n')) != std::string::npos;) {
      std::string reply_line = FBuffer.substr(0, nl);
      FBuffer.erase(0, nl + 1);
      auto reply = atspi::DecodeReply(reply_line);
      if (!reply) return fail("malformed reply from the helper");
      // A line for another request (one this helper was asked before) is skipped.
      if (reply->Id != request.Id) continue;
      // A final reply means the helper is about to end, so it is reaped now and the next call
      // starts another one.
      if (reply->Final) StopLocked();
      if (!reply->Text) FLastReason = reply->Reason.empty() ? "not found" : reply->Reason;
      return std::move(reply->Text);
    }
    // Checked only after all complete lines are drained, so this limit applies to one unfinished
    // line.
    if (FBuffer.size() >= atspi::MaxLine) return fail("reply line too long");
    const int ms = MillisecondsLeft(deadline);
    if (ms == 0) return fail("deadline passed");
    pollfd p{FSocket, POLLIN, 0};
    const int ready = ::poll(&p, 1, ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return fail("deadline passed");
    char buffer[8192];
    const ssize_t n = ::recv(FSocket, buffer, sizeof buffer, 0);
    // A read of zero bytes is end-of-file: the helper closed its end or died.
    if (n == 0) return fail("the helper ended");
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      return fail("the helper ended");
    }
    FBuffer.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace lexivo
