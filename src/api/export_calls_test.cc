#include "api/export_calls.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "util/text.h"
#include "window/lx_dll_form.h"

namespace lexivo {
namespace {

// Records what the exports asked of the toolkit and answers as the user would have.
class TFakeWindows : public TDictionaryWindows {
 public:
  std::function<TModalOutcome()> Answer = [] { return TModalOutcome{}; };
  std::vector<TModalRequest> Requests;
  std::vector<std::u16string> Failures;

  TModalOutcome RunModal(const TModalRequest& request) override {
    Requests.push_back(request);
    return Answer();
  }
  uintptr_t ShowModeless(std::u16string_view word) override {
    Requests.push_back({std::u16string(word), false, false});
    Answer();
    return 0x3a00007;
  }
  void ShowFailure(std::u16string_view caption, std::u16string_view text) override {
    EXPECT_EQ(caption, kCouldNotShowCaption);
    Failures.emplace_back(text);
  }
};

TEST(ExportCallsTest, CallerWordsAreReadSafely) {
  EXPECT_EQ(ReadCallerWord(static_cast<const char*>(nullptr)).Text, u"");
  const TCallerWord minimized = ReadCallerWord(reinterpret_cast<const char16_t*>(1));
  EXPECT_TRUE(minimized.Minimized);
  EXPECT_EQ(minimized.Text, u"");
  // Windows-1252, whatever the locale: é and the euro sign.
  EXPECT_EQ(ReadCallerWord("caf\xe9 \x80").Text, u"café €");
  EXPECT_EQ(ReadCallerWord(u"naïve").Text, u"naïve");

  // No NUL within reach: reading stops at the limit instead of running off the buffer.
  std::vector<char> unterminated(kMaxCallerWord + 100, 'a');
  EXPECT_EQ(ReadCallerWord(unterminated.data()).Text.size(), kMaxCallerWord);
  // A surrogate pair across the limit is dropped whole.
  std::u16string huge(kMaxCallerWord - 1, u'a');
  huge += u"\U0001F600tail";
  EXPECT_EQ(ReadCallerWord(huge.c_str()).Text, std::u16string(kMaxCallerWord - 1, u'a'));
}

TEST(ExportCallsTest, ReplaceReturnsTheChosenTextOnlyWhenItReachedTheBuffer) {
  TFakeWindows windows;
  struct Case {
    TModalOutcome Outcome;
    size_t Capacity;
    int16_t Result;
    std::string Buffer;  // what the caller reads afterwards
  };
  const std::vector<Case> cases = {
      {{TModalResult::Ok, u"glad"}, 16, -1, "glad"},
      // Outside Windows-1252: one "?" per character, a surrogate pair included.
      {{TModalResult::Ok, u"ŋ\U0001F600x"}, 16, -1, "??x"},
      // Closed by Esc or the frame: the buffer is left as it was.
      {{TModalResult::Cancel, u"glad"}, 16, 0, "untouched"},
      // Too long: nothing half-written is reported as success.
      {{TModalResult::Ok, u"a much longer phrase"}, 8, 0, ""},
  };
  for (const Case& c : cases) {
    windows.Answer = [&] { return c.Outcome; };
    char buffer[32] = "untouched";
    EXPECT_EQ(ShowModalCall(windows, ReadCallerWord("happy"), TResultBuffer8{buffer, c.Capacity}, true), c.Result)
        << U8(c.Outcome.Selected);
    EXPECT_EQ(std::string(buffer), c.Buffer) << U8(c.Outcome.Selected);
  }
  EXPECT_EQ(windows.Requests.back().Word, u"happy");
  EXPECT_TRUE(windows.Requests.back().ReplaceMode);

  // The UTF-16 form gives the text back unchanged; no buffer at all still reports the Replace.
  windows.Answer = [] { return TModalOutcome{TModalResult::Ok, u"ŋ\U0001F600"}; };
  char16_t wide[8] = u"";
  EXPECT_EQ(ShowModalCall(windows, ReadCallerWord(u"x"), TResultBuffer16{wide, 8}, true), -1);
  EXPECT_EQ(std::u16string(wide), u"ŋ\U0001F600");
  EXPECT_EQ(ShowModalCall(windows, ReadCallerWord(u"x"), TResultBuffer16{}, true), -1);
  EXPECT_TRUE(windows.Failures.empty());
}

TEST(ExportCallsTest, EveryFailureIsShownAndGivesZero) {
  struct Case {
    std::function<void()> Throw;
    std::u16string Message;
  };
  const std::vector<Case> cases = {
      {[] { throw ELxAbort(); }, u"Error: Operation aborted"},
      {[] { throw EWindowStartError("no display"); }, kNotInitialized},
      {[] { throw ELxError("the database file is damaged"); }, u"Error: the database file is damaged"},
      {[] { throw 42; }, u"Error: an unknown failure"},
  };
  for (const Case& c : cases) {
    TFakeWindows windows;
    windows.Answer = [&]() -> TModalOutcome {
      c.Throw();
      return {};
    };
    char buffer[8] = "keep";
    EXPECT_EQ(ShowModalCall(windows, ReadCallerWord("dog"), TResultBuffer8{buffer, 8}, true), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(ShowModelessCall(windows, ReadCallerWord("dog")), 0u);
    ASSERT_EQ(windows.Failures.size(), 2u);
    EXPECT_EQ(windows.Failures[0], c.Message);
  }
}

TEST(ExportCallsTest, ReplaceModeReadsTheLowSixteenBits) {
  EXPECT_TRUE(ReplaceModeFlag(1));
  EXPECT_TRUE(ReplaceModeFlag(-1));
  EXPECT_FALSE(ReplaceModeFlag(0x10000));  // only the high half set: false
}

}  // namespace
}  // namespace lexivo
