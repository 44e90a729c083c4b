// The lookup result and the driver that fills it, over the synthetic database.
#include "engine/word_lookup.h"

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "engine/lx_database.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::TempDir;

// Keeps only the word text, dropping tags, so lists can be compared in order.
std::vector<std::u16string> WordsOf(const std::vector<TTaggedWord>& list) {
  std::vector<std::u16string> out;
  for (const auto& w : list) out.push_back(w.Word);
  return out;
}

bool Contains(const std::vector<TTaggedWord>& list, std::u16string_view w) {
  return std::any_of(list.begin(), list.end(), [&](const TTaggedWord& t) { return t.Word == w; });
}

// Each test builds a fresh synthetic database file in its own temporary directory and points a new
// TLxDatabase at it.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    syn_ = BuildSyntheticDb(dir_.File("lexivo.lx6"));
    db_.SetDatabaseFileName(syn_.path);
    // Counts the synsets read from the file.
    db_.OnLookupPointer = [this](int32_t, std::unique_ptr<TSynset>&) {
      // Tests compare reads_ before and after a query to tell a database read from a cache hit.
      ++reads_;
      return true;
    };
  }
  TWordLookup& Result() { return db_.WordLookup(); }
  std::vector<std::u16string> Definitions() {
    std::vector<std::u16string> out;
    for (int i = 0; i < Result().Count(); ++i) out.push_back(Result().SynSet(i).Definition);
    return out;
  }
  // Members are destroyed in reverse order, so db_ goes before the synthetic data and the
  // directory holding its file.
  TempDir dir_;
  testing::SyntheticDb syn_;
  TLxDatabase db_;
  int reads_ = 0;
};

TEST_F(LookupTest, AWordFindsEverySenseInFileOrder) {
  db_.SetLookupWord(u"dog");
  ASSERT_EQ(Result().Count(), 2);
  EXPECT_EQ(Result().SynSet(0).WordType, TWordType::Noun);
  EXPECT_EQ(Result().SynSet(1).WordType, TWordType::Verb);
  EXPECT_EQ(Result().SynSet(0).KeyWord(), u"dog");
  EXPECT_EQ(WordsOf(Result().SynSet(0).Words), (std::vector<std::u16string>{u"domestic dog", u"Canis familiaris"}));
  // WordTypes holds the parts of speech actually found, as SetWordTypesAndRootWord builds it, not
  // the whole filter.
  EXPECT_EQ(Result().WordTypes(), WordTypeBit(TWordType::Noun) | WordTypeBit(TWordType::Verb));
  EXPECT_TRUE(Contains(Result().Synonyms(), u"chase"));
  EXPECT_FALSE(Contains(Result().Synonyms(), u"dog")) << "the key word is not its own synonym";
  ASSERT_EQ(Result().RootCount(), 1);
  EXPECT_EQ(Result().RootWord(0), u"dog");
  EXPECT_EQ(Result().RootInfo(0).FPron, u"d0g");
  EXPECT_EQ(db_.LookupWord(), u"dog");
  // Word-specific links of other words were dropped by the key word.
  EXPECT_TRUE(HasSynType(Result().RelatedTypes(), TSynType::TypeOf));
}

TEST_F(LookupTest, PossessivesAndContractions) {
  // The possessive is stripped for the search, while InLookupWord keeps the typed form.
  db_.SetLookupWord(u"dog's");
  EXPECT_EQ(Result().Count(), 2);
  EXPECT_EQ(db_.LookupWord(), u"dog");
  EXPECT_EQ(db_.InLookupWord(), u"dog's");

  db_.SetLookupWord(u"it's");
  ASSERT_EQ(Result().Count(), 1);
  EXPECT_EQ(db_.LookupWord(), u"it's") << "found as is: 'it' is not looked up";

  db_.SetLookupWord(u"'s");
  EXPECT_EQ(Result().Count(), 0);
  EXPECT_EQ(db_.LookupWord(), u"'s");
}

