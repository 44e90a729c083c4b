// TDelayedPoster: posts messages to one receiver after a delay, from a thread of its own,
// so that the poster never blocks: e.g. a window asks for a message to itself once it
// has been shown and painted. The receiver is a callback, normally the thread-safe
// "post to the window" of the platform, which queues the message for the window's
// thread.
//
// Unlike a bare thread per message, the poster knows when its receiver goes: after
// Cancel() (or the destructor) returns, the receiver is never called again, even by a
// post that was due at that very moment.
//
// Thread-safe: PostMessageLater and Cancel may be called from any thread, the receiver
// included. Copying makes no sense and is deleted.
#ifndef LEXIVO_UTIL_DELAYED_POST_H_
#define LEXIVO_UTIL_DELAYED_POST_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace lexivo {

// One window message.
struct TPostedMessage {
  std::uint32_t Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;

  friend bool operator==(const TPostedMessage&, const TPostedMessage&) = default;
};

class TDelayedPoster {
 public:
  using TReceiver = std::function<void(const TPostedMessage&)>;

  // How long PostMessageLater waits unless told otherwise.
  static constexpr std::chrono::milliseconds kDefaultDelay{100};

  // Starts the posting thread. The receiver is called on that thread, one message at a
  // time, in the order the messages fall due (posting order among equal times).
  explicit TDelayedPoster(TReceiver receiver);
  // Cancel(), then stops the thread and waits for it.
  // REQUIRES: not called from the receiver.
  ~TDelayedPoster();

  TDelayedPoster(const TDelayedPoster&) = delete;
  TDelayedPoster& operator=(const TDelayedPoster&) = delete;

  // Hands `msg` with its parameters to the receiver once `delay` has passed (a negative
  // delay counts as none). Returns at once. Dropped after Cancel().
  void PostMessageLater(std::uint32_t msg, std::uintptr_t wparam, std::intptr_t lparam,
                        std::chrono::milliseconds delay = kDefaultDelay);

  // The receiver is gone: drops every pending message and every later one. Returns only
  // once a receiver call in progress on another thread has returned.
  void Cancel();

 private:
  void Run(std::stop_token stop);

  TReceiver FReceiver;
  std::mutex FMutex;  // guards FQueue and FCancelled
  std::condition_variable_any FWake;
  std::multimap<std::chrono::steady_clock::time_point, TPostedMessage> FQueue;
  bool FCancelled = false;
  std::mutex FDeliverMutex;  // held while the receiver runs
  std::jthread FThread;      // last: it starts once everything above exists
};

}  // namespace lexivo

#endif  // LEXIVO_UTIL_DELAYED_POST_H_
