/*
 * Tests for TStartLookupData, where each case starts from a fresh object. SetWord must trim
 * non-letters around captured text into LeadChars and TailChars, and must reject a line break,
 * control character, over-long text or non-web scheme anywhere inside. ExtractWordAt must pick the
 * word at a document offset along with its left and right context and the document offset where
 * that context starts. CanReplace must depend on the characters trimmed from around the word.
 * Clear must reset every field except Source.
 */
#include "desktop/start_lookup_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "util/text.h"

namespace lexivo {
namespace {

// One SetWord case: the captured input, the expected LexivoShowWord, and the expected LeadChars
// and TailChars. An empty word means SetWord must return false and leave all three fields empty.
struct SetWordCase {
  std::u16string input;
  std::u16string word;  // empty: no word
  std::u16string lead;
  std::u16string tail;
};

TEST(SetWordTest, CutsTheWordOutOfCapturedText) {
  // Sits exactly at the address limit. The case that appends one more 'a' must be rejected.
  const std::u16string long_address = u"https://example.org/" + std::u16string(2028, u'a');  // 2048 units
  // The word limit counts UTF-16 units, not characters: 24 x's plus a surrogate pair (26 units)
  // pass, while 48 plus a pair make 50 and fail. The 49-unit bound is checked on both sides.
  const SetWordCase cases[] = {
      {u"fox", u"fox", u"", u""},
      {u"(fox),", u"fox", u"(", u"),"},
      {u"  fox \t", u"fox", u"  ", u" \t"},
      {u"\u00abna\u00efve\u00bb", u"na\u00efve", u"\u00ab", u"\u00bb"},  // Latin-1 letters
      {u"\u201c\u041c\u043e\u0441\u043a\u0432\u0430\u201d", u"\u041c\u043e\u0441\u043a\u0432\u0430", u"\u201c", u"\u201d"},
      {u"\U0001D400x", u"\U0001D400x", u"", u""},  // a letter outside the BMP
      {u"\U0001F600fox\U0001F600", u"fox", u"\U0001F600", u"\U0001F600"},  // emoji are no letters
      {u"the quick fox", u"the quick fox", u"", u""},  // several words stay one text
      {u"fox\n", u"fox", u"", u"\n"},            // a triple-click's line break
      {u"a\nb", u"", u"", u""},                  // a line break inside
      {u"a\rb", u"", u"", u""},
      {u"a\bb", u"", u"", u""},
      {u"a\x01" u"b", u"", u"", u""},
      {u"...", u"", u"", u""},
      {u"", u"", u"", u""},
      {std::u16string(49, u'x'), std::u16string(49, u'x'), u"", u""},
      {std::u16string(50, u'x'), u"", u"", u""},  // 50 units and more
      {std::u16string(24, u'x') + u"\U0001D400", std::u16string(24, u'x') + u"\U0001D400", u"", u""},
      {std::u16string(48, u'x') + u"\U0001D400", u"", u"", u""},  // 50 UTF-16 units
      {std::u16string(100000, u'x'), u"", u"", u""},
      {u"\xD800" u"fox", u"fox", u"\xD800", u""},  // an unpaired surrogate is no letter
      // Web addresses: http or https, one line, no blanks or controls, at most 2048 units.
      {u"http://example.org/a?b=c", u"http://example.org/a?b=c", u"", u""},
      {u"  HTTPS://Example.org  ", u"HTTPS://Example.org", u"", u""},
      {u"www.example.org", u"https://www.example.org", u"", u""},
      {u"WWW.example.org/" + std::u16string(60, u'p'), u"https://WWW.example.org/" + std::u16string(60, u'p'), u"", u""},
      {long_address, long_address, u"", u""},
      {long_address + u"a", u"", u"", u""},
      {u"file:///usr/share/applications/x.desktop", u"", u"", u""},
      {u"ftp://example.org/", u"", u"", u""},
      {u"http:", u"", u"", u""},
      {u"https://", u"", u"", u""},
      {u"http:example", u"", u"", u""},
      {u"http://example.org/\nrm -rf ~", u"", u"", u""},
      {u"http://example.org/ and more", u"", u"", u""},
      {u"http://example.org/\x7f", u"", u"", u""},
      {u"www.", u"", u"", u""},
  };
  for (const SetWordCase& c : cases) {
    TStartLookupData d;
    // Only the first 60 units name a failing case, so the 100000-unit input keeps the failure
    // message short.
    const std::string name = U8(c.input.substr(0, 60));
    EXPECT_EQ(d.SetWord(c.input), !c.word.empty()) << name;
    // InPutWord keeps the untrimmed input, even when the input is rejected.
    EXPECT_EQ(d.InPutWord, c.input) << name;
    EXPECT_EQ(U8(d.LexivoShowWord), U8(c.word)) << name;
    EXPECT_EQ(U8(d.LeadChars), U8(c.lead)) << name;
    EXPECT_EQ(U8(d.TailChars), U8(c.tail)) << name;
    EXPECT_EQ(IsWebAddress(d.LexivoShowWord), c.word.starts_with(u"http") || c.word.starts_with(u"HTTP")) << name;
  }
}

// A rejected capture must also clear the "(" and ")" trimmed by the accepted one before it, not
// just the word.
TEST(SetWordTest, ASecondCaptureForgetsTheFirstOnesTrimmings) {
  TStartLookupData d;
  ASSERT_TRUE(d.SetWord(u"(fox)"));
  EXPECT_FALSE(d.SetWord(u"a\nb"));
  EXPECT_EQ(d.LexivoShowWord, u"");
  EXPECT_EQ(d.LeadChars, u"");
  EXPECT_EQ(d.TailChars, u"");
}

// CanReplace holds only when the trimmed lead and tail have no control character: blanks and
// punctuation allow it, while tab, LF and ESC forbid it. SetCanReplace(false) always clears it.
TEST(SetWordTest, ControlCharactersAroundTheWordForbidReplacing) {
  struct {
    const char16_t* input;
    bool can_replace;
  } const cases[] = {
      {u"fox", true}, {u"(fox),", true}, {u" fox ", true}, {u"fox\n", false}, {u"\tfox", false}, {u"fox\x1b", false},
  };
  for (const auto& c : cases) {
    TStartLookupData d;
    ASSERT_TRUE(d.SetWord(c.input)) << U8(c.input);
    d.SetCanReplace(true);
    EXPECT_EQ(d.CanReplace(), c.can_replace) << U8(c.input);
    d.SetCanReplace(false);
    EXPECT_FALSE(d.CanReplace());
  }
  // Set before the word: a later word with a line break after it takes it back.
  TStartLookupData d;
  // The flag is set while no word is held. The CR LF trimmed by the later SetWord must then turn
  // it off.
  d.SetCanReplace(true);
  ASSERT_TRUE(d.CanReplace());
  ASSERT_TRUE(d.SetWord(u"fox\r\n"));
  EXPECT_FALSE(d.CanReplace());
}

// One ExtractWordAt case. The text begins at document offset start, and point is a document
// offset, so point minus start indexes the text. An empty word expects OffsetIndex -1 and empty
// contexts.
struct ExtractCase {
  std::u16string text;
  int64_t start;
  int64_t point;
  std::u16string word;  // empty: no word
  std::u16string left;
  std::u16string right;
  // The document offset of the left context's first unit, not of the word.
  int64_t offset_index;
};

TEST(ExtractWordAtTest, FindsTheWordAndItsContext) {
  const std::u16string dog = u"we saw the back of the big grey dog.";
  const std::u16string fox = u"The quick brown fox";
  // Paired with kMin, this gives a point minus start that lies outside int64's range. Those cases
  // must still end in no word.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Example: in dog at point 16, index 16 falls in "of". Going left, the context stops after the
  // fourth blank, at index 3 ("saw the back "), so OffsetIndex is 0+3, or 100+3 with start 100.
  // Going right, it stops before the fourth blank (" the big grey").
  const ExtractCase cases[] = {
      // The right context stops at the fourth blank, the left one at the fourth too.
      {dog, 0, 16, u"of", u"saw the back ", u" the big grey", 3},
      {dog, 100, 116, u"of", u"saw the back ", u" the big grey", 103},
      {dog, 0, 32, u"dog", u"the big grey ", u"", 19},
      {fox, 0, 0, u"The", u"", u" quick brown fox", 0},
      {fox, 0, 18, u"fox", u"The quick brown ", u"", 0},
      {fox, 0, 3, u"The", u"", u" quick brown fox", 0},   // on the blank after a word
      {fox, 10, 13, u"The", u"", u" quick brown fox", 10},
      {u"cat, dog", 0, 3, u"cat", u"", u"", 0},             // punctuation ends a context
      {u"cat, dog", 0, 5, u"dog", u" ", u"", 4},
      {u"it's well-known", 0, 6, u"well", u"it's ", u"-known", 0},
      {u"a . b", 0, 2, u"", u"", u"", -1},                  // no word before the point either
      {u" fox", 0, 0, u"", u"", u"", -1},                   // a blank at the start
      {u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0440\u0435\u043a\u0430", 0, 2, u"\u041c\u043e\u0441\u043a\u0432\u0430",
       u"", u" \u0440\u0435\u043a\u0430", 0},
      {u"x \U0001D400\U0001D401 y", 0, 3, u"\U0001D400\U0001D401", u"x ", u" y", 0},  // on a pair's second half
      {u"x \U0001F600 y", 0, 3, u"", u"", u"", -1},
      // Offsets from other programs: anything outside the text is no word.
      {fox, 0, 19, u"", u"", u"", -1},
      {fox, 0, -1, u"", u"", u"", -1},
      {fox, 5, 4, u"", u"", u"", -1},
      {fox, 0, kMax, u"", u"", u"", -1},
      {fox, kMin, kMax, u"", u"", u"", -1},
      {fox, kMax, kMin, u"", u"", u"", -1},
      {u"", 0, 0, u"", u"", u"", -1},
  };
  for (const ExtractCase& c : cases) {
    TStartLookupData d;
    const std::string name = U8(c.text) + " @" + std::to_string(c.point);
    EXPECT_EQ(d.ExtractWordAt(c.text, c.start, c.point), !c.word.empty()) << name;
    EXPECT_EQ(U8(d.LexivoShowWord), U8(c.word)) << name;
    EXPECT_EQ(U8(d.WordLeft), U8(c.left)) << name;
    EXPECT_EQ(U8(d.WordRight), U8(c.right)) << name;
    // The sentence must be exactly left context, word and right context joined, with nothing
    // dropped between them.
    EXPECT_EQ(U8(d.Sentence), U8(c.left + c.word + c.right)) << name;
    EXPECT_EQ(d.OffsetIndex, c.offset_index) << name;
    // On a miss InPutWord is not checked.
    if (!c.word.empty()) {
      EXPECT_EQ(d.InPutWord, c.word) << name;
    }
  }
}

TEST(ExtractWordAtTest, TheWordsDocumentOffsetFollowsFromTheContext) {
  // What a replacement computes: OffsetIndex plus the word's place in the sentence.
  const std::u16string text = u"cat cat cat";
  TStartLookupData d;
  ASSERT_TRUE(d.ExtractWordAt(text, 40, 44));
  EXPECT_EQ(d.OffsetIndex + static_cast<int64_t>(d.WordLeft.size()), 44);
  EXPECT_EQ(d.Sentence, text);
}

// The contexts have no length cap. With point 2,000,001 on the second word's first letter, the
// word runs from 2,000,001 to 3,999,999 (1,999,999 units), and the left context is the first word
// plus its blank (2,000,001 units).
TEST(ExtractWordAtTest, HugeTextIsCutInOnePass) {
  std::u16string text(4'000'000, u'a');
  text[2'000'000] = u' ';
  TStartLookupData d;
  ASSERT_TRUE(d.ExtractWordAt(text, 0, 2'000'001));
  EXPECT_EQ(d.LexivoShowWord.size(), 1'999'999u);
  EXPECT_EQ(d.WordLeft.size(), 2'000'001u);
}

// Every other field is first set to a non-default value, so any field that Clear misses shows up
// as a failure.
TEST(StartLookupDataTest, ClearKeepsOnlyTheSource) {
  TStartLookupData d;
  d.Source = {0x2a00007, 4242, "Mousepad"};
  ASSERT_TRUE(d.ExtractWordAt(u"the fox ran", 0, 5));
  d.SetCanReplace(true);
  d.HasSel = d.WantSplits = d.KeyboardLookup = d.WebLookup = true;
  d.WindowAtPoint = 7;
  d.CapturePoint = {3, 4};
  d.Method = "AT-SPI";
  d.AccessibleRef = "/org/a11y/atspi/accessible/12";
  d.AccessibleOffset = 4;
  d.ReplaceText = u"wolf";
  d.Clear();
  TStartLookupData fresh;
  fresh.Source = d.Source;
  EXPECT_EQ(d.Source, (TSourceWindow{0x2a00007, 4242, "Mousepad"}));
  EXPECT_EQ(d.LexivoShowWord, u"");
  EXPECT_EQ(d.Sentence, u"");
  // Both offsets clear to -1 rather than 0, because 0 is a valid offset, as the cases above with
  // OffsetIndex 0 show.
  EXPECT_EQ(d.OffsetIndex, -1);
  EXPECT_EQ(d.AccessibleOffset, -1);
  EXPECT_FALSE(d.CanReplace() || d.HasSel || d.WantSplits || d.KeyboardLookup || d.WebLookup);
  EXPECT_EQ(d.WindowAtPoint, 0u);
  EXPECT_EQ(d.CapturePoint, TScreenPoint{});
  EXPECT_EQ(d.Method, "");
  EXPECT_EQ(d.AccessibleRef, "");
  EXPECT_EQ(d.ReplaceText, u"");
}

}  // namespace
}  // namespace lexivo