TEST_F(LookupTest, CustomLabelsComeFirstGroupedByLabel) {
  db_.SetLookupWord(u"set");
  ASSERT_GE(Result().Count(), 12);
  // SortMatches puts the typed word's custom-labelled senses first, both Idiom senses before the
  // Proverb one.
  EXPECT_EQ(Result().SynSet(0).CustomTypeStr, u"Idiom");
  EXPECT_EQ(Result().SynSet(1).CustomTypeStr, u"Idiom");
  EXPECT_EQ(Result().SynSet(2).CustomTypeStr, u"Proverb");
  EXPECT_EQ(Result().SynSet(3).WordType, TWordType::Noun);
  // The standard senses keep the order in which they were added.
  EXPECT_EQ(Result().SynSet(3).Definition, u"an unofficial association of people or groups");
  EXPECT_EQ(Result().SynSet(7).WordType, TWordType::Verb);
  EXPECT_EQ(Result().SynSet(7).Definition, u"put into a certain place or abstract location");
}

TEST_F(LookupTest, InflectedQueriesShowWordsInTheSameInflection) {
  db_.SetLookupWord(u"dogs");
  ASSERT_EQ(Result().Count(), 2);
  EXPECT_EQ(Result().SynSet(0).DerivedForm, TDerivedForm::Plural);
  // Multi-word terms and names are not pluralised: they are marked instead.
  EXPECT_EQ(WordsOf(Result().SynSet(0).Words), (std::vector<std::u16string>{u"domestic dog*", u"Canis familiaris*"}));
  EXPECT_EQ(Result().SynSet(1).DerivedForm, TDerivedForm::ThirdPerson);
  EXPECT_TRUE(Contains(Result().SynSet(1).Words, u"chases"));
  // Types of dogs are plural too.
  const auto& type_of = Result().RelatedWords(TSynType::TypeOf);
  EXPECT_TRUE(Contains(type_of, u"canines"));
  EXPECT_TRUE(Contains(type_of, u"canids"));
  EXPECT_TRUE(Contains(type_of, u"domestic animal*"));

  // With the option off, CollectRelated no longer maps related words, and the main senses are no
  // longer inflected: "canine" and "domestic dog" appear bare.
  db_.SetMatchPartOfSpeech(false);
  EXPECT_TRUE(Contains(Result().SynSet(0).Words, u"domestic dog"));
  EXPECT_TRUE(Contains(Result().RelatedWords(TSynType::TypeOf), u"canine"));
}

TEST_F(LookupTest, ADerivedHeadwordShowsItsRoot) {
  db_.SetLookupWord(u"better");
  // The root's adverb sense ("well", informally "good") comes too, after the adjective:
  // "better" is an adverb's comparative as well.
  ASSERT_EQ(Result().Count(), 2);
  EXPECT_EQ(Result().SynSet(0).KeyWord(), u"good");
  EXPECT_EQ(Result().SynSet(1).WordType, TWordType::Adv);
  EXPECT_EQ(Result().RootWord(0), u"good");
  EXPECT_TRUE(Result().RootInfo(0).IsDerivedForm);
}

TEST_F(LookupTest, OptionChangesRepeatTheLookupUnlessDisabled) {
  db_.SetLookupWord(u"mice");
  ASSERT_EQ(Result().Count(), 2);
  // While updates are disabled, an option change leaves the current result as it is.
  db_.DisableCurrentWordUpdates = true;
  db_.SetTryDerivedForms(false);
  EXPECT_EQ(Result().Count(), 2);
  db_.DisableCurrentWordUpdates = false;
  // The same call, now with updates enabled, repeats the lookup; "mice" finds nothing without
  // derived forms.
  db_.SetTryDerivedForms(false);
  EXPECT_EQ(Result().Count(), 0);
  db_.SetTryDerivedForms(true);
  EXPECT_EQ(Result().Count(), 2);
}

