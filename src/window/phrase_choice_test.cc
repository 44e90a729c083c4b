/*
 * Tests the phrase choice against a fake dictionary that records every text it is asked about, so
 * the order and number of dictionary tests can be checked as well as the chosen lookup word and
 * the menu. Table-driven cases cover context cleaning, what is offered and looked up, and the
 * stop-word rules of OfferForm. A bulk test checks that long contexts are cut and the menu is
 * capped. A last test runs against a real database file and returns early when none is configured.
 */
#include "window/phrase_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/lx_database.h"
#include "tests/real_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using Words = std::vector<std::u16string>;

// A dictionary of the given entries (compared exactly) that records what it was asked.
struct FakeDictionary {
  // std::less<> allows heterogeneous lookup, so contains() can take the u16string_view that
  // SetLeftRight passes without building a string.
  std::set<std::u16string, std::less<>> entries;
  // Every query in call order, duplicates kept; tests compare it whole to prove both order and
  // that nothing is asked after a hit.
  Words asked;

  // The lambda captures this, so the FakeDictionary must outlive every call of the returned
  // function.
  THasWord HasWord() {
    return [this](std::u16string_view s) {
      asked.emplace_back(s);
      return entries.contains(s);
    };
  }
};

// Fields follow SetLeftRight's parameter order, right context before left, so Choose can pass them
// straight through.
struct Capture {
  const char16_t* input;
  const char16_t* show;
  bool want_splits;
  const char16_t* right;
  const char16_t* left;
};

TPhraseChoice Choose(const Capture& c, FakeDictionary& dict) {
  return SetLeftRight(c.input, c.show, c.want_splits, c.right, c.left, dict.HasWord());
}

// The widest combination is tried first, left words outermost; the first entry wins
// and nothing is asked after it. The menu offers every plausible combination of at most
// four words, the captured word alone among them.
TEST(PhraseChoice, TriesTheWidestCombinationFirst) {
  FakeDictionary dict{{u"apple pie", u"apple"}, {}};
  // Left "the big " and right " pie chart" each give two words, so i and j run over 0..2.
  const TPhraseChoice choice = Choose({u"apple", u"apple", false, u" pie chart", u"the big "}, dict);
  EXPECT_EQ(choice.Best, u"apple pie");
  EXPECT_EQ(choice.LookupWord, u"apple pie");
  // Five-word combinations are still asked although OfferForm keeps them out of the menu; "apple
  // pie" at i = 2, j = 1 wins, and the later "apple" is offered but not asked because Best is
  // already set.
  EXPECT_EQ(dict.asked, (Words{u"the big apple pie chart", u"the big apple pie", u"the big apple", u"big apple pie chart",
                               u"big apple pie", u"big apple", u"apple pie chart", u"apple pie"}));
  EXPECT_EQ(choice.OtherForms, (Words{u"the big apple pie", u"the big apple", u"big apple pie chart", u"big apple pie",
                                      u"big apple", u"apple pie chart", u"apple pie", u"apple"}));
}

TEST(PhraseChoice, CleansTheContext) {
  struct Case {
    const char* name;
    Capture capture;
    Words asked;
  } cases[] = {
      {"a full stop ends the left context", {u"apple", u"apple", false, u"", u"x. big "}, {u"big apple"}},
      {"a comma ends the right context", {u"apple", u"apple", false, u" pie, chart", u""}, {u"apple pie"}},
      {"apostrophes and hyphens are part of it", {u"roll", u"roll", false, u"", u"rock-'n'-"},
       {u"rock-'n'-roll"}},
      {"a right word glued to the capture is another word", {u"apple", u"apple", false, u"pie", u"big "},
       {u"big apple"}},
      {"a left word glued to the capture is another word", {u"apple", u"apple", false, u" pie", u"big"},
       {u"apple pie"}},
      {"unless the capture brings its own separator", {u" apple", u"apple", false, u"", u"big"}, {u"big apple"}},
      {"without a captured text the context is taken as it is", {u"", u"apple", false, u"pie", u"big"},
       {u"bigpie", u"big", u"pie"}},
      {"separators at the ends of a combination are dropped", {u"apple-", u"apple", false, u" pie", u""},
       {u"apple- pie"}},
      {"nothing around the word asks nothing", {u"apple", u"apple", false, u" ", u". "}, {}},
  };
  // A fresh dictionary per case keeps each asked list separate; with no entries, every candidate
  // is asked.
  for (const Case& c : cases) {
    FakeDictionary dict;
    Choose(c.capture, dict);
    EXPECT_EQ(dict.asked, c.asked) << c.name;
  }
}

