#include "suggest/spelling_key.h"

#include <gtest/gtest.h>

#include "lexical/index_key.h"
#include "util/text.h"

namespace lexivo {
namespace {

struct KeyCase {
  const char* word;
  const char* key;
};

std::string KeyOf(const char* word) { return U8(SpellingKey(MakeIndexKey(U16(word)))); }

TEST(SpellingKeyTest, AlikeSpellingsMeet) {
  const KeyCase cases[] = {
      {"receive", "REKEVE"}, {"recieve", "REKEVE"}, {"phone", "FONE"},  {"fone", "FONE"},
      {"school", "SKOL"},    {"skool", "SKOL"},     {"colour", "KOLUR"}, {"Phone-book", "FONEBOK"},
      {"xerox", "ZEROX"},    {"backs", "BAKS"},     {"knight", "KNIT"},  {"plumb", "PLUM"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyOf(c.word), c.key) << c.word;
}

TEST(SpellingKeyTest, RulesNeverLookPastTheEnd) {
  const KeyCase cases[] = {
      // G before H or U with nothing after: no rule, the letters are copied.
      {"high", "HIGH"},
      {"fatigu", "FATIGU"},
      {"league", "LEAGE"},
      // OU with GH after it, without, and at the very end.
      {"bough", "BAU"},
      {"boug", "BOAG"},
      {"you", "YOA"},
      // S or T before a final C: SC is rewritten, TC needs the H.
      {"masc", "MAS"},
      {"matc", "MATC"},
      {"masch", "MASK"},
      // CK consumes the K only when a character follows it.
      {"back", "BAKK"},
      // A rule's character in the last place is copied.
      {"iq", "IQ"},
      {"d", "D"},
      {"", ""},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyOf(c.word), c.key) << c.word;
}

TEST(SpellingKeyTest, QWithoutUConsumesTheNextLetter) {
  EXPECT_EQ(KeyOf("qatar"), "QUTAR");
  EXPECT_EQ(KeyOf("quit"), "QUIT");
}

TEST(SpellingKeyTest, LongAndRepetitiveKeysStayBounded) {
  EXPECT_EQ(SpellingKey(std::u16string(1000, u'A')), u"A");
  std::u16string ie;
  for (int i = 0; i < 100; ++i) ie += u"IE";
  EXPECT_EQ(SpellingKey(ie), std::u16string(100, u'E'));
}

}  // namespace
}  // namespace lexivo