TEST_F(LookupTest, EmptyWordInitialisesAndFindsNothing) {
  int inits = 0;
  db_.OnInitDatabase = [&](TLxDatabase&) { ++inits; };
  db_.SetLookupWord(u"");
  EXPECT_EQ(Result().Count(), 0);
  EXPECT_TRUE(db_.Initialised());
  EXPECT_EQ(inits, 1);
  // Options set before any word do not open the file.
  TLxDatabase fresh;
  fresh.SetDatabaseFileName(dir_.File("missing.lx6"));
  EXPECT_NO_THROW(fresh.SetTryDerivedForms(false));
}

TEST_F(LookupTest, HasMatchLooksThroughInflectionsAndLeavesTheResult) {
  db_.SetLookupWord(u"dog");
  EXPECT_TRUE(db_.HasMatch(u"houses"));
  EXPECT_TRUE(db_.HasMatch(u"Polish"));
  EXPECT_FALSE(db_.HasMatch(u"zzz"));
  EXPECT_FALSE(db_.HasMatch(u""));
  // HasMatch leaves the result of the last lookup untouched.
  EXPECT_EQ(Result().Count(), 2);
}

TEST_F(LookupTest, FilterAndSenseChoice) {
  db_.SetLookupWord(u"set");
  const int all = Result().Count();
  Result().SetWordTypes(WordTypeBit(TWordType::Verb));
  EXPECT_EQ(Result().Definitions().size(), 5u);
  EXPECT_EQ(Result().WordTypes(), WordTypeBit(TWordType::Verb));
  EXPECT_TRUE(Contains(Result().Synonyms(), u"put"));
  EXPECT_FALSE(Contains(Result().Synonyms(), u"circle"));

  // 3 indexes all senses, not the five verbs: SynSet(3) is the first standard noun sense of "set",
  // so its words become the synonyms although the filter is Verb.
  Result().SetSenseNumber(3);
  EXPECT_EQ(Result().SenseNumber(), 3);
  EXPECT_EQ(WordsOf(Result().Synonyms()), (std::vector<std::u16string>{u"band", u"circle", u"lot"}));
  EXPECT_TRUE(Contains(Result().Synonyms(), u"circle"));
  // Count() itself is out of range, and every negative value except -1 is refused.
  for (int bad : {all, all + 5, -2, -100}) {
    EXPECT_THROW(Result().SetSenseNumber(bad), ELxError) << bad;
    EXPECT_EQ(Result().SenseNumber(), 3) << "a refused number changes nothing";
  }
  Result().SetSenseNumber(-1);
  EXPECT_EQ(Result().SenseNumber(), -1);
  // SetSenseNumber(-1) re-filters with the saved part-of-speech set, so the five verb senses
  // return.
  EXPECT_EQ(Result().Definitions().size(), 5u) << "all filtered senses again, with the same filter";
}

TEST_F(LookupTest, DuplicateSensesAreDropped) {
  db_.SetLookupWord(u"dog");
  auto copy = std::make_unique<TSynset>();
  // Only the ID is copied; HasSynSetID refuses the sense before any other field is looked at.
  copy->ID = Result().SynSet(0).ID;
  Result().AddSynSet(std::move(copy));
  EXPECT_EQ(Result().Count(), 2);
}

TEST_F(LookupTest, RelatedSensesAreCachedUntilTheQuestionChanges) {
  db_.SetLookupWord(u"dog");
  // Same address: an exact {Synonym} query returns the synonym list itself, with no read and no
  // copy.
  EXPECT_EQ(&Result().RelatedWords(TSynType::Synonym), &Result().Synonyms());
  int before = reads_;
  const auto& parts = Result().RelatedSynSets(TSynType::TypeOf);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_GT(reads_, before);
  before = reads_;
  Result().RelatedSynSets(TSynType::TypeOf);
  Result().RelatedWords(TSynType::TypeOf);
  EXPECT_EQ(reads_, before) << "the same question reads nothing again";
  // Another kind is a new question, so the cached TypeOf senses are replaced and the file is read
  // again.
  Result().RelatedSynSets(TSynType::Parts);
  EXPECT_GT(reads_, before);
  // Several kinds at once, with the synonyms merged in.
  const auto& mixed = Result().GetRelatedWords(SynTypeBit(TSynType::TypeOf) | SynTypeBit(TSynType::Synonym));
  EXPECT_TRUE(Contains(mixed, u"canid"));
  EXPECT_TRUE(Contains(mixed, u"chase"));
}

