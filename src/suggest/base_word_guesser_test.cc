#include "suggest/base_word_guesser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "tests/real_db.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

std::vector<std::u16string> Words(const std::vector<TBaseWord>& found) {
  std::vector<std::u16string> out;
  for (const TBaseWord& b : found) out.push_back(b.Word);
  return out;
}

class BaseWordGuesserTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.SetDatabaseFileName(testing::SharedSyntheticDbPath()); }

  std::vector<TBaseWord> Guess(std::u16string_view word) {
    std::vector<TBaseWord> out;
    guesser_.GuessBaseWords(word, out);
    return out;
  }

  TLxDatabase db_;
  TUsageFilter filter_;
  TBaseWordGuesser guesser_{db_, filter_};
};

TEST_F(BaseWordGuesserTest, FindsTheWordsAnAffixWasAddedTo) {
  const struct {
    const char16_t* typed;
    std::vector<std::u16string> base;
  } cases[] = {
      // "-iness" gives "unhappy" (no word here) and "-ness" "unhappi"; "un-" then
      // skips "happiness", a noun, and strips "unhappy" to the adjective "happy".
      {u"unhappiness", {u"happy"}},
      {u"badness", {u"bad"}},
      {u"walker", {u"walk"}},
      {u"WALKERS", {u"walk"}},   // a suffix matches whatever the case typed
      {u"doglets", {u"dog"}},    // the plural of "-let"
      {u"dogettes", {u"dog"}},   // and of "-ette"
      {u"dogy", {u"dog"}},       // "-y", asking for a noun
      {u"rewalk", {u"walk"}},
      {u"overhopeable", {u"hope"}},  // "over-" leaves "hopeable", from which "-able" strips "hope"
  };
  for (const auto& c : cases) EXPECT_EQ(Words(Guess(c.typed)), c.base) << U8(c.typed);
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// An affix counts only when the stripped word has the part of speech the affix asks for.
TEST_F(BaseWordGuesserTest, StrippedWordOfAnotherPartOfSpeechIsNotOffered) {
  EXPECT_TRUE(Guess(u"dogness").empty());  // "-ness" wants an adjective; "dog" is not one
  EXPECT_TRUE(Guess(u"badhood").empty());  // "-hood" wants a noun; "bad" is not one
  EXPECT_TRUE(Guess(u"rebad").empty());    // "re-" wants a verb
}

// The remainder after a prefix keeps the case typed; after a suffix it is lower case.
// The offered word is the dictionary's spelling either way.
TEST_F(BaseWordGuesserTest, PrefixKeepsTheCaseOfTheRemainder) {
  const std::vector<TBaseWord> prefixed = Guess(u"unreWALK");
  ASSERT_EQ(prefixed.size(), 1u);
  EXPECT_EQ(prefixed[0].Word, u"walk");
  EXPECT_EQ(prefixed[0].From, u"reWALK");
  EXPECT_EQ(prefixed[0].Affix, u"re-");

  const std::vector<TBaseWord> suffixed = Guess(u"unHAPPINESS");
  ASSERT_EQ(suffixed.size(), 1u);
  EXPECT_EQ(suffixed[0].Word, u"happy");
  EXPECT_EQ(suffixed[0].From, u"unhappy");
}

// Words of two characters or fewer get nothing; a remainder shorter than three
// characters is never looked up, and nothing reads outside a short word.
TEST_F(BaseWordGuesserTest, ShortWordsAndShortRemaindersGiveNothing) {
  for (const char16_t* w : {u"", u"y", u"un", u"ly", u"ise", u"ness", u"unit", u"rely", u"isation", u"s"})
    EXPECT_TRUE(Guess(w).empty()) << U8(w);
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// Over the dictionary named by LEXIVO_REAL_DB: derivations that WordNet does not list
// lead to their base words.
TEST(RealBaseWords, AffixesOfUnlistedDerivations) {
  const std::string db_path = testing::RealDbOrSkip();
  if (db_path.empty()) return;
  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  TUsageFilter filter;
  TBaseWordGuesser guesser(db, filter);
  const struct {
    const char16_t* typed;
    const char16_t* base;
  } cases[] = {
      {u"unsmart", u"smart"},        {u"rewalk", u"walk"},         {u"stupidness", u"stupid"},
      {u"purplely", u"purple"},      {u"robotise", u"robot"},      {u"robotize", u"robot"},
      {u"walkability", u"walk"},     {u"robotettes", u"robot"},
      // "-ness" leaves "unsmart", which "un-" strips to "smart" ("smartness" is a noun).
      {u"unsmartness", u"smart"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(db.HasMatch(c.typed), false) << U8(c.typed) << " is a word: choose another";
    std::vector<TBaseWord> found;
    guesser.GuessBaseWords(c.typed, found);
    const std::vector<std::u16string> words = Words(found);
    EXPECT_NE(std::find(words.begin(), words.end(), c.base), words.end()) << U8(c.typed);
  }
}

}  // namespace
}  // namespace lexivo
