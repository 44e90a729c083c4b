/*
 * Runs the single-resident protocol over a Unix stream socket in a per-user private folder.
 * ClaimResident binds the socket under a folder lock, removing a stale file that nobody listens
 * on, and hands the socket to a TResidentListener. When a live resident holds the socket,
 * ClaimResident can instead greet that resident and learn its pid. ReadReady does not wait: Fd()
 * exposes the epoll set to watch. On each call it accepts permitted peers, splits their bytes into
 * newline-ended frames for the caller, answers each frame with a JSON line of ok and pid, and
 * drops peers past their deadline. SendToResident is the client side: one frame out, one reply
 * back.
 */
#include "platform/linux/resident_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/file_io.h"

namespace lexivo {

namespace {

using TClock = std::chrono::steady_clock;

// A peer has this long to send its frames; then its slot is freed.
constexpr std::chrono::milliseconds kConnectionTime{2000};
// Connections served at once; more wait in the kernel's backlog.
constexpr size_t kMaxConnections = 32;
// Also the number of accepts tried on each wake-up in Accept.
constexpr int kBacklog = 16;
// A restart waits this long, in these steps, for the old resident to end.
constexpr int kRestartSteps = 600;
// 600 steps of 50 ms give a restart up to 30 seconds to find the old socket free.
constexpr std::chrono::milliseconds kRestartStep{50};

std::runtime_error SystemError(const std::string& what) {
  // Reads errno, so it must be built straight after the failing call, before anything else can
  // change errno.
  return std::runtime_error(what + ": " + std::strerror(errno));
}

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path needs room for a terminating NUL, which the memset supplies; with Linux's 108-byte
  // sun_path that allows 107 characters.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Keeps the root for a file directly under it: "/x" gives "/", "/a/b" gives "/a", and a bare
  // name gives ".".
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

std::string DefaultPath() { return ResidentFolder() + "/resident.sock"; }

// Holds flock(resident.lock) beside the socket while a claim or a close looks at the
// socket file, so that a stale file is removed by one process only.
class TFolderLock {
 public:
  // O_NOFOLLOW refuses a symbolic link at the lock's name, and the loop retries flock when a
  // signal interrupts it. If open fails, no lock is taken, and Held reports that.
  explicit TFolderLock(const std::string& socket_path)
      : fd_(::open((Folder(socket_path) + "/resident.lock").c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_.Get() >= 0)
      while (::flock(fd_.Get(), LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  bool Held() const { return fd_.Get() >= 0; }

 private:
  TFd fd_;  // closing it releases the lock
};

// SO_PEERCRED gives the uid and pid of the process at the other end as the kernel recorded them,
// independent of anything the peer sends.
std::optional<ucred> PeerCredentials(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials;
}

// Writes all of `data` to a non-blocking socket by `deadline`.
bool SendAll(int fd, std::string_view data, TClock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    // A poll timeout or error just loops back to send, which then fails or makes progress, or to
    // this deadline test.
    if (left <= 0) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(left));
  }
  return true;
}

std::string Reply(bool ok) {
  // Example: a true result in process 4321 gives {"ok":true,"pid":4321} and a newline, the line
  // SendToResident parses.
  return std::string("{\"ok\":") + (ok ? "true" : "false") + ",\"pid\":" + std::to_string(::getpid()) + "}\n";
}

}  // namespace

// Uses $XDG_RUNTIME_DIR/lexivo when that variable is an absolute path, else /tmp/lexivo-<uid>.
// EEXIST is accepted, so an existing folder is reused once it passes the checks below.
std::string ResidentFolder() {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    folder = std::string(runtime) + "/lexivo";
  } else {
    folder = "/tmp/lexivo-" + std::to_string(::getuid());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw SystemError("cannot make " + folder);
  // Opened without following a link, so that the checks below are about the folder
  // itself and a link planted in /tmp is refused.
  TFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0) throw SystemError(folder + " is not a folder of this user");
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) throw SystemError("cannot read " + folder);
  // A folder at that name made by another user is refused rather than used.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    throw std::runtime_error(folder + " belongs to another user");
  // Forces the mode to exactly 0700 when it differs, which also clears any set-id or sticky bits;
  // fchmod acts on the folder just checked, not on whatever the name points to now.
  if ((info.st_mode & 07777) != 0700 && ::fchmod(fd.Get(), 0700) != 0)
    throw SystemError("cannot make " + folder + " private");
  return folder;
}