// OfferForm returns true for a candidate it refuses by a stop word, so "piece of" still reaches
// has_word and can become the lookup word without appearing in the menu.
TEST(PhraseChoice, WhatIsOfferedAndWhatIsLookedUp) {
  struct Case {
    const char* name;
    Capture capture;
    std::set<std::u16string, std::less<>> entries;
    std::u16string lookup;
    Words offered;
  } cases[] = {
      {"a phrase ending in a stop word is chosen but never offered",
       {u"piece", u"piece", false, u" of cake", u""},
       {u"piece of"},
       u"piece of",
       {u"piece of cake", u"piece"}},
      {"a phrase starting with a conjunction or a pronoun is not offered",
       {u"happy", u"happy", false, u"", u"and I am "},
       {},
       u"happy",
       {u"happy"}},
      {"nothing found: the show word unchanged",
       {u"Apple", u"apple", false, u" tree", u""},
       {},
       u"apple",
       {u"Apple tree", u"Apple"}},
      {"the show word under another spelling is no new choice",
       {u"pie", u"apple pie", false, u"", u"apple-"},
       {u"apple-pie", u"pie"},
       u"pie",
       {u"apple-pie", u"pie"}},
      {"a show word outside Windows-1252 is looked up unchanged",
       {u"яблоко", u"яблоко", false, u" pie", u""},
       {u"яблоко pie"},
       u"яблоко",
       {u"яблоко pie", u"яблоко"}},
      {"a selection of several words offers each of them",
       {u"hot dog", u"hot dog, \"big top\"", true, u"", u""},
       {},
       u"hot dog, \"big top\"",
       {u"hot", u"dog", u"big top"}},
      {"without splits a selection offers nothing of its own",
       {u"hot dog", u"hot dog", false, u"", u""},
       {},
       u"hot dog",
       {}},
      {"no show word: nothing at all",
       {u"apple", u"", true, u" pie", u"big "},
       {u"big apple"},
       u"",
       {}},
  };
  for (const Case& c : cases) {
    FakeDictionary dict{c.entries, {}};
    const TPhraseChoice choice = Choose(c.capture, dict);
    EXPECT_EQ(choice.LookupWord, c.lookup) << c.name;
    EXPECT_EQ(choice.OtherForms, c.offered) << c.name;
  }
}

TEST(PhraseChoice, OfferFormStopWords) {
  struct Case {
    const char16_t* candidate;
    bool offered;
  } cases[] = {
      {u"apple", true},          {u"the apple", true},       {u"apple the", false},  {u"apple of", false},
      {u"apple The", true},      {u"apple because", false},  {u"and apple", false},  {u"And apple", false},
      {u"I am here", false},     {u"i see", false},          {u"ve got", false},     {u"then again", false},
      {u"a b c d", true},        {u"a b c d e", false},      {u"of", true},          {u"s", true},
  };
  for (const Case& c : cases) {
    Words forms;
    // OfferForm returns true for every non-empty candidate not yet in the list, offered or not;
    // only the size of the list tells whether it was offered.
    EXPECT_TRUE(OfferForm(c.candidate, forms));
    EXPECT_EQ(forms.size(), c.offered ? 1u : 0u) << U8(c.candidate);
  }
  Words forms{u"apple"};
  // A second call with a form already in the list returns false and leaves the list unchanged.
  EXPECT_FALSE(OfferForm(u"apple", forms));  // already offered: not worth trying again
  EXPECT_FALSE(OfferForm(u"", forms));
  EXPECT_EQ(forms, Words{u"apple"});
}

// A long captured context costs at most 6 x 6 dictionary tests and a pasted page at
// most a full menu.
TEST(PhraseChoice, ALongContextIsCutToTheNearestFiveWords) {
  // Each side has 20000 words, far more than the five kept per side.
  std::u16string left, right;
  for (int i = 0; i < 20000; ++i) left += u"l" + U16(std::to_string(i)) + u" ";
  for (int i = 0; i < 20000; ++i) right += u" r" + U16(std::to_string(i));
  FakeDictionary dict;
  const TPhraseChoice choice = SetLeftRight(u"word", u"word", false, right, left, dict.HasWord());
  // Five words on each side give 6 × 6 combinations; the word alone has the show word's index key,
  // so has_word is skipped for it, leaving 35.
  ASSERT_EQ(dict.asked.size(), 35u);  // the word alone is not asked
  // The first query joins all five left words with all five right words: the left side keeps its
  // last five words, the right side its first five.
  EXPECT_EQ(dict.asked.front(), u"l19995 l19996 l19997 l19998 l19999 word r0 r1 r2 r3 r4");
  // The last query is i = 5, j = 4: no left words and only the first right word.
  EXPECT_EQ(dict.asked.back(), u"word r0");

  std::u16string selection;
  // Both contexts are empty, so no combination is tried; only the split selection feeds the menu,
  // which stops growing at kMaxOtherForms.
  for (int i = 0; i < 100000; ++i) selection += u"w" + U16(std::to_string(i)) + u" ";
  FakeDictionary none;
  const TPhraseChoice split = SetLeftRight(selection, selection, true, u"", u"", none.HasWord());
  EXPECT_EQ(split.OtherForms.size(), kMaxOtherForms);
  EXPECT_EQ(split.OtherForms.front(), u"w0");
}

// Over the dictionary named by LEXIVO_REAL_DB, with the index test as HasWord.
TEST(PhraseChoice, RealDictionary) {
  const std::string db_path = testing::RealDbOrSkip();
  // An empty path means no real dictionary was configured, and the test ends without checks.
  if (db_path.empty()) return;
  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  TDataFileOpen open(db);
  // TDataFileOpen keeps the database open for this scope, which SetLeftRight requires of has_word.
  const THasWord has_word = [&db](std::u16string_view s) { return db.HasMatch(s); };
  struct Case {
    Capture capture;
    const char16_t* lookup;
  } cases[] = {
      {{u"look", u"look", false, u" up the word", u"I will "}, u"look up"},
      {{u"apple", u"apple", false, u" pie chart", u"the big "}, u"apple pie"},
      {{u"ice", u"ice", false, u" cream, please", u"Some "}, u"ice cream"},
      {{u"cream", u"cream", false, u".", u"an ice "}, u"ice cream"},
      {{u"zzyzx", u"zzyzx", false, u" qqq", u"xxq "}, u"zzyzx"},
  };
  // Only LookupWord is checked, because the menu contents depend on the real dictionary's entries.
  for (const Case& c : cases)
    EXPECT_EQ(SetLeftRight(c.capture.input, c.capture.show, false, c.capture.right, c.capture.left, has_word).LookupWord,
              c.lookup)
        << U8(c.capture.show);
}

}  // namespace
}  // namespace lexivo
