#include "builder/build_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "builder/source_file.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"
#include "tests/real_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

struct TWordNetPos {
  const char* Name;
  TWordType Pos;
};
constexpr TWordNetPos kPos[] = {
    {"noun", TWordType::Noun}, {"verb", TWordType::Verb}, {"adj", TWordType::Adj}, {"adv", TWordType::Adv}};

// A word of a data file as the dictionary shows it: blanks for underscores, no
// adjective marker.
std::u16string ShownWord(std::string w) {
  for (const char* marker : {"(a)", "(p)", "(ip)"})
    if (w.size() > std::strlen(marker) && w.ends_with(marker)) w.resize(w.size() - std::strlen(marker));
  std::replace(w.begin(), w.end(), '_', ' ');
  return U16(w);
}

using TWordList = std::vector<std::u16string>;

// Every WordNet lemma, looked up with derived forms off in the database that
// LEXIVO_REAL_DB names, has exactly WordNet's senses for its part of speech, each with
// WordNet's words in WordNet's order. Lemmas whose index keys coincide (rock 'n' roll,
// rock-'n'-roll) are one entry to the index, so their senses are compared together.
TEST(RealDatabase, EveryWordNetLemmaHasWordNetsSensesAndWords) {
  const std::string db_path = testing::RealDbOrSkip();
  if (db_path.empty()) return;
  const char* wn_env = std::getenv("LEXIVO_WORDNET_DIR");
  const std::string wn = wn_env && *wn_env ? wn_env : TBuildOptions().WordNetDir;

  struct TLemma {
    std::u16string Word;
    int Pos;
    std::vector<std::string> Offsets;
  };
  std::vector<TLemma> lemmas;
  std::map<std::pair<int, std::string>, TWordList> synsets;                   // (pos, offset) -> words
  std::map<std::pair<int, std::u16string>, std::vector<std::string>> by_key;  // (pos, key) -> offsets
  for (int p = 0; p < 4; ++p) {
    const std::string data = ReadSourceFile(wn + "/data." + kPos[p].Name);
    for (std::string_view line : SourceLines(data)) {
      if (line.empty() || line[0] == ' ') continue;
      std::vector<std::string> f = SplitAt(line.substr(0, line.find(" | ")), ' ');
      const int count = std::stoi(f[3], nullptr, 16);
      TWordList words;
      for (int i = 0; i < count; ++i) words.push_back(ShownWord(f[4 + 2 * i]));
      synsets[{p, f[0]}] = std::move(words);
    }
    const std::string index = ReadSourceFile(wn + "/index." + kPos[p].Name);
    for (std::string_view line : SourceLines(index)) {
      if (line.empty() || line[0] == ' ') continue;
      std::vector<std::string> f = SplitAt(line, ' ');
      const size_t senses = std::stoul(f[2]);
      const size_t pointers = std::stoul(f[3]);
      TLemma lemma{ShownWord(f[0]), p, {}};
      for (size_t i = 0; i < senses; ++i) lemma.Offsets.push_back(f[6 + pointers + i]);
      std::vector<std::string>& group = by_key[{p, MakeIndexKey(lemma.Word)}];
      for (const std::string& o : lemma.Offsets)
        if (std::find(group.begin(), group.end(), o) == group.end()) group.push_back(o);
      lemmas.push_back(std::move(lemma));
    }
  }
  ASSERT_GT(lemmas.size(), 100000u);

  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  db.SetTryDerivedForms(false);
  TDataFileOpen open(db);
  int failures = 0;
  for (const TLemma& lemma : lemmas) {
    db.SetLookupWord(lemma.Word);
    TWordLookup& result = db.WordLookup();
    std::vector<TWordList> found;
    bool one_spelling = true;  // every sense reached by the lemma as written (lower case)
    for (int i = 0; i < result.Count(); ++i) {
      const TSynset& s = result.SynSet(i);
      if (s.WordType != kPos[lemma.Pos].Pos) continue;
      one_spelling = one_spelling && s.KeyWord() == lemma.Word;
      TWordList words;
      for (const TTaggedWord& w : s.UnMappedWords) words.push_back(w.Word);
      found.push_back(std::move(words));
    }
    std::vector<TWordList> expected;
    for (const std::string& o : by_key.at({lemma.Pos, MakeIndexKey(lemma.Word)}))
      expected.push_back(synsets.at({lemma.Pos, o}));
    // A lemma that is its headwords' only spelling shows WordNet's sense order.
    std::vector<TWordList> in_order;
    for (const std::string& o : lemma.Offsets) in_order.push_back(synsets.at({lemma.Pos, o}));
    if (one_spelling && expected.size() == lemma.Offsets.size() && found != in_order && ++failures <= 20)
      ADD_FAILURE() << kPos[lemma.Pos].Name << " \"" << U8(lemma.Word) << "\": senses out of WordNet's order";
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    if (found != expected && ++failures <= 20)
      ADD_FAILURE() << kPos[lemma.Pos].Name << " \"" << U8(lemma.Word) << "\": " << found.size()
                    << " senses, WordNet has " << expected.size();
  }
  EXPECT_EQ(failures, 0) << "of " << lemmas.size() << " lemmas";
}

