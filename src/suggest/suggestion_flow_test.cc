#include "suggest/suggestion_flow.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/database_writer.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "tests/real_db.h"
#include "suggest/word_sounds.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

using Words = std::vector<std::u16string>;

// A list that holds `word` when `offered`, and one that does not otherwise.
::testing::Matcher<const Words&> Offered(const char16_t* word, bool offered) {
  if (offered) return Contains(word);
  return Not(Contains(word));
}

std::string Joined(const Words& list) {
  std::string out;
  for (const std::u16string& w : list) out += (out.empty() ? "" : ", ") + U8(w);
  return out;
}

Words BaseWords(const TNotFoundHelp& help) {
  Words out;
  for (const TBaseWord& b : help.DerivedFrom) out.push_back(b.Word);
  return out;
}

struct TDraftWord {
  const char16_t* Word;
  TWordUsages Usage = 0;
};

// A dictionary of single-sense nouns, one per word, with `sounds` as its word-sounds
// table when given.
void BuildWordList(const std::string& path, const std::vector<TDraftWord>& words,
                   const std::string& sounds = "") {
  TLxDatabaseWriter writer;
  writer.ExtraTableData() = sounds;
  writer.EntriesPerBucket = 4;
  for (const TDraftWord& d : words) {
    auto synset = std::make_unique<TSynset>();
    synset->WordType = TWordType::Noun;
    synset->Definition = u"a word of the test dictionary";
    synset->UnMappedWords = {{d.Word, d.Usage}};
    synset->Words = synset->UnMappedWords;
    const int n = writer.AddSynset(std::move(synset));
    writer.AddHeadword(d.Word, d.Usage).AddPointer(n);
  }
  writer.Write(path);
}

class SuggestionFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    path_ = dir_->File("words.lx6");
    BuildWordList(path_, {
                             // Eight words that begin with "dog".
                             {u"dog"}, {u"dogcart"}, {u"dogfish"}, {u"doggy"},
                             {u"doghouse"}, {u"dogleg"}, {u"dogma"}, {u"dogwood"},
                             // A word that exists only as a vulgar one.
                             {u"bugger", UsageBit(TWordUsage::Vulgar)},
                             // Phrases beside single words.
                             {u"sea"}, {u"sea bass"}, {u"sea horse"}, {u"seaboard"}, {u"seal"},
                             {u"sealing wax"},
                         });
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { db_.SetDatabaseFileName(path_); }

  static testing::TempDir* dir_;
  static std::string path_;
  TLxDatabase db_;
  TUsageFilter filter_;
  TSuggestionFlow flow_{db_, filter_};
};

testing::TempDir* SuggestionFlowTest::dir_ = nullptr;
std::string SuggestionFlowTest::path_;

TEST_F(SuggestionFlowTest, NotFoundHelpForShortWordsIsEmpty) {
  for (const char16_t* w : {u"", u"d", u"dg"}) {
    const TNotFoundHelp help = flow_.NotFoundHelp(w);
    EXPECT_TRUE(help.DerivedFrom.empty() && help.Corrections.empty() && help.SoundsLike.empty()) << U8(w);
  }
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// A base word is shown on the "derived from" line and not again among the corrections.
TEST_F(SuggestionFlowTest, CorrectionsLeaveOutTheBaseWords) {
  const TNotFoundHelp help = flow_.NotFoundHelp(u"dogy");
  EXPECT_EQ(BaseWords(help), Words{u"dog"});  // "-y"; dropping the y would give it too
  EXPECT_THAT(help.Corrections, Not(Contains(u"dog")));
  EXPECT_THAT(help.Corrections, Contains(u"doggy"));
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// A word that exists only as a vulgar word is offered nowhere while vulgar words are
// hidden, and everywhere once they are shown.
TEST_F(SuggestionFlowTest, VulgarWordsOnlyWhenShown) {
  for (bool hide : {true, false}) {
    filter_.SetHideVulgar(hide);
    const TNotFoundHelp misspelt = flow_.NotFoundHelp(u"buger");
    EXPECT_THAT(misspelt.Corrections, Offered(u"bugger", !hide));
    EXPECT_THAT(misspelt.SoundsLike, Offered(u"bugger", !hide));  // same spelling key
    EXPECT_THAT(BaseWords(flow_.NotFoundHelp(u"buggerhood")), Offered(u"bugger", !hide));
    EXPECT_THAT(flow_.MatchItems(u"bugg"), Offered(u"bugger", !hide));
    EXPECT_THAT(flow_.MatchItems(u"buger"), Offered(u"bugger", !hide));
  }
}

// With eight prefix matches the list holds them alone: no separator, base words,
// corrections or near spellings.
TEST_F(SuggestionFlowTest, EightPrefixMatchesAreTheWholeList) {
  EXPECT_EQ(flow_.MatchItems(u"dog"),
            (Words{u"dog", u"dogcart", u"dogfish", u"doggy", u"doghouse", u"dogleg", u"dogma", u"dogwood"}));
  EXPECT_EQ(db_.DataOpenCount(), 0);
}

// Fewer than eight: the prefix matches, a separator, then the other suggestions.
TEST_F(SuggestionFlowTest, FewPrefixMatchesAreFollowedByASeparatorAndCorrections) {
  const Words items = flow_.MatchItems(u"dogg");
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], u"doggy");
  EXPECT_EQ(items[1], u"-");
  EXPECT_THAT(items, Contains(u"dog"));  // "dogg" less a g
  EXPECT_EQ(std::count(items.begin(), items.end(), u"-"), 1);
}

