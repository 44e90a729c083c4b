// TFakeTextCapture: text capture without an accessibility bus, for tests. It answers
// from fields the test sets and records every call. A test can make it behave like a
// program that hangs: the call then waits until its deadline and returns nothing.
//
// Safe for concurrent use (the capture runs on a worker thread); read the recorded calls
// once the calls have returned.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_TEXT_CAPTURE_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_TEXT_CAPTURE_H_

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/text_capture.h"

namespace lexivo::testing {

class TFakeTextCapture : public TTextCapture {
 public:
  struct TCall {
    bool Focused = false;  // Focused(), else AtPoint()
    int32_t Pid = 0;
    int X = 0;
    int Y = 0;
    TDeadline Deadline;
  };

  std::optional<TCapturedText> AtPoint(int32_t pid, int x, int y, TDeadline deadline) override {
    return Answer({false, pid, x, y, deadline}, PointAnswer);
  }
  std::optional<TCapturedText> Focused(int32_t pid, TDeadline deadline) override {
    return Answer({true, pid, 0, 0, deadline}, FocusedAnswer);
  }

  // The answers; nothing means no text found.
  std::optional<TCapturedText> PointAnswer;
  std::optional<TCapturedText> FocusedAnswer;
  // When set, every call waits until its deadline and returns nothing.
  bool Hangs = false;
  std::vector<TCall> Calls;

  // A captured word as the real capture reports one: `word` inside `context` at `at`.
  static TCapturedText Word(std::u16string word, std::u16string context, int32_t at,
                            std::string method = "AT-SPI") {
    TCapturedText t;
    t.Text = std::move(word);
    t.Context = std::move(context);
    t.TextInContext = at;
    t.PointInContext = at;
    t.DocumentStart = at;
    t.DocumentEnd = at + static_cast<int64_t>(t.Text.size());
    t.IsSelection = method == "AT-SPI selection";
    t.Method = std::move(method);
    t.Object = {":1.1", "/org/a11y/atspi/accessible/1"};
    t.AppName = "fake";
    t.Pid = 1;
    return t;
  }

 private:
  std::optional<TCapturedText> Answer(TCall call, const std::optional<TCapturedText>& answer) {
    bool hangs;
    std::optional<TCapturedText> result;
    {
      std::lock_guard lock(FMutex);
      Calls.push_back(call);
      hangs = Hangs;
      result = answer;
    }
    if (hangs) {
      std::this_thread::sleep_until(call.Deadline);
      return std::nullopt;
    }
    return result;
  }

  std::mutex FMutex;
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_TEXT_CAPTURE_H_
