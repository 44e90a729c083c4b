#include "suggest/correction_ranking.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

TEST(CorrectionRanking, CommonSlipsCostLessThanOtherEdits) {
  struct Case {
    const char16_t* typed;
    const char16_t* closer;
    const char16_t* farther;
  } cases[] = {
      {u"adress", u"address", u"dress"},       // a letter undoubled, not one dropped
      {u"peice", u"piece", u"peace"},          // two vowels swapped, not one changed
      {u"diferent", u"different", u"deferent"},
      {u"gost", u"ghost", u"gist"},            // a silent letter left out
  };
  for (const Case& c : cases)
    EXPECT_LT(SpellingDistance(c.typed, c.closer), SpellingDistance(c.typed, c.farther))
        << "case " << (&c - cases);
  EXPECT_EQ(SpellingDistance(u"Colour", u"colour"), 0) << "letter case is ignored";
  EXPECT_EQ(SpellingDistance(u"", u""), 0);
  EXPECT_EQ(SpellingDistance(u"", u"xy"), 2);
}

TEST(CorrectionRanking, NamesAndPhrasesYieldToOrdinaryWords) {
  std::vector<TCorrectionCandidate> c = {{u"Carrere", 0, false}, {u"do it", 0, false}, {u"career", 0, false}};
  RankCorrections(u"carrer", c);
  EXPECT_EQ(c.front().Word, u"career");
  // Equal costs keep the order found.
  std::vector<TCorrectionCandidate> same = {{u"bat", 0, false}, {u"bet", 0, false}};
  RankCorrections(u"bit", same);
  EXPECT_EQ(same.front().Word, u"bat");
  // A known confusion and a basic word outrank a plain edit at the same distance.
  std::vector<TCorrectionCandidate> known = {{u"bat", 0, false}, {u"bet", 0, true}};
  RankCorrections(u"bit", known);
  EXPECT_EQ(known.front().Word, u"bet");
  std::vector<TCorrectionCandidate> basic = {{u"bat", 0, false}, {u"bet", BaseVocabUsage, false}};
  RankCorrections(u"bit", basic);
  EXPECT_EQ(basic.front().Word, u"bet");
}

// With the word-sounds table: the commoner of two equally close words first, a word
// that sounds like the typed one before a rare near spelling, and a near spelling that
// sounds alike too before one whose vowels differ.
TEST(CorrectionRanking, CommonnessAndSoundsWhereTheDatabaseKnowsThem) {
  auto word = [](const char16_t* w, int level, bool alike, bool from_rules = false) {
    TCorrectionCandidate c{w, 0, from_rules};
    c.Levels = true;
    c.Level = level;
    c.SoundsAlike = alike;
    return c;
  };
  struct Case {
    const char16_t* typed;
    std::vector<TCorrectionCandidate> candidates;
    const char16_t* first;
  } cases[] = {
      {u"bit", {word(u"bat", 8, false), word(u"bet", 1, false)}, u"bet"},
      {u"bit", {word(u"bat", 0, false), word(u"bet", 9, false)}, u"bet"},  // in no list: rarest
      {u"kwik", {word(u"kweek", 0, false), word(u"quick", 1, true)}, u"quick"},
      {u"thru", {word(u"three", 1, true), word(u"threw", 1, true)}, u"threw"},  // its vowel too
      // A catalogued confusion that gives a rarer word yields to a common word one slip away.
      {u"gaurd", {word(u"gourd", 3, true, true), word(u"guard", 1, true)}, u"guard"},
      {u"bilding", {word(u"balding", 3, true, true), word(u"building", 1, true)}, u"building"},
      // A letter left out is likelier than one put in.
      {u"progess", {word(u"process", 1, false), word(u"progress", 1, false)}, u"progress"},
  };
  for (Case& c : cases) {
    RankCorrections(c.typed, c.candidates);
    EXPECT_EQ(c.candidates.front().Word, c.first) << U8(c.typed);
  }
  // Without the table the basic-vocabulary label stands in, and the level is not read.
  std::vector<TCorrectionCandidate> old = {{u"bet", 0, false}, {u"bat", BaseVocabUsage, false}};
  old[0].Level = 1;
  RankCorrections(u"bit", old);
  EXPECT_EQ(old.front().Word, u"bat");
}

}  // namespace
}  // namespace lexivo
