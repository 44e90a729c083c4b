#include "util/delayed_post.h"

#include <algorithm>

namespace lexivo {

TDelayedPoster::TDelayedPoster(TReceiver receiver)
    : FReceiver(std::move(receiver)), FThread([this](std::stop_token stop) { Run(stop); }) {}

TDelayedPoster::~TDelayedPoster() {
  Cancel();
  FThread.request_stop();
  FThread.join();
}

void TDelayedPoster::PostMessageLater(std::uint32_t msg, std::uintptr_t wparam,
                                      std::intptr_t lparam, std::chrono::milliseconds delay) {
  const auto due = std::chrono::steady_clock::now() + std::max(delay, std::chrono::milliseconds(0));
  {
    std::lock_guard lock(FMutex);
    if (FCancelled) return;
    FQueue.emplace(due, TPostedMessage{msg, wparam, lparam});
  }
  FWake.notify_one();
}

void TDelayedPoster::Cancel() {
  {
    std::lock_guard lock(FMutex);
    FCancelled = true;
    FQueue.clear();
  }
  FWake.notify_one();
  // The receiver itself may cancel; it must not wait for its own call to end.
  if (std::this_thread::get_id() != FThread.get_id()) {
    std::lock_guard wait_for_delivery(FDeliverMutex);
  }
}

void TDelayedPoster::Run(std::stop_token stop) {
  std::unique_lock lock(FMutex);
  while (!stop.stop_requested()) {
    if (FQueue.empty()) {
      FWake.wait(lock, stop, [this] { return !FQueue.empty(); });
      continue;
    }
    const auto due = FQueue.begin()->first;
    if (std::chrono::steady_clock::now() < due) {
      // Wake early when an earlier message arrives or the queue is cleared.
      FWake.wait_until(lock, stop, due,
                       [this, due] { return FQueue.empty() || FQueue.begin()->first < due; });
      continue;
    }
    const TPostedMessage message = FQueue.begin()->second;
    FQueue.erase(FQueue.begin());
    lock.unlock();
    {
      // Cancel() sets FCancelled before it waits for this mutex, so once Cancel() has
      // returned no call gets past this check.
      std::lock_guard deliver(FDeliverMutex);
      bool cancelled;
      {
        std::lock_guard check(FMutex);
        cancelled = FCancelled;
      }
      if (!cancelled) FReceiver(message);
    }
    lock.lock();
  }
}

}  // namespace lexivo