// The listener's state: the listening socket, an epoll set watching it and the timer, each open
// connection, and the device and inode of the socket file as bound, so that Close removes only its
// own file.
struct TResidentListener::TState {
  // Buffer holds received bytes not yet ended by a newline; Pid comes from the peer's credentials;
  // Deadline is when Expire drops the connection.
  struct TConnection {
    std::string Buffer;
    int32_t Pid = 0;
    TClock::time_point Deadline;
  };

  TFd Listen;
  TFd Poll;
  TFd Timer;
  std::string Path;
  dev_t Device = 0;
  ino_t Inode = 0;
  // Keyed by socket descriptor, which is also the data epoll returns for it.
  std::map<int, TConnection> Open;

  // Level-triggered: a descriptor with unread data is reported again by the next epoll_wait, which
  // the round limit in Read relies on.
  void Watch(int fd) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    ::epoll_ctl(Poll.Get(), EPOLL_CTL_ADD, fd, &event);
  }

  // Removed from epoll before it is closed, because a later accept may reuse the number. Erasing
  // the entry invalidates references to the connection, so each caller returns right after.
  void Drop(int fd) {
    ::epoll_ctl(Poll.Get(), EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    Open.erase(fd);
  }

  void Accept() {
    // The listening socket is non-blocking, so an empty backlog ends the loop with fd < 0.
    for (int i = 0; i < kBacklog; ++i) {
      const int fd = ::accept4(Listen.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      const auto peer = PeerCredentials(fd);
      // A peer whose user is not allowed, or one past kMaxConnections, is closed without a reply,
      // which SendToResident treats as a refusal.
      if (!peer || !ResidentPeerAllowed(peer->uid, ::getuid()) || Open.size() >= kMaxConnections) {
        ::close(fd);
        continue;
      }
      // The deadline is set once at accept, so kConnectionTime covers the whole connection, not
      // the time between frames.
      Open[fd] = TConnection{"", peer->pid, TClock::now() + kConnectionTime};
      Watch(fd);
    }
  }

  // Reads what the peer on `fd` sent and hands on its complete frames.
  size_t Read(int fd, const std::function<bool(const TResidentFrame&)>& take) {
    // operator[] does not insert here, because ReadReady calls Read only for descriptors already
    // in Open.
    TConnection& connection = Open[fd];
    size_t frames = 0;
    char chunk[16 * 1024];
    // A fair share for one peer a call; the rest waits for the next call.
    for (int round = 0; round < 8; ++round) {
      const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return frames;
      // got == 0 is end of stream.
      if (got <= 0) {  // the peer hung up (a partial frame goes with it) or failed
        Drop(fd);
        return frames;
      }
      connection.Buffer.append(chunk, static_cast<size_t>(got));
      size_t start = 0;
      // Walks each complete line; afterwards start is the byte after the last newline handled.
      for (size_t end; (end = connection.Buffer.find('\n', start)) != std::string::npos; start = end + 1) {
        TResidentFrame frame{connection.Buffer.substr(start, end - start), connection.Pid};
        // An overlong complete line stops the walk. The erase below leaves that line at the front
        // of the buffer, and the length check after it rejects the line.
        if (frame.Line.size() + 1 > kMaxResidentFrameBytes) break;
        ++frames;
        const bool ok = take(frame);
        // A peer that does not read its answers loses its connection.
        if (!SendAll(fd, Reply(ok), TClock::now())) {
          Drop(fd);
          return frames;
        }
      }
      // Example: the buffer "a\nb\nc" hands on a and b and keeps "c" for the next read.
      connection.Buffer.erase(0, start);
      const size_t line_end = connection.Buffer.find('\n');
      const size_t line = line_end == std::string::npos ? connection.Buffer.size() : line_end;
      // Also rejects a partial line that has grown past the frame limit without a newline, so one
      // peer's buffer stays bounded.
      if (line + 1 > kMaxResidentFrameBytes) {
        SendAll(fd, Reply(false), TClock::now());
        Drop(fd);
        return frames;
      }
    }
    return frames;
  }

  // Drops connections past their deadline, then arms the one-shot timer for the earliest deadline
  // left, or disarms it with a zeroed itimerspec when no connection is open.
  void Expire() {
    const auto now = TClock::now();
    std::vector<int> late;
    for (const auto& [fd, connection] : Open)
      if (connection.Deadline <= now) late.push_back(fd);
    for (const int fd : late) Drop(fd);
    // The timer runs only while connections are open: an idle resident never wakes.
    itimerspec when{};
    if (!Open.empty()) {
      auto first = Open.begin()->second.Deadline;
      for (const auto& [fd, connection] : Open) first = std::min(first, connection.Deadline);
      // At least 1 ms, because a zero it_value would disarm the timer instead of firing it.
      const auto wait = std::max<TClock::duration>(first - now, std::chrono::milliseconds(1));
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
      when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
      when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    }
    ::timerfd_settime(Timer.Get(), 0, &when, nullptr);
  }
};

// Records the socket file's device and inode while the caller still holds the folder lock, so
// Close can tell this file from one a later resident makes at the same path.
TResidentListener::TResidentListener(int socket_fd, std::string path) : state_(std::make_unique<TState>()) {
  state_->Listen = TFd(socket_fd);
  state_->Path = std::move(path);
  struct stat info {};
  if (::stat(state_->Path.c_str(), &info) == 0) {
    state_->Device = info.st_dev;
    state_->Inode = info.st_ino;
  }
  state_->Poll = TFd(::epoll_create1(EPOLL_CLOEXEC));
  state_->Timer = TFd(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (state_->Poll.Get() < 0 || state_->Timer.Get() < 0) throw SystemError("cannot watch the resident's socket");
  state_->Watch(state_->Listen.Get());
  state_->Watch(state_->Timer.Get());
}

TResidentListener::~TResidentListener() { Close(); }

int TResidentListener::Fd() const { return state_->Poll.Get(); }

const std::string& TResidentListener::Path() const { return state_->Path; }

size_t TResidentListener::Connections() const { return state_->Open.size(); }

// Handles up to 64 ready descriptors without waiting, and always finishes with Expire, even when
// there were no events, so deadlines and the timer stay current.
size_t TResidentListener::ReadReady(const std::function<bool(const TResidentFrame&)>& take) {
  if (state_->Listen.Get() < 0) return 0;
  epoll_event events[64];
  const int count = ::epoll_wait(state_->Poll.Get(), events, 64, 0);
  size_t frames = 0;
  for (int i = 0; i < count; ++i) {
    const int fd = events[i].data.fd;
    if (fd == state_->Listen.Get()) {
      state_->Accept();
    } else if (fd == state_->Timer.Get()) {
      // Reading the expiration count clears the timer's readiness; the expired connections are
      // dropped by Expire below.
      uint64_t expirations = 0;
      [[maybe_unused]] const ssize_t got = ::read(fd, &expirations, sizeof expirations);
    } else if (state_->Open.count(fd) != 0) {
      frames += state_->Read(fd, take);
    }
  }
  state_->Expire();
  return frames;
}

void TResidentListener::Close() {
  // A reset Listen marks a closed listener, so a second Close, such as the one from the
  // destructor, does nothing.
  if (state_->Listen.Get() < 0) return;
  {
    // Under the lock, a new resident cannot take the path between the check and the unlink.
    TFolderLock lock(state_->Path);
    struct stat info {};
    // Unlinks only while the path still names the socket this listener bound; a newer resident's
    // socket there is left in place.
    if (::lstat(state_->Path.c_str(), &info) == 0 && info.st_dev == state_->Device && info.st_ino == state_->Inode)
      ::unlink(state_->Path.c_str());
    state_->Listen = TFd();
  }
  std::vector<int> open;
  for (const auto& [fd, connection] : state_->Open) open.push_back(fd);
  for (const int fd : open) state_->Drop(fd);
}

std::optional<int32_t> SendToResident(std::string_view frame, std::chrono::milliseconds timeout,
                                      const std::string& path_option) {
  // The frame must fit the limit together with its newline and must not contain a newline, because
  // the newline ends it.
  if (frame.size() + 1 > kMaxResidentFrameBytes || frame.find('\n') != std::string_view::npos) return std::nullopt;
  std::string path = path_option;
  if (path.empty()) {
    try {
      path = DefaultPath();
    } catch (const std::runtime_error&) {
      return std::nullopt;  // no folder of ours: no resident of ours
    }
  }
  sockaddr_un address{};
  if (!MakeAddress(path, address)) return std::nullopt;
  // Negative timeouts become 0 and long ones kMaxResidentWait; a single deadline then covers
  // connecting, sending and the reply.
  const auto deadline = TClock::now() + std::clamp(timeout, std::chrono::milliseconds(0), kMaxResidentWait);
  TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return std::nullopt;
  // A full backlog (EAGAIN) is a busy resident: try again until the deadline.
  while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Any error other than EAGAIN, such as no socket file or nobody listening, gives no result at
    // once.
    if (errno == EINTR) continue;
    if (errno != EAGAIN || TClock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto peer = PeerCredentials(fd.Get());
  // The listening process must belong to an allowed user before the frame is sent.
  if (!peer || !ResidentPeerAllowed(peer->uid, ::getuid())) return std::nullopt;
  std::string line(frame);
  line += '\n';
  if (!SendAll(fd.Get(), line, deadline)) return std::nullopt;

  std::string reply;
  while (reply.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
    // A reply longer than 256 bytes without a newline is not the short JSON line expected, and is
    // given up.
    if (left <= 0 || reply.size() > 256) return std::nullopt;
    pollfd p{fd.Get(), POLLIN, 0};
    // A poll timeout loops back to the deadline test.
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char chunk[256];
    const ssize_t got = ::recv(fd.Get(), chunk, sizeof chunk, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) return std::nullopt;  // closed unanswered: refused
    reply.append(chunk, static_cast<size_t>(got));
  }
  try {
    // Only the first line is parsed. {"ok":true,"pid":4321} gives 4321; ok not true, a missing or
    // non-integer pid, or a pid outside 1..INT32_MAX gives no value.
    const auto answer = nlohmann::json::parse(reply.substr(0, reply.find('\n')));
    const auto ok = answer.find("ok");
    const auto pid = answer.find("pid");
    if (ok == answer.end() || pid == answer.end() || *ok != true || !pid->is_number_integer()) return std::nullopt;
    const int64_t value = pid->get<int64_t>();
    if (value <= 0 || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

namespace {

enum class TBind { Bound, Taken };

// Binds `fd` at `path`, removing a socket file nobody listens on. Called under the lock.
TBind BindOrFindLive(int fd, const std::string& path, const sockaddr_un& address) {
  // First attempt: bind; if a dead socket file holds the path, remove it. Second attempt: bind
  // again. A second EADDRINUSE with a file that is still dead ends in the throw after the loop.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return TBind::Bound;
    if (errno != EADDRINUSE) throw SystemError("cannot make " + path);
    TFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (probe.Get() < 0) throw SystemError("cannot make a socket");
    // Success or EAGAIN means a live resident owns the path; only ECONNREFUSED marks the file as
    // stale.
    if (::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EAGAIN)
      return TBind::Taken;  // a resident answers (or is too busy to)
    if (errno != ECONNREFUSED) throw SystemError("cannot reach " + path);
    // Left by a resident that ended without removing it.
    struct stat info {};
    // Only a socket file is removed; any other kind of file at the path is reported as an error
    // instead.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode))
      throw std::runtime_error(path + " is in the way (not a socket)");
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw SystemError("cannot remove " + path);
  }
  throw std::runtime_error("cannot make " + path);
}

}  // namespace

TResidentClaim ClaimResident(const TResidentClaimOptions& options) {
  const std::string path = options.Path.empty() ? DefaultPath() : options.Path;
  sockaddr_un address{};
  if (!MakeAddress(path, address)) throw std::runtime_error("the socket path is too long: " + path);
  // A restart keeps retrying while the old resident still answers; otherwise there is one try.
  const int tries = options.Restart ? kRestartSteps : 1;
  for (int attempt = 0; attempt < tries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRestartStep);
    TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0) throw SystemError("cannot make a socket");
    // Taken anew on each attempt, so it is not held during the sleep between tries.
    TFolderLock lock(path);
    if (!lock.Held()) throw SystemError("cannot lock " + Folder(path) + "/resident.lock");
    if (BindOrFindLive(fd.Get(), path, address) == TBind::Taken) continue;
    // The freshly bound file is unlinked while the lock is still held, so a failed listen leaves
    // no dead socket file behind.
    if (::listen(fd.Get(), kBacklog) != 0) {
      const std::runtime_error error = SystemError("cannot listen on " + path);
      ::unlink(path.c_str());
      throw error;
    }
    TResidentClaim claim;
    // Release hands the descriptor to the listener, which records the file's inode before the lock
    // is released on return.
    claim.Listener = std::make_unique<TResidentListener>(fd.Release(), path);
    return claim;
  }
  TResidentClaim claim;
  // Every try found a live resident, so the claim has no listener. With a greeting, OtherPid is
  // that resident's pid from its reply, or 0 when the resident does not answer.
  if (!options.Greeting.empty()) claim.OtherPid = SendToResident(options.Greeting, kMaxResidentWait, path).value_or(0);
  return claim;
}

}  // namespace lexivo