TEST_F(LookupTest, DeeperLevels) {
  db_.SetLookupWord(u"good");
  bool higher = false;
  // Antonyms at depth 2 follow the similar senses of the antonyms.
  const auto& ant = Result().GetRelatedSynSetsOrder(TSynType::Antonym, 2, higher);
  ASSERT_EQ(ant.size(), 2u);
  EXPECT_EQ(ant[0]->Words[0].Word, u"bad");
  EXPECT_EQ(ant[1]->Words[0].Word, u"awful");
  EXPECT_FALSE(higher) << "awful's similar sense is bad, already shown";

  db_.SetLookupWord(u"dog");
  const auto& level1 = Result().GetRelatedWordsOrder(TSynType::TypeOf, 1, higher);
  // Level 1 holds only direct TypeOf targets. The flag is set because those targets still link by
  // TypeOf to senses not yet shown.
  EXPECT_FALSE(Contains(level1, u"carnivore"));
  EXPECT_TRUE(higher);
  const auto& level2 = Result().GetRelatedWordsOrder(TSynType::TypeOf, 2, higher);
  EXPECT_TRUE(Contains(level2, u"carnivore"));
  EXPECT_TRUE(Contains(level2, u"canine"));
  EXPECT_FALSE(higher);
  // RelatedHasRelated checks the level-2 senses just cached, without reading anything.
  EXPECT_TRUE(Result().RelatedHasRelated(TSynType::Types));
}

TEST_F(LookupTest, AWordSpecificLinkKeepsOnlyItsTargetWord) {
  db_.SetLookupWord(u"good");
  const auto& ant = Result().RelatedWords(TSynType::Antonym);
  // The antonym link names one word of its target sense, so only "bad" is kept from that sense.
  EXPECT_EQ(WordsOf(ant), std::vector<std::u16string>{u"bad"});
}

TEST(WordLookupOrder, SensesOfOtherWordsFollowTheTypedWordsSenses) {
  TLxDatabase db;
  // Built straight on an unconfigured database, whose reference the lookup keeps, so db is
  // declared first.
  TWordLookup result(db);
  auto sense = [](TWordType t, const char16_t* key, const char16_t* label = u"") {
    auto s = std::make_unique<TSynset>();
    s->WordType = t;
    s->UnMappedWords = s->Words = {{key, 0}};
    s->SetKeyWord(key);
    s->CustomTypeStr = label;
    s->Definition = std::u16string(key) + u"/" + label;
    return s;
  };
  result.AddSynSet(sense(TWordType::Verb, u"walk"));
  result.AddSynSet(sense(TWordType::Noun, u"walk"));
  result.AddSynSet(sense(TWordType::Other, u"walk", u"Idiom"));
  result.AddSynSet(sense(TWordType::Noun, u"walking"));
  // The Proverb sense arrives between the two Idiom senses, but SortMatches still groups both
  // Idioms ahead of it.
  result.AddSynSet(sense(TWordType::Other, u"walk", u"Proverb"));
  result.AddSynSet(sense(TWordType::Other, u"walk", u"Idiom"));
  result.SortMatches(u"walk");
  std::vector<std::u16string> order;
  for (int i = 0; i < result.Count(); ++i) order.push_back(result.SynSet(i).Definition);
  EXPECT_EQ(order[0], u"walk/Idiom");
  EXPECT_EQ(order[1], u"walk/Idiom");
  EXPECT_EQ(order[2], u"walk/Proverb");
  EXPECT_EQ(order.back(), u"walking/");
}

}  // namespace
}  // namespace lexivo
