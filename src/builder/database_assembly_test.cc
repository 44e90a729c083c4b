/*
 * Tests that WriteLexicon turns a TLexicon into a database file that TLxDatabase can read back.
 * The fixture builds one lexicon with a record over each format limit and writes it once per test
 * in SetUp. Each test looks words up to see what was kept, then checks how often each capping rule
 * was counted in lex_.Limits. Other tests check that two writes give identical bytes, and that a
 * faulty synset throws ELxError naming its SourceId and leaves no file behind.
 */
#include "builder/database_assembly.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "lexical/errors.h"
#include "engine/lx_database.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using enum TWordType;

// Appends a synset whose words carry usage 0 and returns its index, the number links and headword
// senses use to refer to it; the first call on an empty lexicon returns 0.
int AddSynset(TLexicon& lex, TWordType pos, std::vector<std::u16string> words, std::u16string definition,
              const std::string& id) {
  TBuildSynset s;
  s.Pos = pos;
  for (auto& w : words) s.Words.push_back({std::move(w), 0});
  s.Definition = std::move(definition);
  s.SourceId = id;
  lex.Synsets.push_back(std::move(s));
  return static_cast<int>(lex.Synsets.size()) - 1;
}

// Letters that repeat too little for the substitution table to shrink them much.
std::u16string Scrambled(size_t n, uint32_t seed) {
  std::u16string s;
  for (size_t i = 0; i < n; ++i) {
    // A linear congruential step with the letter taken from bit 16 up, so one seed always gives
    // one string and repeated builds stay byte-identical.
    seed = seed * 1103515245 + 12345;
    s.push_back(static_cast<char16_t>(u'a' + (seed >> 16) % 26));
  }
  return s;
}

// A lexicon with a record over each format limit.
TLexicon OversizedLexicon() {
  TLexicon lex;
  const int leaf = AddSynset(lex, Noun, {u"leaf"}, u"a small synset", "leaf");
  const int hub = AddSynset(lex, Noun, {u"hub"}, u"a synset with very many hyponyms", "hub");
  // 1500 "types" links and a single "type of" link push hub past the 4096-byte synset record, so
  // the commonest link kind must give way.
  for (int i = 0; i < 1500; ++i) lex.Synsets[hub].Links.push_back({TSynType::Types, leaf, 0, 0});
  lex.Synsets[hub].Links.push_back({TSynType::TypeOf, leaf, 0, 0});
  const int wordy = AddSynset(lex, Noun, {u"wordy"}, u"a synset with long examples", "wordy");
  // 30 examples of 200 letters are about 6000 characters, more than a 4096-byte record holds, so
  // examples are dropped rather than the definition.
  for (uint32_t i = 0; i < 30; ++i) lex.Synsets[wordy].Examples.push_back(Scrambled(200, i));
  const int dog = AddSynset(lex, Noun, {u"dog", u"domestic dog"}, u"a domesticated canid", "dog");
  // The test expects "^" to become U+02C6, the line break a blank, and the empty example to
  // vanish, leaving two examples.
  lex.Synsets[dog].Examples = {u"x^2 dogs", u"", u"two\nlines"};
  lex.Headword(u"leaf").Senses = {leaf};
  lex.Headword(u"hub").Senses = {hub};
  lex.Headword(u"wordy").Senses = {wordy};
  // The leaf sense lacks "dog"; the second dog is a repeat.
  lex.Headword(u"dog").Senses = {dog, leaf, dog};
  lex.Headword(u"domestic dog").Senses = {dog};
  TBuildHeadword& many = lex.Headword(u"many");
  // Each call adds a separate verb synset, giving 300 senses against the 255-sense cap.
  for (int i = 0; i < 300; ++i) many.Senses.push_back(AddSynset(lex, Verb, {u"many"}, u"sense", "many"));
  TBuildHeadword& h = lex.Headword(u"dog");
  h.Pron = u"d\u0254g";  // Windows-1252 has no ɔ
  // 300 bytes, over the 255-byte limit, so the whole equivalent is dropped.
  h.Equiv = std::u16string(300, u'e');
  // Five-letter entries; the test expects only 255 / 7 = 36 to fit.
  for (int i = 0; i < 100; ++i) h.Confused.push_back(u"w" + Scrambled(4, i));
  // About 13 characters each, 7000 lines exceed 65535 bytes, so the tail is cut.
  for (int i = 0; i < 7000; ++i)
    h.SeeAlso.push_back({u"seealso" + Scrambled(4, i) + u":n", TSeeAlsoWordKind::SeeAlsoLink, 0});
  // Put first so the test can see it dropped: the first line after the root must begin with
  // "seealso".
  h.SeeAlso.insert(h.SeeAlso.begin(), {u"bad^word:n", TSeeAlsoWordKind::SeeAlsoLink, 0});
  // Two overrides for Verb; only the first, "d1g", is expected to survive.
  h.Overrides = {{Verb, u"d1g", 0}, {Verb, u"d2g", 0}};
  TBuildHeadword& leafh = lex.Headword(u"leaf");
  // 80 lines of "lîf" come to over 255 bytes; î exists in Windows-1252, so only the trailing lines
  // go, not the whole pronunciation.
  for (int i = 0; i < 80; ++i) leafh.Pron += u"l\u00EEf" + std::u16string(i < 79 ? u"\n" : u"");
  lex.Headword(u"dogs").RootWord = u"dog";
  lex.Headword(u"dogs").Senses = {dog};
  lex.Headword(u"semi;colon");
  lex.Headword(u"   ");
  return lex;
}

class DatabaseAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lex_ = OversizedLexicon();
    // WriteLexicon records each capping case in lex_.Limits, which Cases reads afterwards.
    summary_ = WriteLexicon(lex_, dir_.File("test.lx6"), {});
    db_.SetDatabaseFileName(dir_.File("test.lx6"));
    db_.SetTryDerivedForms(false);
  }
  TWordLookup& Lookup(std::u16string_view word) {
    db_.SetLookupWord(word);
    return db_.WordLookup();
  }
  int Cases(const std::string& rule) const {
    auto it = lex_.Limits.Cases.find(rule);
    // A rule never triggered has no map entry and counts as 0.
    return it == lex_.Limits.Cases.end() ? 0 : it->second;
  }
  testing::TempDir dir_;
  TLexicon lex_;
  TLxDatabaseWriter::TSummary summary_;
  TLxDatabase db_;
};

TEST_F(DatabaseAssemblyTest, OversizedSynsetsLoseExamplesThenLinksAndStillRead) {
  TWordLookup& hub = Lookup(u"hub");
  ASSERT_EQ(hub.Count(), 1);
  const size_t links = hub.SynSet(0).Links.size();
  EXPECT_GT(links, 1000u);
  // 1501 would be every link, so a lower count proves some were cut.
  EXPECT_LT(links, 1501u);
  // The commonest kind gave way; the lone "type of" link stayed.
  EXPECT_TRUE(hub.SynSet(0).GetPointerTypes() & SynTypeBit(TSynType::TypeOf));
  EXPECT_EQ(Cases("synset record over 4096 bytes (links left out)"), 1);

  TWordLookup& wordy = Lookup(u"wordy");
  ASSERT_EQ(wordy.Count(), 1);
  EXPECT_EQ(wordy.SynSet(0).Definition, u"a synset with long examples");
  EXPECT_GT(wordy.SynSet(0).Examples.size(), 5u);
  EXPECT_LT(wordy.SynSet(0).Examples.size(), 30u);
  EXPECT_EQ(Cases("synset record over 4096 bytes (examples left out)"), 1);
  // 304 = leaf, hub, wordy, dog plus the 300 "many" synsets.
  EXPECT_EQ(summary_.Synsets, 304);
}

TEST_F(DatabaseAssemblyTest, ExampleTextIsMadeStorable) {
  TWordLookup& dog = Lookup(u"dog");
  ASSERT_EQ(dog.Count(), 1);
  EXPECT_EQ(dog.SynSet(0).Examples, (std::vector<std::u16string>{u"x\u02C62 dogs", u"two lines"}));
  EXPECT_EQ(Cases("\"^\" in an example (written as U+02C6)"), 1);
  EXPECT_EQ(Cases("line break in an example (written as a blank)"), 1);
}

