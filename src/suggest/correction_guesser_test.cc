#include "suggest/correction_guesser.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using ::testing::Contains;
using ::testing::Not;

class CorrectionGuesserTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.SetDatabaseFileName(testing::SharedSyntheticDbPath()); }

  std::vector<std::u16string> Guess(std::u16string_view word, bool no_check = false, bool all_rules = false) {
    std::vector<std::u16string> out;
    guesser_.GuessCorrections(word, out, no_check, all_rules);
    return out;
  }

  TLxDatabase db_;
  TUsageFilter filter_;
  TCorrectionGuesser guesser_{db_, filter_};
};

// Each spelling at most once, whatever its letter case.
void ExpectNoRepeats(const std::vector<std::u16string>& list, std::u16string_view word) {
  std::set<std::u16string> seen;
  for (const std::u16string& w : list) EXPECT_TRUE(seen.insert(UpperCase(w)).second) << U8(word) << ": " << U8(w);
}

// Short words and patterns are never corrected, in whatever mode, and never reach the
// sounds-like source either.
TEST_F(CorrectionGuesserTest, ShortWordsAndPatternsGetNothing) {
  bool asked = false;
  guesser_.SetSoundsLike([&](std::u16string_view) {
    asked = true;
    return std::vector<std::u16string>{u"dog"};
  });
  for (const char16_t* w : {u"", u"d", u"dg", u"GO", u"do?", u"d*g", u"do\\g", u"[dog", u"dog[n]"}) {
    for (bool no_check : {false, true}) {
      for (bool all_rules : {false, true}) {
        std::vector<std::u16string> out{u"kept"};
        guesser_.GuessCorrections(w, out, no_check, all_rules);
        EXPECT_EQ(out, std::vector<std::u16string>{u"kept"}) << U8(w) << " no_check=" << no_check;
      }
    }
  }
  EXPECT_FALSE(asked);
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// A found correction is offered once, in the dictionary's own spelling (its capitals
// and accents), however many rules lead to it.
TEST_F(CorrectionGuesserTest, FindsEachCorrectionOnceInTheDictionarysSpelling) {
  const struct {
    const char16_t* typed;
    const char16_t* intended;
  } cases[] = {
      {u"stpo", u"stop"},     // letters swapped
      {u"dogg", u"dog"},      // either g dropped gives the same spelling
      {u"hapy", u"happy"},    // letter doubled
      {u"walkk", u"walk"},
      {u"Citty", u"city"},    // typed capital, dictionary lower case
      {u"caffe", u"café"},    // the dictionary's accent
      {u"aesopp", u"Æsop"},   // and its ligature
      {u"hopeing", u"hoping"},  // a regular-looking form re-inflected
  };
  for (const auto& c : cases) {
    const std::vector<std::u16string> out = Guess(c.typed);
    EXPECT_THAT(out, Contains(c.intended)) << U8(c.typed);
    ExpectNoRepeats(out, c.typed);
    // Without NoCheck only dictionary words are offered.
    for (const std::u16string& w : out) EXPECT_TRUE(db_.HasMatch(w)) << U8(c.typed) << " gave " << U8(w);
  }
  // "polish" and "Polish" share one index key: one of them is offered, not both.
  const std::vector<std::u16string> polish = Guess(u"pollish");
  const auto is_polish = [](const std::u16string& w) { return UpperCase(w) == u"POLISH"; };
  EXPECT_EQ(std::count_if(polish.begin(), polish.end(), is_polish), 1);
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// With NoCheck every new candidate is appended as generated, dictionary word or not,
// none twice, and the words that sound alike are not asked for even with AllRules.
TEST_F(CorrectionGuesserTest, NoCheckAppendsEveryCandidateInGenerationOrder) {
  bool asked = false;
  guesser_.SetSoundsLike([&](std::u16string_view) {
    asked = true;
    return std::vector<std::u16string>{u"soundalike"};
  });
  // The words of a phrase come first, unchecked ("stpo" is no word).
  const std::vector<std::u16string> out = Guess(u"walk stpo", true, true);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[0], u"walk");
  EXPECT_EQ(out[1], u"stpo");
  EXPECT_FALSE(asked);
  EXPECT_THAT(out, Not(Contains(u"soundalike")));
  ExpectNoRepeats(out, u"walk stpo");

  // Swaps come before deletions, each in the order of the letters.
  const std::vector<std::u16string> word = Guess(u"stpo", true, true);
  const std::vector<std::u16string> in_order = {u"tspo", u"spto", u"stop",            // swaps
                                                u"tpo",  u"spo",  u"sto",  u"stp"};  // deletions
  auto at = word.begin();
  for (const std::u16string& w : in_order) {
    at = std::find(at, word.end(), w);
    ASSERT_NE(at, word.end()) << U8(w) << " missing or out of order";
  }
  ExpectNoRepeats(word, u"stpo");
  EXPECT_FALSE(asked);
}

// With AllRules (and checking) the words that sound alike close the list, appended
// without a lookup, except those already offered.
TEST_F(CorrectionGuesserTest, AllRulesEndsWithTheSoundsLikeWords) {
  std::u16string asked_for;
  guesser_.SetSoundsLike([&](std::u16string_view w) {
    asked_for = w;
    return std::vector<std::u16string>{u"stop", u"soundalike"};
  });
  const std::vector<std::u16string> out = Guess(u"stpo", false, true);
  EXPECT_EQ(asked_for, u"stpo");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), u"soundalike");
  EXPECT_EQ(std::count(out.begin(), out.end(), u"stop"), 1);

  asked_for.clear();
  Guess(u"stpo", false, false);
  EXPECT_TRUE(asked_for.empty());
}

}  // namespace
}  // namespace lexivo
