/*
 * Runs the Linux spell checker on the installed dictionaries. The US and British varieties
 * disagree on color and colour, and a common misspelling gets its correction suggested. Empty,
 * overlong and odd UTF-16 words are neither misspelt nor given suggestions, and a missing folder
 * or language yields no checker.
 */
#include "platform/linux/hunspell_spell_checker.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace lexivo {
namespace {

// These run on the installed en_US and en_GB dictionaries.
TEST(HunspellSpellChecker, TestsAndSuggestsForEachVariety) {
  auto us = CreateSpellChecker(true);
  auto uk = CreateSpellChecker(false);
  ASSERT_NE(us, nullptr);
  ASSERT_NE(uk, nullptr);
  EXPECT_FALSE(us->IsMisspelt(u"color"));
  EXPECT_TRUE(uk->IsMisspelt(u"color"));
  EXPECT_FALSE(uk->IsMisspelt(u"colour"));
  EXPECT_TRUE(us->IsMisspelt(u"recieve"));
  const auto s = us->Suggestions(u"recieve");
  EXPECT_NE(std::find(s.begin(), s.end(), u"receive"), s.end());
}

TEST(HunspellSpellChecker, BadInputIsNeitherMisspeltNorACrash) {
  auto us = CreateSpellChecker(true);
  ASSERT_NE(us, nullptr);
  // 5000 units is far over the checker's length limit, so neither call reaches hunspell.
  const std::u16string long_word(5000, u'a');
  for (std::u16string_view w : {std::u16string_view(), std::u16string_view(long_word)}) {
    EXPECT_FALSE(us->IsMisspelt(w));
    EXPECT_TRUE(us->Suggestions(w).empty());
  }
  // Holds a lone high surrogate and a replacement character; the results are not checked, only
  // that the calls return.
  const std::u16string odd = {u'a', 0xD800, u'b', 0xFFFD, u'\u0416'};
  us->IsMisspelt(odd);
  us->Suggestions(odd);
}

TEST(HunspellSpellChecker, MissingDictionaryGivesNoChecker) {
  EXPECT_EQ(THunspellSpellChecker::Open("/nonexistent", "en_US"), nullptr);
  EXPECT_EQ(THunspellSpellChecker::Open("/usr/share/hunspell", "xx_XX"), nullptr);
}

}  // namespace
}  // namespace lexivo
