#include "suggest/metaphone.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

struct CodeCase {
  const char* word;
  const char* code;
};

TEST(MetaphoneTest, CodesOfTypicalWords) {
  const CodeCase cases[] = {
      {"phone", "FN"},  {"fone", "FN"},   {"back", "BK"},     {"bak", "BK"},     {"city", "ST"},
      {"cat", "KT"},    {"gem", "JM"},    {"thin", "0N"},     {"ship", "XP"},    {"column", "KLMN"},
      // The first C (before I) decides both Cs: the second, before E, codes nothing.
      {"science", "SSN"},
      // G before a final N or NED is silent.
      {"sign", "SN"},   {"signed", "SNT"},
      // W and Y code only inside the word before a vowel; a final Y has nothing after it.
      {"water", "TR"},  {"yes", "S"},     {"away", "AW"},     {"awry", "AR"},
      // A doubled letter collapses, a vowel at the start is kept.
      {"apple", "APL"}, {"Apple", "APL"},
      // A doubled G survives, and G before G then decides every G of the word.
      {"egg", "EG"},    {"eggs", "EGS"},
      // A start-of-word row codes in front of the letter's own code at the same place.
      {"knife", "NKNF"}, {"wrap", "RRP"}, {"xray", "SR"},
      // H codes nothing, but a match at the first letter stops its restoration.
      {"hat", "T"},
      // B after M codes only where it is not last, and decides every B of the word: the
      // first B is then restored in front.
      {"bomber", "BMBR"}, {"bomb", "BMB"},
      // A C that no row codes at the start comes back as K.
      {"caci", "KS"},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(U8(MetaphoneCode(U16(c.word))), c.code) << c.word;
}

TEST(MetaphoneTest, OnlyLettersAToZCount) {
  const CodeCase cases[] = {
      {"", ""},
      {"123 -'!", ""},
      {"\xC3\xA9\xC3\xA8", ""},  // éè: letters, but not A-Z
      {"Ph-one's", "FNS"},
      {"ph one", "FN"},
      {"r\xC3\xA9sum\xC3\xA9", "RSM"},
      {"w", ""},
      {"y", ""},
      {"h", ""},
      {"a", "A"},
      {"c", "K"},
      {"x", "S"},
  };
  for (const CodeCase& c : cases)
    EXPECT_EQ(U8(MetaphoneCode(U16(c.word))), c.code) << c.word;
}

TEST(MetaphoneTest, LongAndRepetitiveWordsStayBounded) {
  EXPECT_EQ(MetaphoneCode(std::u16string(1000, u'a')), u"A");
  // Every G but the last is a G before G.
  EXPECT_EQ(MetaphoneCode(std::u16string(200, u'g')), std::u16string(199, u'G'));
  std::u16string mixed;
  for (int i = 0; i < 100; ++i) mixed += u"ie";
  EXPECT_EQ(MetaphoneCode(mixed), u"I");
}

}  // namespace
}  // namespace lexivo
