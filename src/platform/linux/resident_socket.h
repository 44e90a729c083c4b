// The desktop-lookup resident's per-user socket: how other Lexivo processes (the command
// line, host programs through the library, a second start of the resident) find the
// running resident and pass it a message, and how the resident keeps to one instance.
//
// The socket is $XDG_RUNTIME_DIR/lexivo/resident.sock, or /tmp/lexivo-$UID/resident.sock
// when that variable is unset; the folder is the user's own, mode 0700, never a symbolic
// link. Frames are lines of at most kMaxResidentFrameBytes bytes with their line break
// (what a line says is the message codec's business); each one the resident takes is
// answered at once with {"ok":true,"pid":N}, one it refuses with {"ok":false,"pid":N}.
// Connections from another user are closed unread (SO_PEERCRED).
//
// The listener never blocks: the resident's event loop watches Fd() and calls
// ReadReady() when it is readable; a slow, silent or hostile peer costs one connection
// slot until it closes, overflows its frame, or its time (2 s) runs out.
#ifndef LEXIVO_PLATFORM_LINUX_RESIDENT_SOCKET_H_
#define LEXIVO_PLATFORM_LINUX_RESIDENT_SOCKET_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lexivo {

// The longest frame, its line break included.
inline constexpr size_t kMaxResidentFrameBytes = 64 * 1024;
// The longest a client waits for the resident's reply.
inline constexpr std::chrono::milliseconds kMaxResidentWait{2000};

// The folder that holds the socket, made (0700) when missing. Throws std::runtime_error
// when it cannot be made, or exists but is not a folder of this user (a symbolic link,
// another owner); a folder of ours with a wider mode is narrowed to 0700.
std::string ResidentFolder();

// Whether a peer of user `peer` may talk to the resident of user `own`.
inline bool ResidentPeerAllowed(uid_t peer, uid_t own) { return peer == own; }

struct TResidentFrame {
  std::string Line;  // the frame without its line break
  int32_t PeerPid = 0;
};

class TResidentListener {
 public:
  // Takes the socket bound at `path` (listening, non-blocking); ClaimResident makes it.
  // Throws std::runtime_error when the event descriptors cannot be made.
  TResidentListener(int socket_fd, std::string path);
  ~TResidentListener();  // Close()
  TResidentListener(const TResidentListener&) = delete;
  TResidentListener& operator=(const TResidentListener&) = delete;

  // Readable when a peer connects, sends or hangs up, or a connection's time runs out.
  int Fd() const;
  // Accepts waiting connections and reads what they sent, without blocking. Calls
  // `take` with each complete frame (in the order received) and answers the peer at
  // once: ok when `take` returns true. A frame too long is answered with a refusal and
  // its connection closed. Returns how many frames `take` saw.
  size_t ReadReady(const std::function<bool(const TResidentFrame&)>& take);
  // Stops listening and removes the socket file, but only when the file at the path is
  // still the one this listener made (a newer resident's is left alone). Idempotent.
  void Close();
  const std::string& Path() const;
  // Connections open now (for tests).
  size_t Connections() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Sends one frame (without its line break) to the resident listening at `path` and
// returns its pid once it answers ok; nullopt when none listens, it belongs to another
// user, refuses the frame, or does not answer within `timeout` (at most kMaxResidentWait).
std::optional<int32_t> SendToResident(std::string_view frame,
                                      std::chrono::milliseconds timeout = kMaxResidentWait,
                                      const std::string& path = "");

struct TResidentClaimOptions {
  // Wait for a running resident to end (up to 30 s, checking every 50 ms) before giving up.
  bool Restart = false;
  // The frame sent to a resident that runs already ("" sends nothing).
  std::string Greeting;
  // The socket's path; "" = ResidentFolder()/resident.sock.
  std::string Path;
};

struct TResidentClaim {
  // This process is the resident: its listener. Null when another resident runs.
  std::unique_ptr<TResidentListener> Listener;
  // The other resident's pid when it answered the greeting, else 0.
  int32_t OtherPid = 0;
};

// Makes this process the user's resident, unless one runs already. A socket file that
// nobody listens on (left by a resident that crashed) is removed and taken over, under a
// lock (resident.lock beside it) so that two starts never both take it. Throws
// std::runtime_error when the socket cannot be made.
TResidentClaim ClaimResident(const TResidentClaimOptions& options);

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_LINUX_RESIDENT_SOCKET_H_