// A word listed as a prefix match is not listed again as a correction; a separator
// with nothing after it is dropped.
TEST_F(SuggestionFlowTest, MatchItemsListNoWordTwice) {
  EXPECT_EQ(flow_.MatchItems(u"dogwoo"), Words{u"dogwood"});
  EXPECT_EQ(flow_.MatchItems(u"seaboar"), Words{u"seaboard"});
  for (const char16_t* t : {u"dogg", u"doge", u"sea", u"sea h", u"seal", u"buger"}) {
    const Words items = flow_.MatchItems(t);
    Words keys;
    for (const std::u16string& w : items) keys.push_back(UpperCase(w));
    std::sort(keys.begin(), keys.end());
    EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end()) == keys.end()) << U8(t) << ": " << Joined(items);
  }
}

// A typed single word completes single words, and a whole typed word also completes
// the phrases that begin with it; a typed phrase completes phrases whose first blank
// is at the same place. A phrase that fails this is no near spelling either.
TEST_F(SuggestionFlowTest, PhrasesCompleteByTheirFirstBlank) {
  const Words sea = flow_.MatchItems(u"sea");
  EXPECT_THAT(sea, IsSupersetOf({u"sea bass", u"sea horse", u"seaboard", u"seal"}));
  EXPECT_THAT(sea, Not(Contains(u"sealing wax")));
  EXPECT_THAT(flow_.MatchItems(u"seal"), Not(Contains(u"sealing wax")));
  EXPECT_THAT(flow_.MatchItems(u"seali"), Not(Contains(u"sealing wax")));
  const Words sea_h = flow_.MatchItems(u"sea h");
  ASSERT_FALSE(sea_h.empty());
  EXPECT_EQ(sea_h[0], u"sea horse");
  EXPECT_THAT(sea_h, Not(Contains(u"sea bass")));
  EXPECT_THAT(flow_.MatchItems(u"sealing w"), Contains(u"sealing wax"));
}

// An index without a single word has nothing to centre on: every suggestion is empty.
// The word-sounds table brings common words spelt by ear, however far their letters
// lie, ranks the commoner of two equally close words first, and still hides what the
// filter hides. A database without the table ranks as before.
TEST(SuggestionFlowWordSounds, CommonWordsThatSoundAlikeComeFirst) {
  testing::TempDir dir;
  const std::vector<TDraftWord> words = {
      {u"quick"}, {u"kweek"}, {u"quirk"}, {u"mine"}, {u"mane"}, {u"knock"}, {u"nook", UsageBit(TWordUsage::Vulgar)},
  };
  const TDataCompressor plain;
  const std::string sounds = TWordSounds::Write(
      {{u"quick", 1}, {u"quirk", 6}, {u"mine", 7}, {u"mane", 1}, {u"knock", 2}, {u"nook", 1}},
      {{"KWK", {u"quick"}}, {"KWRK", {u"quirk"}}, {"MN", {u"mine", u"mane"}}, {"NK", {u"knock", u"nook"}}}, plain);
  const std::string with = dir.File("with.lx6"), without = dir.File("without.lx6");
  BuildWordList(with, words, sounds);
  BuildWordList(without, words);
  TUsageFilter filter;
  for (const std::string& path : {with, without}) {
    SCOPED_TRACE(path);
    TLxDatabase db;
    db.SetDatabaseFileName(path);
    TSuggestionFlow flow(db, filter);
    const Words kwik = flow.NotFoundHelp(u"kwik").Corrections;
    const Words mene = flow.NotFoundHelp(u"mene").Corrections;
    const Words nok = flow.NotFoundHelp(u"nok").Corrections;
    if (path == with) {
      ASSERT_FALSE(kwik.empty());
      EXPECT_EQ(kwik.front(), u"quick") << Joined(kwik);
      ASSERT_FALSE(mene.empty());
      EXPECT_EQ(mene.front(), u"mane") << "the commoner of two equally close: " << Joined(mene);
      EXPECT_THAT(nok, Contains(u"knock"));
      EXPECT_THAT(nok, Not(Contains(u"nook"))) << "vulgar words stay hidden";
    } else {
      EXPECT_THAT(kwik, Not(Contains(u"quick")));
      ASSERT_FALSE(mene.empty());
      EXPECT_EQ(mene.front(), u"mine") << "found first, equally close: " << Joined(mene);
    }
    EXPECT_EQ(db.DataOpenCount(), 0);
  }
}

