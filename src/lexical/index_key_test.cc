#include "lexical/index_key.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace lexivo {
namespace {

struct KeyCase {
  const char16_t* word;
  const char16_t* key;
};

const KeyCase kKeyCases[] = {
    // Case and accents.
    {u"caf\u00E9", u"CAFE"},
    {u"cafe", u"CAFE"},
    {u"CAF\u00C9", u"CAFE"},
    {u"cafe\u0301", u"CAFE"},  // decomposed accent is composed before folding
    {u"Colour", u"COLOUR"},
    {u"\u0142\u00F3d\u017A", u"LODZ"},
    {u"\u0141", u"L"},
    {u"\u00F0\u00FE\u00FF\u00B5", u"D\u00DEY\u00B5"},  // ð -> Ð, þ -> Þ kept, ÿ -> Y, µ kept
    {u"x\u00B2\u00B3\u00B9", u"X23"},
    {u"\u212Bngstr\u00F6m", u"ANGSTROM"},  // Angstrom sign composes to Å
    // Ligatures and letters spelt with two.
    {u"\u00C6sop", u"AESOP"},
    {u"\u00E6on", u"AEON"},  // lower æ is upper-cased before folding
    {u"\u0152uvre", u"OEUVRE"},
    {u"\u0153il", u"OEIL"},
    {u"Stra\u00DFe", u"STRASSE"},
    {u"\uFB01nd", u"FIND"},
    {u"\uFB00\uFB02\uFB03\uFB04\uFB05\uFB06", u"FFFLFFIFFLFTST"},
    {u"\u1D6B\uE70E", u"UETT"},
    // Blanks and punctuation.
    {u"rock 'n' roll", u"ROCKNROLL"},
    {u"rock-n-roll", u"ROCKNROLL"},
    {u"rock\u2019n\u2019roll", u"ROCKNROLL"},
    {u"well\u2011known", u"WELLKNOWN"},
    {u"a\u2003b\u202Fc\u2014d", u"ABCD"},
    {u"wait\u2026", u"WAIT"},  // a spelling of several characters folds like typed text
    {u"\u2122", u"TM"},
    {u"\uFF21\uFF22", u"AB"},  // full-width letters
    // Cut at "[".
    {u"word[1]", u"WORD"},
    {u"\u4E2Dx[\u4E2D", u"\u4E2DX"},
    // Nothing folds: the word stays, unless it is blank.
    {u"...", u"..."},
    {u"[1]", u"[1]"},
    {u" - ", u" - "},
    {u"\u2026", u"\u2026"},
    {u"   ", u""},
    {u"\t\r\n", u""},
    {u"", u""},
    // No ASCII spelling: the character is kept as itself.
    {u"\u4E2D\u6587", u"\u4E2D\u6587"},
    {u"x\u00D7y", u"XY"},
    {u"\u03B1\u03B2", u"\u0391\u0392"},  // Greek upper-cased, not transliterated
    {u"a\xD800", u"A\xD800"},
    {u"\xDC00", u"\xDC00"},
    {u"\xD835\xDC00", u"\xD835\xDC00"},
    // C1 controls at the Windows-1252 positions of Š, Ž, Ÿ fold like those letters;
    // the letters themselves get there through transliteration.
    {u"\u008A\u009E\u009F", u"SZY"},
    {u"\u0160\u017D\u0178", u"SZY"},
};

TEST(MakeIndexKeyTest, FoldsCaseAccentsLigaturesAndPunctuation) {
  for (const KeyCase& c : kKeyCases) EXPECT_EQ(MakeIndexKey(c.word), c.key) << U8(c.word);
}

TEST(MakeIndexKeyTest, IsIdempotentOnKeys) {
  for (const KeyCase& c : kKeyCases) {
    const std::u16string key = MakeIndexKey(c.word);
    EXPECT_EQ(MakeIndexKey(key), key) << U8(c.word);
  }
  for (char16_t ch = 1; ch <= 0xFF; ++ch) {
    const std::u16string key = MakeIndexKey(std::u16string(1, ch));
    EXPECT_EQ(MakeIndexKey(key), key) << std::hex << int(ch);
  }
}

// Latin-1 words take a table-driven path and words with wider characters an ICU path;
// both must give every Latin-1 character the same key text.
TEST(MakeIndexKeyTest, Latin1FoldsAlikeWithOrWithoutWideCharacters) {
  const std::u16string wide = u"\u4E2D";
  for (char16_t ch = 1; ch <= 0xFF; ++ch) {
    if (ch == u'[') continue;
    const std::u16string word = std::u16string(u"A") + ch;
    EXPECT_EQ(MakeIndexKey(word + wide), MakeIndexKey(word) + wide) << std::hex << int(ch);
  }
}

TEST(IndexFoldTableTest, MapsLatin1ToKeyLetters) {
  struct Case {
    char16_t in, out;
  };
  const Case cases[] = {
      {u'0', u'0'}, {u'9', u'9'}, {u'a', u'A'}, {u'Z', u'Z'}, {0xB2, u'2'}, {0xB3, u'3'},
      {0xB5, 0xB5}, {0xC5, u'A'}, {0xE5, u'A'}, {0xC7, u'C'}, {0xEB, u'E'}, {0xCF, u'I'},
      {0xD0, u'D'}, {0xF1, u'N'}, {0xD8, u'O'}, {0xF8, u'O'}, {0xFC, u'U'}, {0xFF, u'Y'},
      {0x9F, u'Y'}, {0xDE, 0xDE}, {0xFE, 0xFE}, {0x8A, u'S'}, {0x9A, u'S'}, {0x8E, u'Z'},
      {0x9E, u'Z'},
      // Dropped: controls, blanks, punctuation, and the letters that need two or no
      // key letters (Æ, ß, æ, ð) or are symbols (×, ÷).
      {0x00, 0}, {u' ', 0}, {u'-', 0}, {u'\'', 0}, {u'[', 0}, {0x80, 0}, {0xA0, 0},
      {0xB9, 0}, {0xC6, 0}, {0xD7, 0}, {0xDF, 0}, {0xE6, 0}, {0xF0, 0}, {0xF7, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IndexFoldTable[c.in], c.out) << std::hex << int(c.in);
}

TEST(IndexFoldTableTest, LetterOrDigitFollowsTheTable) {
  EXPECT_TRUE(IsIndexLetterOrDigit(u'a'));
  EXPECT_TRUE(IsIndexLetterOrDigit(u'7'));
  EXPECT_TRUE(IsIndexLetterOrDigit(0xE9));
  EXPECT_TRUE(IsIndexLetterOrDigit(0x100));
  EXPECT_TRUE(IsIndexLetterOrDigit(0x2014));
  EXPECT_FALSE(IsIndexLetterOrDigit(u'-'));
  EXPECT_FALSE(IsIndexLetterOrDigit(u'\''));
  EXPECT_FALSE(IsIndexLetterOrDigit(0xC6));
}

}  // namespace
}  // namespace lexivo
