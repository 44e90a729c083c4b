/*
 * Tests TDelayedPoster through an Inbox that records each delivered message and its arrival time
 * under a mutex, so the test thread can wait on a condition variable instead of sleeping blindly.
 * The cases check due order (ties in posting order, a negative delay first), the default delay,
 * that Cancel() and the destructor drop pending posts, that Cancel() waits for a receiver call in
 * progress, and posting from several threads while the receiver itself posts and cancels.
 */
#include "util/delayed_post.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lexivo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The receiver's side: what arrived and when, readable from the test's thread.
class Inbox {
 public:
  void Receive(const TPostedMessage& m) {
    std::lock_guard lock(mutex_);
    messages_.push_back(m);
    // The time is taken under the same lock as the push, so times_[k] always belongs to
    // messages_[k].
    times_.push_back(Clock::now());
    arrived_.notify_all();
  }
  // Waits until `count` messages have arrived (at most 5 s) and returns them.
  std::vector<TPostedMessage> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    // The predicate form returns after 5 s even if fewer messages came, so a lost message fails
    // the comparison instead of hanging the test.
    arrived_.wait_for(lock, 5s, [&] { return messages_.size() >= count; });
    return messages_;
  }
  std::vector<Clock::time_point> Times() {
    std::lock_guard lock(mutex_);
    return times_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<TPostedMessage> messages_;
  std::vector<Clock::time_point> times_;
};

TEST(DelayedPosterTest, DeliversAfterTheDelayInDueOrder) {
  Inbox inbox;
  TDelayedPoster poster([&](const TPostedMessage& m) { inbox.Receive(m); });
  const auto start = Clock::now();
  // Expected order: message 4 has a negative delay, so it counts as none and comes first; 2 and 3
  // are both due at 20 ms and keep posting order; 1 at 80 ms comes last.
  poster.PostMessageLater(1, 10, -1, 80ms);
  poster.PostMessageLater(2, 20, -2, 20ms);
  poster.PostMessageLater(3, 30, -3, 20ms);
  poster.PostMessageLater(4, 40, -4, -5ms);
  const std::vector<TPostedMessage> expected = {{4, 40, -4}, {2, 20, -2}, {3, 30, -3}, {1, 10, -1}};
  EXPECT_EQ(inbox.WaitFor(4), expected);
  const auto times = inbox.Times();
  ASSERT_EQ(times.size(), 4u);
  // times[1] is message 2, due at 20 ms; times[3] is message 1, due at 80 ms.
  EXPECT_GE(times[1] - start, 20ms);
  EXPECT_GE(times[3] - start, 80ms);
}

TEST(DelayedPosterTest, DefaultDelayIsAHundredMilliseconds) {
  Inbox inbox;
  TDelayedPoster poster([&](const TPostedMessage& m) { inbox.Receive(m); });
  const auto start = Clock::now();
  poster.PostMessageLater(7, 0, 0);
  ASSERT_EQ(inbox.WaitFor(1).size(), 1u);
  EXPECT_GE(inbox.Times()[0] - start, 100ms);
}

TEST(DelayedPosterTest, NothingArrivesAfterCancelOrDestruction) {
  std::atomic<int> calls{0};
  {
    TDelayedPoster poster([&](const TPostedMessage&) { ++calls; });
    // Message 1 is due at 10 ms but is cancelled first, and message 2 is posted after Cancel();
    // the 60 ms sleep gives the thread time to deliver either if it wrongly would.
    poster.PostMessageLater(1, 0, 0, 10ms);
    poster.Cancel();
    poster.PostMessageLater(2, 0, 0, 0ms);
    std::this_thread::sleep_for(60ms);
  }
  const auto start = Clock::now();
  {
    TDelayedPoster poster([&](const TPostedMessage&) { ++calls; });
    // A post due in an hour: the destructor must drop it rather than wait, which the 1 s bound
    // below checks.
    poster.PostMessageLater(3, 0, 0, std::chrono::hours(1));
  }
  EXPECT_LT(Clock::now() - start, 1s) << "the destructor waited for a pending post";
  EXPECT_EQ(calls.load(), 0);
}

// The window going away while its message is being delivered: Cancel() must not return
// before that call is over, or the receiver would run on a destroyed window.
TEST(DelayedPosterTest, CancelWaitsForTheCallInProgress) {
  std::atomic<bool> entered{false};
  bool finished = false;  // written by the receiver, read after Cancel(): no atomic on purpose
  TDelayedPoster poster([&](const TPostedMessage&) {
    entered = true;
    std::this_thread::sleep_for(50ms);
    finished = true;
  });
  poster.PostMessageLater(1, 0, 0, 0ms);
  while (!entered) std::this_thread::sleep_for(1ms);
  poster.Cancel();
  // The receiver sleeps 50 ms after setting entered, so this holds only if Cancel() waited for
  // that call to return.
  EXPECT_TRUE(finished);
}

TEST(DelayedPosterTest, ManyThreadsPostWhileTheReceiverPostsAndCancels) {
  constexpr int kThreads = 4, kEach = 50;
  Inbox inbox;
  // Read by the receiver only for message 1000, which is posted after self is set below.
  TDelayedPoster* self = nullptr;
  TDelayedPoster poster([&](const TPostedMessage& m) {
    inbox.Receive(m);
    if (m.Msg == 1000) self->PostMessageLater(1001, 0, 0, 1ms);  // a follow-up from the receiver
    if (m.Msg == 1001) self->Cancel();                            // and the receiver cancelling
  });
  self = &poster;
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&poster, t] {
        for (int i = 0; i < kEach; ++i) {
          poster.PostMessageLater(static_cast<std::uint32_t>(t * kEach + i), 0, 0,
                                  std::chrono::milliseconds(i % 3));
        }
      });
    }
  }
  EXPECT_EQ(inbox.WaitFor(kThreads * kEach).size(), static_cast<std::size_t>(kThreads * kEach));
  poster.PostMessageLater(1000, 0, 0, 0ms);
  // Two more than before: 1000, and the 1001 the receiver posted itself before cancelling from its
  // own thread.
  const auto all = inbox.WaitFor(kThreads * kEach + 2);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kThreads * kEach + 2));
  EXPECT_EQ(all.back().Msg, 1001u);
  poster.PostMessageLater(5, 0, 0, 0ms);
  std::this_thread::sleep_for(30ms);
  // WaitFor(0) returns at once with what arrived; message 5 came after the receiver's Cancel(), so
  // the count must not grow.
  EXPECT_EQ(inbox.WaitFor(0).size(), static_cast<std::size_t>(kThreads * kEach + 2));
}

}  // namespace
}  // namespace lexivo
