#include "desktop/focus_settled_capture.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_key_sender.h"
#include "platform/testing/fake_text_capture.h"

namespace lexivo {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using testing::TFakeKeySender;
using testing::TFakeTextCapture;

// A GTK program under a hot key's grab: it has no focused object while a modifier is
// held, and for its first `Late` answers after (its state follows the focus late).
class TGrabbedProgram : public TTextCapture {
 public:
  explicit TGrabbedProgram(TFakeKeySender& keys) : FKeys(keys) {}
  int Late = 0;
  int Calls = 0;
  bool Never = false;  // no accessible text at all (a terminal)

  int EmptyHits = 0;  // hit tests that find nothing first (a page still filling)
  int PointCalls = 0;

  std::optional<TCapturedText> AtPoint(int32_t, int, int, TDeadline) override {
    ++PointCalls;
    if (EmptyHits-- > 0) return std::nullopt;
    return TFakeTextCapture::Word(u"dog", u"lazy dog", 5);
  }
  std::optional<TCapturedText> Focused(int32_t, TDeadline) override {
    ++Calls;
    if (Never || FKeys.Held != 0 || Late-- > 0) return std::nullopt;
    return TFakeTextCapture::Word(u"fox", u"brown fox", 6, "AT-SPI caret");
  }

 private:
  TFakeKeySender& FKeys;
};

TEST(FocusSettledCaptureTest, ReadsTheFocusedObjectOnceTheHotKeyIsLetGo) {
  struct Case {
    const char* name;
    uint32_t held;
    int late;
    int calls;
  };
  const Case cases[] = {
      {"keys already up", 0, 0, 1},
      {"Ctrl+Alt still held", kModCtrl | kModAlt, 0, 1},
      {"the focus comes back a moment after the release", kModCtrl | kModAlt, 2, 3},
  };
  for (const Case& test : cases) {
    TFakeKeySender keys;
    keys.Held = keys.LetGoOnWait = test.held;
    TGrabbedProgram program(keys);
    program.Late = test.late;
    TFocusSettledCapture capture(program, keys);
    const std::optional<TCapturedText> text = capture.Focused(7, Clock::now() + milliseconds(1500));
    ASSERT_TRUE(text) << test.name;
    EXPECT_EQ(text->Text, u"fox") << test.name;
    EXPECT_EQ(program.Calls, test.calls) << test.name;
    ASSERT_EQ(keys.Waits.size(), 1u) << test.name;
    EXPECT_EQ(keys.Waits[0].first, kModShift | kModCtrl | kModAlt | kModSuper) << test.name;
    EXPECT_LE(keys.Waits[0].second, TFocusSettledCapture::kReleaseWait) << test.name;
    EXPECT_TRUE(keys.Events.empty()) << test.name << ": nothing is typed or released";
  }
}

TEST(FocusSettledCaptureTest, GivesUpWithinItsSettlingTimeAndNeverPastTheDeadline) {
  TFakeKeySender keys;
  TGrabbedProgram program(keys);
  program.Never = true;
  TFocusSettledCapture capture(program, keys);
  EXPECT_FALSE(capture.Focused(7, Clock::now() + milliseconds(1500)));
  EXPECT_GE(program.Calls, 1);
  EXPECT_LE(program.Calls, TFocusSettledCapture::kSettle / TFocusSettledCapture::kRetryGap + 1);

  // A deadline already passed: one question, no waiting for keys held for ever.
  TFakeKeySender held;
  held.Held = kModAlt;
  TGrabbedProgram stuck(held);
  TFocusSettledCapture late(stuck, held);
  EXPECT_FALSE(late.Focused(7, Clock::now() - milliseconds(1)));
  EXPECT_EQ(stuck.Calls, 1);
  EXPECT_TRUE(held.Waits.empty());
}

TEST(FocusSettledCaptureTest, TheWordAtAPointIsReadAtOnceAndAskedForOnceMore) {
  struct Case {
    const char* name;
    int empty_hits;
    bool found;
    int calls;
  };
  const Case cases[] = {
      {"the first hit test finds the word", 0, true, 1},
      {"the first finds nothing, the second the word", 1, true, 2},
      {"no text at the point: asked twice, no more", 5, false, 2},
  };
  for (const Case& test : cases) {
    TFakeKeySender keys;
    keys.Held = kModCtrl;  // the mouse trigger's Ctrl is still down: it takes no focus
    TGrabbedProgram program(keys);
    program.EmptyHits = test.empty_hits;
    TFocusSettledCapture capture(program, keys);
    const std::optional<TCapturedText> text = capture.AtPoint(7, 10, 10, Clock::now() + milliseconds(1500));
    EXPECT_EQ(text.has_value(), test.found) << test.name;
    if (text) {
      EXPECT_EQ(text->Text, u"dog") << test.name;
    }
    EXPECT_EQ(program.PointCalls, test.calls) << test.name;
    EXPECT_TRUE(keys.Waits.empty()) << test.name;
  }
  // No time left for a second question.
  TFakeKeySender keys;
  TGrabbedProgram program(keys);
  program.EmptyHits = 1;
  TFocusSettledCapture capture(program, keys);
  EXPECT_FALSE(capture.AtPoint(7, 10, 10, Clock::now() + milliseconds(5)));
  EXPECT_EQ(program.PointCalls, 1);
}

}  // namespace
}  // namespace lexivo
