#include "morph/pronunciation_notation.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

constexpr TWordUsage kUK = TWordUsage::EngUK;
constexpr TWordUsage kUS = TWordUsage::EngUS;
constexpr TWordUsage kInt = TWordUsage::EngInt;

struct PronCase {
  const char* code;
  TWordUsage variety;
  const char* pron;
};

TEST(PronunciationNotationTest, RespellingFollowsTheVariety) {
  const PronCase cases[] = {
      {"sl2p", kUS, "sleep"},
      // The "yoo" sound.
      {"k1t", kUK, "kyoot"}, {"k1t", TWordUsage::EngAU, "kyoot"}, {"k1t", kUS, "koot"},
      {"k1t", TWordUsage::EngCA, "koot"}, {"k1t", kInt, "k(y)oot"}, {"k1t", TWordUsage::EngIE, "k(y)oot"},
      // The r only rhotic accents sound: British shows it only at the end of a form.
      {"ka5", kUK, "ka(r)"}, {"ka5", kInt, "ka(r)"}, {"ka5", kUS, "kar"},
      {"ka5t", kUK, "kat"}, {"ka5t", kUS, "kart"}, {"ka5t", kInt, "ka(r)t"},
      {"ka5:k35", kUK, "ka(r) or kaa(r)"},
      // The vowel of "air".
      {"bF", kUK, "beh(r)"}, {"bF", kUS, "behr"}, {"bFz", kUK, "behz"}, {"bF:bA", kUK, "beh(r) or bey"},
      // The vowel of "power".
      {"pH", kUK, "pa\xC2\xB7wu(r)"}, {"pHz", kUK, "pa\xC2\xB7wuz"}, {"pH", kUS, "paw(-u)r"},
      // The vowel of "law": British "or", except before an r.
      {"lo", kUK, "lor"}, {"lo", kUS, "lo"}, {"lor", kUK, "lor"}, {"'wotu5", kUK, "'wortu(r)"},
      // The a of "past" is North America's plain a.
      {"p\xC3\xA3st", kUS, "past"}, {"p\xC3\xA3st", kUK, "p\xC3\xA3st"},
      // Stress marks as stored: primary as is, secondary shown as a low mark.
      {"tu'mA`tO", kUS, "tu'mey,tow"},
      // Alternatives, and both varieties of a code that still holds "|".
      {"a:e", kUS, "a or e"},
      {"kat|k\xC3\xA3t", kInt, "kat [N. Amer]; k\xC3\xA3t [Brit]"},
      // Phrases keep their blanks and hyphens; unknown characters show as they are.
      {"h\xC3\xB3t d\xC3\xB3g", kUS, "h\xC3\xB3t d\xC3\xB3g"},
      {"", kUS, ""},
  };
  for (const PronCase& c : cases)
    EXPECT_EQ(U8(FormatPronunciation(U16(c.code), c.variety, false).Pron), c.pron)
        << c.code << " variety " << static_cast<int>(c.variety);
}

TEST(PronunciationNotationTest, HintSpacesTheSoundsAndAddsTheKey) {
  struct HintCase {
    const char* code;
    TWordUsage variety;
    const char* hint;
  };
  const HintCase cases[] = {
      {"sl2p", kUS, "s l ee p\n\nKey: /ee/ sleep"},
      // No blank inside "(y)" or "(r)", none after a stress mark.
      {"k1t", kInt, "k (y) oo t\n\nKey: /oo/ food"},
      {"bF", kUK, "b eh (r)\n\nKey: /eh/ air"},
      {"u'bWt", kUS, "u 'b aw t\n\nKey: /u/ agree /aw/ now"},
      // Alternatives on separate lines.
      {"a:e", kUS, "a \ne\n\nKey: /a/ fat /e/ egg"},
      {"kat|k\xC3\xA3t", kInt, "k a t [N. Amer]\nk \xC3\xA3 t [Brit]\n\nKey: /a/ fat /\xC3\xA3/ past"},
      // A key word is named once, at its first use, even when two codes share it.
      {"PoP", kUK, "or or or\n\nKey: /or/ for"},
      // Without any key word there is no key.
      {"St", kUS, "sh t"},
  };
  for (const HintCase& c : cases)
    EXPECT_EQ(U8(FormatPronunciation(U16(c.code), c.variety, false).Hint), c.hint) << c.code;
}

TEST(PronunciationNotationTest, KeyWrapsAfterFortyCharacters) {
  // The length is measured with the example words' "<" ">" marks, before they are removed.
  EXPECT_EQ(U8(FormatPronunciation(u"2346Aaei2u2", kUS, true).Hint),
            "Key: /ee/ sleep /aa/ arm /oo/ food /\xC3\xB3w/ cold \n"
            "/ey/ day /a/ fat /e/ egg /i/ sit \n"
            "/u/ agree");
  EXPECT_EQ(U8(FormatPronunciation(u"St", kUS, true).Hint), "Key: ");
}

TEST(PronunciationNotationTest, SelectsTheFormOfTheVariety) {
  const PronCase cases[] = {
      {"'2Du5|'IDu5", kUK, "'IDu5"},      {"'2Du5|'IDu5", TWordUsage::EngNZ, "'IDu5"},
      {"'2Du5|'IDu5", kUS, "'2Du5"},      {"'2Du5|'IDu5", TWordUsage::EngCA, "'2Du5"},
      {"'2Du5|'IDu5", kInt, "'2Du5|'IDu5"}, {"a|b|c", kUK, "b|c"},
      {"|", kUK, ""},                      {"ky4t", kUK, "ky4t"},
  };
  for (const PronCase& c : cases)
    EXPECT_EQ(U8(SelectPronunciationVariant(U16(c.code), c.variety)), c.pron) << c.code;
}

}  // namespace
}  // namespace lexivo
