#include "suggest/sounds_like.h"

#include <gmock/gmock.h>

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

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

using Words = std::vector<std::u16string>;

const std::string kHomonyms = ",,bare,bear,,bear,beer,,hair,hare,heir,,";

TEST(SoundsLikeInfoTest, ShowsEveryGroupOfTheWordAndConfusedWordsOnce) {
  // Two groups: their other members, group by group; "bare" is confused with "bear" too
  // but is already named under "Sounds like".
  TSoundsLikeInfo bear = SoundsLikeInfo(kHomonyms, u"bear", {u"bare", u"boar"});
  EXPECT_EQ(bear.Groups, (std::vector<Words>{{u"bare"}, {u"beer"}}));
  EXPECT_EQ(bear.Confused, Words{u"boar"});

  // A member in the middle of its group, and a word typed with a capital.
  EXPECT_EQ(SoundsLikeInfo(kHomonyms, u"hare", {}).Groups, (std::vector<Words>{{u"hair", u"heir"}}));
  EXPECT_EQ(SoundsLikeInfo(kHomonyms, u"Heir", {}).Groups, (std::vector<Words>{{u"hair", u"hare"}}));

  // No group: the confused words alone; neither: nothing to show.
  TSoundsLikeInfo dog = SoundsLikeInfo(kHomonyms, u"dog", {u"dig", u"dug"});
  EXPECT_TRUE(dog.Groups.empty());
  EXPECT_EQ(dog.Confused, (Words{u"dig", u"dug"}));
  EXPECT_TRUE(SoundsLikeInfo(kHomonyms, u"cat", {}).Empty());
  // A lone comma shows nothing, not even its confused words.
  EXPECT_TRUE(SoundsLikeInfo(kHomonyms, u" , ", {u"dig"}).Empty());
}

// Malformed or hostile lists and words: no group is made up from separators, nothing
// reads past the end, and the search always ends.
TEST(SoundsLikeInfoTest, MalformedListsAndWordsFindNoWrongGroup) {
  const struct {
    std::string homonyms;
    const char16_t* word;
  } cases[] = {
      {kHomonyms, u""},                // empty word: would match ",," everywhere
      {kHomonyms, u"bare,bear"},       // a comma: would match two neighbouring members
      {kHomonyms, u"bear,,bear"},
      {",,bare,bear", u"bear"},        // no closing ",,"
      {",,bare,bear,", u"bear"},       // only one comma at the end
      {",,bare,bear,hair", u"bare"},
      {"bear,hair,,", u"bear"},        // no opening ",,"
      {",bear,hair,,", u"bear"},
      {"", u"bear"},
      {",", u"bear"},
      {",,", u"bear"},
      {",,,,,,", u"bear"},
  };
  for (const auto& c : cases) {
    TSoundsLikeInfo info = SoundsLikeInfo(c.homonyms, c.word, {});
    EXPECT_TRUE(info.Groups.empty()) << c.homonyms << " / " << U8(c.word);
  }
  // A well-formed group after a broken tail is still found.
  EXPECT_EQ(SoundsLikeInfo(",,bare,bear,,hair,hare", u"bare", {}).Groups.size(), 1u);
}

class GetSoundsLikeTest : public ::testing::Test {
 protected:
  void SetUp() override { db_.SetDatabaseFileName(testing::SharedSyntheticDbPath()); }

  TLxDatabase db_;
  TUsageFilter filter_;
};

TEST_F(GetSoundsLikeTest, NeverTheWordItselfNorWordsMoreThanSixLonger) {
  const Words hallo = GetSoundsLike(db_, filter_, u"hallo");
  EXPECT_THAT(hallo, IsSupersetOf({u"hello", u"hullo"})) << ::testing::PrintToString(hallo);
  // The word itself is left out under any spelling of its index key.
  for (const char16_t* typed : {u"hello", u"HEL-LO"}) {
    const Words near = GetSoundsLike(db_, filter_, typed);
    EXPECT_THAT(near, Not(Contains(u"hello"))) << U8(typed);
    EXPECT_THAT(near, Contains(u"hullo")) << U8(typed);
  }
  // "rock'n'roll" (11 characters) is 6 longer than "rknrl", "rock 'n' roll" 8 longer.
  EXPECT_EQ(GetSoundsLike(db_, filter_, u"rknrl"), Words{u"rock'n'roll"});
  // Every spelling of the key typed is left out; "rock-and-roll" codes differently.
  EXPECT_TRUE(GetSoundsLike(db_, filter_, u"Rock N Roll").empty());
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

TEST_F(GetSoundsLikeTest, HiddenWordsAreLeftOut) {
  filter_.SetEnglishLanguage(TWordUsage::EngUS);
  filter_.SetShowOpt(TLocaleShowOpt::HideOtherLocales);
  const Words hallo = GetSoundsLike(db_, filter_, u"hallo");
  EXPECT_THAT(hallo, Contains(u"hello"));
  EXPECT_THAT(hallo, Not(Contains(u"hullo")));  // British
}

// Over the dictionary named by LEXIVO_REAL_DB. Only the index words around the typed
// word are compared, so "fone" does not reach "phone" here (the corrections do).
TEST(RealSoundsLike, NeighboursThatSoundAlike) {
  const std::string db_path = testing::RealDbOrSkip();
  if (db_path.empty()) return;
  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  TUsageFilter filter;
  const struct {
    const char16_t* typed;
    const char16_t* alike;
  } cases[] = {{u"recieve", u"receive"}, {u"fone", u"foehn"}, {u"definately", u"definitely"}, {u"teh", u"tea"}};
  for (const auto& c : cases) {
    const Words near = GetSoundsLike(db, filter, c.typed);
    EXPECT_NE(std::find(near.begin(), near.end(), c.alike), near.end()) << U8(c.typed);
    for (const std::u16string& w : near) {
      EXPECT_NE(UpperCase(w), UpperCase(c.typed));
      EXPECT_LE(w.size(), std::u16string_view(c.typed).size() + 6) << U8(w);
    }
  }
}

}  // namespace
}  // namespace lexivo
