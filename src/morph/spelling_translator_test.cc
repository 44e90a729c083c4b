#include "morph/spelling_translator.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

struct TranslateCase {
  const char* pairs;
  const char* text;
  TWordUsage lang;
  bool tag;
  const char* expected;
};

TEST(SpellingTranslatorTest, RespellsWholeWords) {
  const char* kPairs = "center=;centre\ncolor=colour\n";
  const TranslateCase cases[] = {
      // Only exact, case-sensitive words; plurals need their own pairs.
      {kPairs, "The color of colors", TWordUsage::EngUK, false, "The colour of colors"},
      {kPairs, "Color and color", TWordUsage::EngUK, false, "Color and colour"},
      // A US spelling marked Canadian stays for Canada only.
      {kPairs, "the center", TWordUsage::EngCA, false, "the center"},
      {kPairs, "the center", TWordUsage::EngAU, false, "the centre"},
      {kPairs, "a color", TWordUsage::EngCA, false, "a colour"},
      {kPairs, "color", TWordUsage::EngInt, false, "colour"},
      {kPairs, "color", TWordUsage::EngUS, false, "color"},
      // Tagging shows both spellings, and only for words that changed.
      {kPairs, "color", TWordUsage::EngUK, true, "{{colour|color}}"},
      {kPairs, "the center", TWordUsage::EngCA, true, "the center"},
      // Apostrophes, hyphens and characters above U+00FF separate words; Latin-1 letters do not.
      {kPairs, "color's color-blind", TWordUsage::EngUK, false, "colour's colour-blind"},
      {kPairs, "color\xCE\xA9", TWordUsage::EngUK, false, "colour\xCE\xA9"},
      {kPairs, "color\xC3\xA9", TWordUsage::EngUK, false, "color\xC3\xA9"},
      // A final one-character word after a separator is not looked up; a lone one is.
      {"a=b\n", "x a", TWordUsage::EngUK, false, "x a"},
      {"a=b\n", "a", TWordUsage::EngUK, false, "b"},
      {"a=b\n", "a x", TWordUsage::EngUK, false, "b x"},
      {kPairs, "", TWordUsage::EngUK, false, ""},
      {kPairs, " .,", TWordUsage::EngUK, false, " .,"},
  };
  for (const TranslateCase& c : cases) {
    TSpellingTranslator t(c.pairs);
    EXPECT_EQ(U8(t.Translate(U16(c.text), c.lang, c.tag)), c.expected)
        << "text \"" << c.text << "\" lang " << static_cast<int>(c.lang);
  }
}

TEST(SpellingTranslatorTest, PairsStayTogetherWhateverTheListOrder) {
  // Out of order, CR LF and LF mixed, a duplicate US word: each US word keeps its own
  // British part, the first line winning.
  TSpellingTranslator t("zebra=zeebra\r\ncolor=colour\ncolor=colur\r\naluminum=aluminium\n");
  EXPECT_EQ(U8(t.Translate(u"zebra color aluminum", TWordUsage::EngUK, false)),
            "zeebra colour aluminium");
}

TEST(SpellingTranslatorTest, MalformedLinesNeverDeleteWords) {
  // A line without "=", an empty side, or a British part that is only the Canadian mark
  // would map a word to nothing; such lines are skipped and the other pairs still line up.
  TSpellingTranslator t("armor\ncolor=\n=flavour\nhonor=;\ncenter=centre\n");
  EXPECT_EQ(U8(t.Translate(u"armor color honor center", TWordUsage::EngUK, false)),
            "armor color honor centre");

  TSpellingTranslator none("color\n\n=x\n");
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(U8(none.Translate(u"color", TWordUsage::EngUK, false)), "color");
}

TEST(SpellingTranslatorTest, RespellLetsTheCallerChooseEachWord) {
  const TSpellingTranslator t("center=;centre\ncolor=colour\nflavor=flavour\n");
  // As an example of a word is shown: that word keeps the spelling asked for, wherever it
  // is offered; US readers get the US spelling of every other word, the rest the other.
  struct Case {
    const char* keep;
    TWordUsage lang;
    const char* expected;
  } cases[] = {
      {"color", TWordUsage::EngUK, "a color of each flavour, centre"},
      {"colour", TWordUsage::EngUS, "a colour of each flavor, center"},
      {"colour", TWordUsage::EngCA, "a colour of each flavour, center"},  // center is Canadian too
      {"", TWordUsage::EngInt, "a colour of each flavour, centre"},
  };
  for (const Case& c : cases) {
    const std::u16string keep = U16(c.keep);
    const bool us_reader = c.lang == TWordUsage::EngUS;
    auto choose = [&](std::u16string_view us, std::u16string_view other) {
      if (other == keep || us == keep) return other == keep ? other : us;
      return us_reader ? us : other;
    };
    EXPECT_EQ(U8(t.Respell(u"a color of each flavor, center", c.lang, choose)), c.expected) << c.keep;
  }
}

}  // namespace
}  // namespace lexivo
