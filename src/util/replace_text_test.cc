/*
 * Checks ReplaceText over the four flag combinations on UTF-16 text, including empty, overlapping
 * and too-long patterns, and that the UTF-8 form folds ASCII letters only.
 */
#include "util/replace_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace lexivo {
namespace {

TEST(ReplaceTextTest, FirstOrAllWithOrWithoutCase) {
  constexpr TReplaceFlags kFirst{}, kAll{.ReplaceAll = true}, kNoCase{.IgnoreCase = true},
      kAllNoCase{.ReplaceAll = true, .IgnoreCase = true};
  struct Case {
    std::u16string text, old_text, new_text;
    TReplaceFlags flags;
    std::u16string out;
  };
  // "Abab" with kAll matches only the lowercase "ab" at 2, giving "Abx"; with kNoCase the first
  // match is "Ab" at 0, giving "xab".
  const std::vector<Case> cases = {
      {u"a-b-c", u"-", u"+", kFirst, u"a+b-c"},
      {u"a-b-c", u"-", u"+", kAll, u"a+b+c"},
      {u"Abab", u"ab", u"x", kAll, u"Abx"},
      {u"Abab", u"ab", u"x", kNoCase, u"xab"},
      {u"\u00C9T\u00C9 \u00E9t\u00E9", u"\u00E9t\u00E9", u"x", kAllNoCase, u"x x"},
      // Replaced text is not searched again, so a growing replacement cannot loop.
      {u"aa", u"a", u"aa", kAll, u"aaaa"},
      {u"aaa", u"aa", u"a", kAll, u"aa"},
      {u"abc", u"", u"x", kAll, u"abc"},
      {u"", u"a", u"x", kAll, u""},
      {u"abc", u"abcd", u"x", kAll, u"abc"},
  };
  for (const Case& c : cases) {
    // The input is streamed through U8 so a failure shows which case failed.
    EXPECT_EQ(ReplaceText(c.text, c.old_text, c.new_text, c.flags), c.out)
        << U8(c.text);
  }
}

TEST(ReplaceTextTest, Utf8FormFoldsAsciiOnlyAndKeepsOtherBytes) {
  EXPECT_EQ(ReplaceText("caf\xC3\xA9 CAF\xC3\xA9", "caf\xC3\xA9", "tea", {.ReplaceAll = true, .IgnoreCase = true}),
            "tea tea");
  // The two byte pairs differ only in their second byte, which is not ASCII and so never folded:
  // only the first pair is replaced.
  EXPECT_EQ(ReplaceText("\xC3\xA9\xC3\x89", "\xC3\xA9", "e", {.ReplaceAll = true, .IgnoreCase = true}),
            "e\xC3\x89");
}

}  // namespace
}  // namespace lexivo
