/*
 * Checks that captured text cannot break the JSON trace line, that an explicit method replaces the
 * data's own, and that an accessible reference survives its text form.
 */
#include "desktop/capture_trace.h"

#include <gtest/gtest.h>

#include "desktop/word_capture.h"

namespace lexivo {
namespace {

TEST(CaptureTraceTest, CapturedTextNeverBreaksTheLine) {
  TStartLookupData data;
  data.LexivoShowWord = u"say \"hi\"\\";
  data.WordLeft = u"a\nb\tc\x7f";
  // Comes out as EF BF BD, the UTF-8 of U+FFFD, followed by x.
  data.WordRight = u"\xD800x";  // a lone surrogate from another program
  data.Method = "PRIMARY";
  data.Source.WmClass = "Firefox";
  EXPECT_EQ(CaptureTraceLine("mouse", data, 12),
            R"({"trigger":"mouse","method":"PRIMARY","word":"say \"hi\"\\","left":"a\u000ab\u0009c\u007f",)"
            "\"right\":\"\xEF\xBF\xBDx\",\"class\":\"Firefox\",\"ms\":12}");
  EXPECT_EQ(CaptureTraceLine("hotkey", TStartLookupData{}, 0, "deadline"),
            R"({"trigger":"hotkey","method":"deadline","word":"","left":"","right":"","class":"","ms":0})");
}

TEST(CaptureTraceTest, AccessibleReferenceSurvivesItsTextForm) {
  const TAccessibleRef ref{":1.42", "/org/a11y/atspi/accessible/7"};
  EXPECT_EQ(ParseAccessibleRef(AccessibleRefText(ref)), ref);
  EXPECT_EQ(AccessibleRefText({}), "");
  // A text with only one of the two parts, or with none, parses to an empty reference.
  for (const char* bad : {"", ":1.42", "/org/a11y"}) EXPECT_TRUE(ParseAccessibleRef(bad).Empty()) << bad;
}

}  // namespace
}  // namespace lexivo