// A corrupt table (one the reader refuses, or a group that runs past its slot) only
// ranks, so it costs nothing: the help is the one a database without the table gives.
TEST(SuggestionFlowWordSounds, ACorruptTableRanksAsNone) {
  testing::TempDir dir;
  const std::vector<TDraftWord> words = {{u"quick"}, {u"kweek"}, {u"mine"}, {u"mane"}};
  const std::string good = TWordSounds::Write({{u"quick", 1}}, {{"KWK", {u"quick"}}}, TDataCompressor());
  auto with = [&](size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  const std::string without = dir.File("without.lx6");
  BuildWordList(without, words);
  TUsageFilter filter;
  auto help = [&](const std::string& path, const char16_t* word) {
    TLxDatabase db;
    db.SetDatabaseFileName(path);
    TSuggestionFlow flow(db, filter);
    return flow.NotFoundHelp(word).Corrections;
  };
  int n = 0;
  for (const std::string& bad : {with(20, '\x03'), with(35, '\x09')}) {
    const std::string path = dir.File("bad" + std::to_string(n++) + ".lx6");
    BuildWordList(path, words, bad);
    for (const char16_t* w : {u"kwik", u"mene"}) EXPECT_EQ(help(path, w), help(without, w)) << path << " " << U8(w);
  }
}

TEST(SuggestionFlowEmptyIndex, GivesNothing) {
  testing::TempDir dir;
  const std::string path = dir.File("empty.lx6");
  BuildWordList(path, {});
  TLxDatabase db;
  db.SetDatabaseFileName(path);
  TUsageFilter filter;
  TSuggestionFlow flow(db, filter);
  for (const char16_t* w : {u"dog", u"a", u"sea horse"}) {
    EXPECT_TRUE(flow.MatchItems(w).empty()) << U8(w);
    const TNotFoundHelp help = flow.NotFoundHelp(w);
    EXPECT_TRUE(help.DerivedFrom.empty() && help.Corrections.empty() && help.SoundsLike.empty()) << U8(w);
  }
}

// The dictionary named by LEXIVO_REAL_DB and a suggestion flow over it; the test is
// skipped when none is named.
class RealSuggestions : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string db_path = testing::RealDbOrSkip();
    if (db_path.empty()) return;
    db.SetDatabaseFileName(db_path);
    flow.emplace(db, filter);
  }
  TLxDatabase db;
  TUsageFilter filter;
  std::optional<TSuggestionFlow> flow;
};

// Over the dictionary named by LEXIVO_REAL_DB: common misspellings get the intended
// word among the first three corrections.
TEST_F(RealSuggestions, IntendedWordAmongTheFirstThreeCorrections) {
  if (!flow) return;
  TSuggestionFlow& flow = *this->flow;
  const struct {
    const char16_t* typed;
    const char16_t* intended;
  } cases[] = {
      {u"teh", u"the"},
      {u"recieve", u"receive"},
      {u"definately", u"definitely"},
      {u"accomodate", u"accommodate"},
      {u"seperate", u"separate"},
      {u"colum", u"column"},
      {u"bicep", u"biceps"},
      {u"espirit de corp", u"esprit de corps"},
      {u"corrospondance", u"correspondence"},
      {u"inclimate", u"inclement"},
      {u"fone", u"phone"},
  };
  for (const auto& c : cases) {
    const Words corrections = flow.NotFoundHelp(c.typed).Corrections;
    const auto top = corrections.begin() + static_cast<long>(std::min<size_t>(3, corrections.size()));
    EXPECT_NE(std::find(corrections.begin(), top, c.intended), top)
        << U8(c.typed) << " gave " << Joined(corrections);
  }
}