TEST_F(DatabaseAssemblyTest, HeadwordRecordsAreCappedByTheirRules) {
  EXPECT_EQ(Lookup(u"many").Count(), 255);
  EXPECT_EQ(Cases("headword with more than 255 senses (first 255 kept)"), 1);

  TWordLookup& dog = Lookup(u"dog");
  EXPECT_EQ(dog.Count(), 1);  // the leaf sense lacks the word
  EXPECT_EQ(Cases("sense whose synset lacks the headword (left out)"), 1);
  ASSERT_EQ(dog.RootCount(), 1);
  const TWordRootInfo& rec = dog.RootInfo(0);
  EXPECT_EQ(rec.FPron, u"");
  EXPECT_EQ(rec.FEquiv, u"");
  // 36 entries, at 7 bytes each, fit under 255 bytes.
  EXPECT_EQ(rec.Confused.size(), 255u / 7);
  EXPECT_GT(rec.SeeAlso.size(), 4000u);
  EXPECT_LT(rec.SeeAlso.size(), 7001u);
  EXPECT_EQ(rec.SeeAlso[0], u"dog");
  EXPECT_EQ(rec.SeeAlso[1].substr(0, 7), u"seealso");
  ASSERT_EQ(rec.WordTypes.size(), 1u);
  EXPECT_EQ(rec.WordTypes[0]->FPron, u"d1g");
  for (const char* rule :
       {"pronunciation Windows-1252 cannot spell (left out)", "equivalent spelling over 255 bytes (left out)",
        "confused words over 255 bytes (the rest left out)", "see-also lines over 65535 bytes (the rest left out)",
        "see-also line with an empty word, \"^\" or a control character (left out)",
        "second override for one part of speech (left out)", "pronunciation over 255 bytes (trailing lines left out)"})
    EXPECT_EQ(Cases(rule), 1) << rule;

  TWordLookup& leaf = Lookup(u"leaf");
  ASSERT_EQ(leaf.RootCount(), 1);
  EXPECT_LE(leaf.RootInfo(0).FPron.size(), 255u);
  EXPECT_EQ(leaf.RootInfo(0).FPron.substr(0, 4), u"l\u00EEf\n");
}

TEST_F(DatabaseAssemblyTest, UnstorableHeadwordsAreLeftOutAndFormsKeepTheirRoot) {
  // The two are "semi;colon" and the blank "   ".
  EXPECT_EQ(Cases("headword blank or holding \";\", \"^\", \"[\" or a control character (left out)"), 2);
  // 7 = leaf, hub, wordy, dog, domestic dog, many, dogs.
  EXPECT_EQ(summary_.Headwords, 7);
  // A headword that is a form of another shows the root's sense.
  TWordLookup& dogs = Lookup(u"dogs");
  ASSERT_EQ(dogs.Count(), 1);
  EXPECT_EQ(dogs.SynSet(0).KeyWord(), u"dog");
}

std::string FileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST_F(DatabaseAssemblyTest, TwoWritesGiveTheSameBytes) {
  TLexicon again = OversizedLexicon();
  WriteLexicon(again, dir_.File("again.lx6"), {});
  // Headwords sit in a std::map and Scrambled is seeded, so equal input must give equal bytes.
  EXPECT_EQ(FileBytes(dir_.File("again.lx6")), FileBytes(dir_.File("test.lx6")));
}

TEST(DatabaseAssembly, SourceFaultsNameTheSynsetAndWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(TBuildSynset&)> damage;
    const char* error;
  } cases[] = {
      {"colon in a word", [](TBuildSynset& s) { s.Words[0].Word = u"a:b"; },
       "synset fault-1: the word \"a:b\" cannot be stored"},
      {"brace", [](TBuildSynset& s) { s.Definition = u"{x} y"; }, "synset fault-1: the definition opens with \"{\""},
      {"stored kind",
       [](TBuildSynset& s) {
         // Target 0 is the valid "good" synset; only the link kind is at fault.
         s.Links.push_back({TSynType::Synonym, 0, 0, 0});
       },
       "synset fault-1: a link of a kind that cannot be stored"},
      {"no target",
       [](TBuildSynset& s) {
         // Only two synsets exist, so index 7 points at nothing.
         s.Links.push_back({TSynType::Types, 7, 0, 0});
       },
       "synset fault-1: a link to no synset"},
      {"word number",
       [](TBuildSynset& s) {
         // The "bad" synset has one word, so word number 2 is out of range.
         s.Links.push_back({TSynType::Types, 0, 2, 0});
       },
       "synset fault-1: a link from or to a word the synset does not have"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    TLexicon lex;
    AddSynset(lex, Noun, {u"good"}, u"fine", "fault-0");
    // The damaged synset is index 1 with source id "fault-1", the id every expected message starts
    // with.
    c.damage(lex.Synsets[AddSynset(lex, Noun, {u"bad"}, u"poor", "fault-1")]);
    try {
      WriteLexicon(lex, dir.File("x.lx6"), {});
      ADD_FAILURE() << "no error";
    } catch (const ELxError& e) {
      // Only the prefix is compared, so anything after the expected text does not matter.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.error).size()), c.error);
    }
    // A failed write must not leave a partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.lx6")));
  }
}

}  // namespace
}  // namespace lexivo