// Inflected and possessive forms reach every root WordNet gives them, in the real
// dictionary.
TEST(RealDatabase, InflectionsAndPossessivesFindTheirRoots) {
  const std::string db_path = testing::RealDbOrSkip();
  if (db_path.empty()) return;
  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  struct Case {
    const char16_t* query;
    std::vector<std::u16string> roots;  // each must be the key word of some sense
  } cases[] = {
      {u"mice", {u"mouse"}},      {u"geese", {u"goose"}},        {u"went", {u"go"}},
      {u"taught", {u"teach"}},    {u"stopped", {u"stop"}},       {u"running", {u"run"}},
      {u"happier", {u"happy"}},   {u"biggest", {u"big"}},        {u"children's", {u"child"}},
      {u"dog's", {u"dog"}},       {u"James's", {u"James"}},      {u"better", {u"good", u"well"}},
      {u"best", {u"good"}},       {u"ate", {u"eat"}},            {u"axes", {u"ax", u"axis"}},
      {u"women", {u"woman"}},     {u"firemen", {u"fireman"}},    {u"Germans", {u"German"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.query));
    db.SetLookupWord(c.query);
    std::vector<std::u16string> keys;
    for (int i = 0; i < db.WordLookup().Count(); ++i) keys.push_back(db.WordLookup().SynSet(i).KeyWord());
    for (const std::u16string& root : c.roots)
      EXPECT_NE(std::find(keys.begin(), keys.end(), root), keys.end()) << "no sense of " << U8(root);
  }
}

// The forms WordNet's morphology reaches, with their part of speech, in the real
// dictionary: regular plurals of nouns that have irregular ones too, plural possessives,
// a possessive whose folded key is another headword (the exact headword comes first),
// -ying, and comparatives of adverbs.
TEST(RealDatabase, FormsReachTheirRootsWithTheirPartOfSpeech) {
  const std::string db_path = testing::RealDbOrSkip();
  if (db_path.empty()) return;
  TLxDatabase db;
  db.SetDatabaseFileName(db_path);
  using enum TWordType;
  struct Case {
    const char16_t* query;
    std::vector<std::pair<TWordType, std::u16string>> senses;  // each must be found
    const char16_t* first;                                      // key word of the first sense
  } cases[] = {
      {u"gases", {{Noun, u"gas"}}, u"gas"},
      {u"geniuses", {{Noun, u"genius"}}, u"genius"},
      {u"buses", {{Noun, u"bus"}, {Verb, u"bus"}}, u"bus"},
      {u"cries", {{Noun, u"cry"}, {Verb, u"cry"}}, u"cry"},
      {u"dogs'", {{Noun, u"dog"}}, u"dog"},
      {u"teachers'", {{Noun, u"teacher"}}, u"teacher"},
      {u"ladies'", {{Noun, u"lady"}}, u"lady"},
      {u"people's", {{Noun, u"people"}, {Noun, u"peoples"}}, u"people"},
      {u"bus's", {{Noun, u"bus"}}, u"bus"},
      {u"dog\u2019s", {{Noun, u"dog"}}, u"dog"},
      {u"tying", {{Verb, u"tie"}, {Noun, u"tying"}}, u"tying"},
      {u"harder", {{Adv, u"hard"}, {Adj, u"hard"}}, u"hard"},
      {u"hardest", {{Adv, u"hard"}, {Adj, u"hard"}}, u"hard"},
      {u"deeper", {{Adv, u"deeply"}, {Adj, u"deep"}}, u"deep"},
      {u"best", {{Adv, u"well"}, {Adj, u"good"}}, u"best"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.query));
    db.SetLookupWord(c.query);
    const TWordLookup& found = db.WordLookup();
    ASSERT_GT(found.Count(), 0);
    for (const auto& [pos, root] : c.senses) {
      bool has = false;
      for (int i = 0; i < found.Count() && !has; ++i)
        has = db.WordLookup().SynSet(i).WordType == pos && db.WordLookup().SynSet(i).KeyWord() == root;
      EXPECT_TRUE(has) << "no " << U8(WordTypeNames[static_cast<int>(pos)]) << " sense of " << U8(root);
    }
    EXPECT_EQ(U8(db.WordLookup().Definitions().front()->KeyWord()), U8(c.first));
  }
}

}  // namespace
}  // namespace lexivo