// Spellings by ear and slips, over the dictionary named by LEXIVO_REAL_DB: the intended
// word comes first, or at least among the first three where a common word lies as close.
TEST_F(RealSuggestions, SpellingsByEarFindTheWordTheyMean) {
  if (!flow) return;
  TSuggestionFlow& flow = *this->flow;
  const struct {
    const char16_t* typed;
    const char16_t* intended;
    size_t within;
  } cases[] = {
      {u"kwik", u"quick", 1},
      {u"sikology", u"psychology", 1},
      {u"nolege", u"knowledge", 1},
      {u"speshal", u"special", 1},
      {u"wensday", u"Wednesday", 1},
      // A common word one slip away before a rarer one that a catalogued confusion or
      // a dropped letter gives.
      {u"gaurd", u"guard", 1},
      {u"bilding", u"building", 1},
      {u"desease", u"disease", 1},
      {u"progess", u"progress", 1},
      {u"mirro", u"mirror", 1},
      // Common inflected forms are filed by sound as well.
      {u"happend", u"happened", 1},
      {u"wimin", u"women", 3},
      // A form the lists leave out is no common word, however common its root (gos, go).
      {u"gost", u"ghost", 1},
      {u"refered", u"referred", 1},
      {u"nite", u"night", 3},  // note and net lie as close
      {u"thru", u"through", 3},  // three and throw too
  };
  for (const auto& c : cases) {
    const Words corrections = flow.NotFoundHelp(c.typed).Corrections;
    const auto top = corrections.begin() + static_cast<long>(std::min(c.within, corrections.size()));
    EXPECT_NE(std::find(corrections.begin(), top, c.intended), top)
        << U8(c.typed) << " gave " << Joined(corrections);
  }
}

// Bad input gets an answer or nothing, never a crash, a hang or an exception: over the
// real dictionary when LEXIVO_REAL_DB names one, else over the synthetic one.
TEST(SuggestionFlowBadInput, AnswersOrNothing) {
  testing::TempDir dir;
  std::string path;
  if (const std::string real = testing::RealDbPath(); !real.empty()) {
    path = real;
  } else {
    path = dir.File("synthetic.lx6");
    testing::BuildSyntheticDb(path);
  }
  TLxDatabase db;
  db.SetDatabaseFileName(path);
  TUsageFilter filter;
  TSuggestionFlow flow(db, filter);

  std::u16string ie, ie_short, letters;
  for (int i = 0; i < 100; ++i) ie += u"ie";
  for (int i = 0; i < 30; ++i) ie_short += u"ie";
  for (int i = 0; i < 200; ++i) letters += static_cast<char16_t>(u'a' + (i * 7) % 26);
  const std::u16string inputs[] = {
      u"a",
      u"x",
      letters,
      letters.substr(0, 60),
      letters.substr(0, 61),
      u"12345",
      u"4th",
      u"dog42",
      u"δoγ",
      u"домdog",
      u"日本語",
      u"!!!",
      u"...",
      u"-",
      u"- -",
      u"'''",
      u"   ",
      u"a b c d e f g h",
      u"rock--roll",
      Utf8ToUtf16("\xff\xfe"),
      Utf8ToUtf16("do\xc3g\x80s"),
      Utf8ToUtf16("\xed\xa0\x80xyz"),  // an encoded surrogate
      std::u16string(1, static_cast<char16_t>(0xD800)) + u"dog",
      ie,
      ie_short,
      std::u16string(200, u'a'),
      std::u16string(60, u'a'),
      std::u16string(60, u'b') + u"c",
      u"bcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbcbc",
  };
  for (const std::u16string& in : inputs) {
    SCOPED_TRACE(U8(in));
    EXPECT_NO_THROW({
      const TNotFoundHelp help = flow.NotFoundHelp(in);
      for (const std::u16string& c : help.Corrections) EXPECT_FALSE(Trim(c).empty());
    });
    EXPECT_NO_THROW(flow.MatchItems(in));
  }
  EXPECT_EQ(db.DataOpenCount(), 0);
}

}  // namespace
}  // namespace lexivo
