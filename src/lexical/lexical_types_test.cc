/*
 * Tests the word-type parser, the usage-letter conversions in both directions, the named usage
 * masks, and the letter tables and byte checks, tying each to the enumeration ordinals. Every
 * table-driven test loops over its cases and prints the input as UTF-8 when a case fails.
 */
#include "lexical/lexical_types.h"

#include <gtest/gtest.h>

#include <string>

#include "util/text.h"

namespace lexivo {
namespace {

TEST(ParseWordTypeTest, MatchesFullAndShortNamesElseKeepsCustomText) {
  struct Case {
    const char16_t* text;
    TWordType type;
    const char16_t* custom;
  };
  const Case cases[] = {
      {u" adj. ", TWordType::Adj, u""},
      {u"\tADJECTIVE\r\n", TWordType::Adj, u""},
      {u"combining FORM", TWordType::CombiningForm, u""},
      {u"comb.", TWordType::CombiningForm, u""},
      {u"Int.", TWordType::Interjection, u""},
      {u"phrase", TWordType::Phrase, u""},
      // Other is not among the names compared, so it is kept as custom text.
      {u"Other", TWordType::Other, u"Other"},
      {u"  Noun phrase ", TWordType::Other, u"Noun phrase"},
      {u"adj", TWordType::Other, u"adj"},
      {u"", TWordType::Other, u""},
  };
  for (const Case& c : cases) {
    // Custom starts non-empty, so each case shows that a match clears it and a miss replaces it.
    std::u16string custom = u"previous";
    EXPECT_EQ(ParseWordType(c.text, custom), c.type) << U8(c.text);
    EXPECT_EQ(custom, c.custom) << U8(c.text);
  }
}

TEST(ParseWordTypeTest, EveryStandardNameParsesToItsOwnOrdinal) {
  // Stops at ordinal 11, because Other (12) is not among the names compared and would come back as
  // custom text.
  for (int i = 0; i < kWordTypeCount - 1; ++i) {
    std::u16string custom;
    EXPECT_EQ(ParseWordType(WordTypeNames[i], custom), static_cast<TWordType>(i)) << i;
    EXPECT_EQ(ParseWordType(ShortWordTypeNames[i], custom), static_cast<TWordType>(i)) << i;
    EXPECT_EQ(custom, u"");
  }
}

TEST(UsageLettersTest, LettersToSetAndBack) {
  struct Case {
    const char16_t* letters;
    TWordUsages usages;
    const char16_t* written;
  };
  const TWordUsages uk = UsageBit(TWordUsage::EngUK), us = UsageBit(TWordUsage::EngUS);
  // Letters are written in ascending ordinal order, not input order: EngUK (1, B) comes before
  // EngUS (2, A), so "AB" is written "BA"; EngIE is 6 and Informal 16, so "iI" becomes "Ii".
  const Case cases[] = {
      {u"BA", uk | us, u"BA"},
      {u"AB", uk | us, u"BA"},
      {u"A?x", us, u"A"},  // unknown letters are ignored
      {u"Ai", us | UsageBit(TWordUsage::Informal), u"Ai"},
      // Case matters: i is Informal and I Ireland, f Formal and F base vocabulary.
      {u"iI", UsageBit(TWordUsage::Informal) | UsageBit(TWordUsage::EngIE), u"Ii"},
      {u"fF", UsageBit(TWordUsage::Formal) | UsageBit(TWordUsage::BaseVocab), u"Ff"},
      {u"0L", UsageBit(TWordUsage::EngInt) | UsageBit(TWordUsage::Literary), u"0L"},
      {u"AA", us, u"A"},
      {u"", 0, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LettersToUsages(c.letters), c.usages) << U8(c.letters);
    EXPECT_EQ(UsagesToLetters(c.usages), c.written) << U8(c.letters);
  }
  // The full letter string sets all 21 bits, and the full mask writes the letters back in table
  // order.
  EXPECT_EQ(LettersToUsages(UsageLetters), kAllUsagesMask);
  EXPECT_EQ(UsagesToLetters(kAllUsagesMask), UsageLetters);
  // Bits beyond the 21 labels (as a corrupt file may hold) write no letters.
  EXPECT_EQ(UsagesToLetters(0xFFE00000u | us), u"A");
}

TEST(LexicalSetsTest, NamedMasksHoldTheirMembers) {
  auto range = [](TWordUsage from, TWordUsage to) {
    TWordUsages s = 0;
    // Inclusive at both ends: EngInt..EngAsia sets bits 0..9, giving 0x3FF.
    for (int i = static_cast<int>(from); i <= static_cast<int>(to); ++i) s |= 1u << i;
    return s;
  };
  EXPECT_EQ(LocaleUsages, range(TWordUsage::EngInt, TWordUsage::EngAsia));
  EXPECT_EQ(RegisterUsages, range(TWordUsage::Vulgar, TWordUsage::Literary));
  EXPECT_EQ(StrongUsages, range(TWordUsage::Vulgar, TWordUsage::Dialect));
  EXPECT_EQ(DefaultFlagUsages, range(TWordUsage::Archaic, TWordUsage::BaseVocab));
  EXPECT_EQ(BaseVocabUsage, UsageBit(TWordUsage::BaseVocab));
  // LocaleUsages holds bits 0..9 and RegisterUsages bits 10..20, so the two split the labels with
  // no overlap and together cover them all.
  EXPECT_EQ(LocaleUsages | RegisterUsages, kAllUsagesMask);

  TWordTypeSet all = 0;
  for (int i = 0; i < kWordTypeCount; ++i) all |= WordTypeBit(static_cast<TWordType>(i));
  // There are 13 types, so bits 0..12 are set.
  EXPECT_EQ(all, 0x1FFF);
  EXPECT_EQ(kAllWordTypes, all);
}

TEST(LexicalTablesTest, LettersAndStoredBytes) {
  ASSERT_EQ(WordTypeLetters.size(), static_cast<size_t>(kWordTypeCount));
  // Upper and lower case stand for different types (c is Conjunction, C is CombiningForm, p is
  // Preposition, P is Phrase), so a lookup that folds case fails here.
  EXPECT_EQ(WordTypeLetters[static_cast<int>(TWordType::Conjunction)], u'c');
  EXPECT_EQ(WordTypeLetters[static_cast<int>(TWordType::CombiningForm)], u'C');
  EXPECT_EQ(WordTypeLetters[static_cast<int>(TWordType::Preposition)], u'p');
  EXPECT_EQ(WordTypeLetters[static_cast<int>(TWordType::Phrase)], u'P');
  EXPECT_EQ(UsageLetters.size(), static_cast<size_t>(kWordUsageCount));
  // 12 is Other, the last word type, and 4 is the last see-also kind; one past each is rejected,
  // as is 255.
  EXPECT_TRUE(ValidWordType(12));
  EXPECT_FALSE(ValidWordType(13));
  EXPECT_FALSE(ValidWordType(255));
  EXPECT_TRUE(ValidSeeAlsoKind(4));
  EXPECT_FALSE(ValidSeeAlsoKind(5));
}

}  // namespace
}  // namespace lexivo
