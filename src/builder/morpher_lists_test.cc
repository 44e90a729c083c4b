#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "builder/build_stages.h"
#include "lexical/errors.h"
#include "morph/word_morpher.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using enum TDerivedForm;

// WordNet's exception lists ("form base...") beside a few synsets, and SCOWL lists.
std::map<std::string, std::string> Sources() {
  return {
      {"wn/data.noun",
       "00001000 05 n 01 wine 0 000 | fermented juice\n00001100 05 n 01 woman 0 000 | an adult female\n"
       "00001200 05 n 01 German 0 000 | a person of Germany\n"},
      {"wn/data.verb", ""},
      {"wn/data.adj",
       "00003000 00 a 01 tall 0 000 | great in height\n00003100 00 a 01 large 0 000 | big\n"
       "00003200 00 a 01 happy 0 000 | glad\n00003300 00 a 01 good 0 000 | fine\n"
       "00003400 00 a 01 well 0 000 | healthy\n00003500 00 a 01 big 0 000 | large\n"
       "00003600 00 a 01 deep 0 000 | far down\n"},
      {"wn/data.adv", ""},
      {"wn/index.noun", ""},
      {"wn/index.verb", ""},
      {"wn/index.adj", ""},
      {"wn/index.adv", ""},
      {"wn/noun.exc", "axes ax axis\nboxes box\nforceps forceps\nmice mouse\n"},
      {"wn/verb.exc",
       "am be\nare be\nbeen be\nbegan begin\nbeginning begin\nbegun begin\nbiassed bias\nbiassing bias\n"
       "gone go\nis be\nproven prove\nshone shine\nspinning spin\nspun spin\nstopped stop\nstopping stop\n"
       "taken take\ntaken_steps take_steps\ntook take\ntook_steps take_steps\ntravelled travel\n"
       "travelling travel\nwas be\nwent go\nwere be\nwinning win\nwon win\n"},
      {"wn/adj.exc", "best good\nbetter good well\nbigger big\nbiggest big\nhappier happy\nhappiest happy\n"},
      {"wn/adv.exc", "best well\nbetter well\ndeeper deeply\nharder hard\n"},
      // "wined" is a word, but wine's; "stoped" only in the rarest list.
      {"scowl/english-words.10", "biased\nbiasing\ntaller\ntallest\nlarger\nwined\nwining\nwomen\n"},
      {"scowl/english-words.95", "stoped\nstoping\n"},
      {"scowl/american-words.10", "traveled\ntraveling\n"},
  };
}

class MorpherListsTest : public ::testing::Test {
 protected:
  void Write(const std::map<std::string, std::string>& files) {
    std::filesystem::create_directories(dir_.File("wn"));
    std::filesystem::create_directories(dir_.File("scowl"));
    for (const auto& [name, text] : files) std::ofstream(dir_.File(name), std::ios::binary) << text;
    options_.WordNetDir = dir_.File("wn");
    options_.ScowlDir = dir_.File("scowl");
  }
  int64_t Build() {
    ReadWordNet(lex_, options_, {});
    return BuildMorpherLists(lex_, options_);
  }
  testing::TempDir dir_;
  TBuildOptions options_;
  TLexicon lex_;
};

TEST_F(MorpherListsTest, ClassifiesExceptionFormsAgainstTheRegularRules) {
  Write(Sources());
  EXPECT_EQ(Build(), 4 + 9 + 5 + 2 + 4 + 1);
  // Regular plurals (boxes) need no line; a form shared by two bases gives both lines;
  // "-man" takes "-men" where that is a word (women), else the regular plural (Germans).
  EXPECT_EQ(lex_.Morpher.Irregulars[0], "\nax,axes\naxis,axes\nmouse,mice\nwoman,women\n");
  // Doubling verbs need no line (stop, travel) unless another form is irregular (win, spin);
  // a phrase whose head inflects (take steps) needs none.
  EXPECT_EQ(lex_.Morpher.Irregulars[1],
            "\nbe,was,been,,is,were\n"
            "begin,began,begun,beginning\n"
            "bias,biased,,biasing,,biassed,biassing\n"
            "go,went,gone\n"
            "prove,,proven\n"
            "shine,shone\n"
            "spin,spun,,spinning\n"
            "take,took,taken\n"
            "win,won,,winning\n");
  EXPECT_EQ(lex_.Morpher.DoubleLetterVerbs, "\nBEGIN\nSPIN\nSTOP\nWIN\n");
  EXPECT_EQ(lex_.Morpher.DoubleLetterVerbsUK, "\nTRAVEL\n");
  // happy from adj.exc; tall from SCOWL (taller and tallest); large lacks "largest".
  EXPECT_EQ(lex_.Morpher.AdjEnds, "\nHAPPI\nTALL\n");
  // Adverbs' forms join the adjectives' (well: best), under the adjective the rules also
  // reach as well (deeper: deeply and deep); a regular one needs no line (harder).
  EXPECT_EQ(lex_.Morpher.Irregulars[2],
            "\nbig,bigger,biggest\ndeep,deeper\ndeeply,deeper\ngood,better,best\nwell,better,best\n");
}

TEST_F(MorpherListsTest, TheMorpherInflectsAndFindsRootsWithTheLists) {
  Write(Sources());
  Build();
  TWordMorpher m;
  for (int t = 0; t < 3; ++t) m.Irregulars[t] = lex_.Morpher.Irregulars[t];
  m.AdjEnds = lex_.Morpher.AdjEnds;
  m.DoubleLetterVerbs = lex_.Morpher.DoubleLetterVerbs;
  m.DoubleLetterVerbsUK = lex_.Morpher.DoubleLetterVerbsUK;
  m.SetPreferBritish(false);
  EXPECT_EQ(m.ChangeVerb(u"travel", Past), u"traveled");
  EXPECT_EQ(m.ChangeVerb(u"stop", Ing), u"stopping");
  EXPECT_EQ(m.ChangeVerb(u"take steps", PastParticiple), u"taken steps");
  EXPECT_EQ(m.ChangeVerb(u"bias", Past), u"biased");
  m.SetPreferBritish(true);
  EXPECT_EQ(m.ChangeVerb(u"travel", Past), u"travelled");
  EXPECT_EQ(m.ChangeAdj(u"tall", Comparitive), u"taller");
  EXPECT_EQ(m.ChangeAdj(u"large", Comparitive), u"more large");

  struct Case {
    const char16_t* form;
    TWordType pos;
    std::vector<std::u16string> roots;
  } cases[] = {
      {u"axes", TWordType::Noun, {u"ax", u"axis"}}, {u"mice", TWordType::Noun, {u"mouse"}},
      {u"went", TWordType::Verb, {u"go"}},          {u"were", TWordType::Verb, {u"be"}},
      {u"stopped", TWordType::Verb, {u"stop"}},     {u"biassing", TWordType::Verb, {u"bias"}},
      {u"biggest", TWordType::Adj, {u"big"}},       {u"happier", TWordType::Adj, {u"happy"}},
      {u"deeper", TWordType::Adj, {u"deep", u"deeply"}}, {u"best", TWordType::Adj, {u"good", u"well"}},
  };
  for (const Case& r : cases) {
    SCOPED_TRACE(U8(r.form));
    std::vector<std::u16string> found;
    TDerivedForm form = Root;
    if (r.pos == TWordType::Noun) m.GetNounRoot(r.form, found, true);
    if (r.pos == TWordType::Verb) m.GetVerbRoot(r.form, found, form, true);
    if (r.pos == TWordType::Adj) m.GetAdjRoot(r.form, found, form, true);
    // The finders offer candidates for the index to confirm; the roots must be among them.
    for (const std::u16string& root : r.roots)
      EXPECT_NE(std::find(found.begin(), found.end(), root), found.end()) << U8(root);
  }
}

TEST_F(MorpherListsTest, VerbsWordNetLeavesOutAreInflectedAsSCOWLSpellsThem) {
  std::map<std::string, std::string> files = Sources();
  std::string verbs;
  int offset = 2000;
  for (const char* v :
       {"spread", "cast", "broadcast", "swan", "hunt", "foxhunt", "concord", "walk", "bid", "set", "upset"})
    verbs += "0000" + std::to_string(offset++) + " 29 v 01 " + v + " 0 000 01 + 02 00 | a verb\n";
  files["wn/data.verb"] = verbs;
  // verb.exc gives set and upset their "-ing" form only.
  files["wn/verb.exc"] += "setting set\nupsetting upset\n";
  // The regular pasts that are words; "spreaded" only in the rarest list.
  files["scowl/english-words.10"] +=
      "spread\ncast\nbroadcast\nhunt\nhunted\nwalk\nwalked\nconcord\nbid\nset\nupset\n";
  files["scowl/english-words.50"] = "swanned\nswanning\n";
  files["scowl/english-words.95"] += "spreaded\nconcorded\n";
  Write(files);
  Build();
  TWordMorpher m;
  for (int t = 0; t < 3; ++t) m.Irregulars[t] = lex_.Morpher.Irregulars[t];
  m.DoubleLetterVerbs = lex_.Morpher.DoubleLetterVerbs;
  m.DoubleLetterVerbsUK = lex_.Morpher.DoubleLetterVerbsUK;
  struct Case {
    const char16_t* verb;
    TDerivedForm form;
    const char16_t* want;
  } cases[] = {
      {u"spread", Past, u"spread"},        {u"spread", PastParticiple, u"spread"},
      {u"spread", Ing, u"spreading"},      {u"bid", Past, u"bid"},
      {u"broadcast", Past, u"broadcast"},  // ends in one (cast)
      {u"swan", Past, u"swanned"},         {u"swan", Ing, u"swanning"},
      {u"foxhunt", Past, u"foxhunted"},    // hunt is regular
      {u"concord", Past, u"concorded"},    // no evidence: the rules stand
      {u"walk", Past, u"walked"},
      {u"set", Past, u"set"},              {u"set", PastParticiple, u"set"},
      {u"set", Ing, u"setting"},           {u"upset", Past, u"upset"},
      {u"upset", Ing, u"upsetting"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(m.ChangeVerb(c.verb, c.form)), U8(c.want)) << U8(c.verb) << " " << static_cast<int>(c.form);
  std::vector<std::u16string> roots;
  TDerivedForm form = Root;
  m.GetVerbRoot(u"swanned", roots, form, true);
  EXPECT_NE(std::find(roots.begin(), roots.end(), u"swan"), roots.end());
  // The heading's irregular forms: "set (set, setting)", never "setted".
  EXPECT_EQ(U8(m.GetIrregForms(u"set", TWordType::Verb)), "set, setting");
}

// A phrase verb inflects its first word, unless that word is a noun or an adjective and
// the last one a verb: "island hopped", "deep froze", but "chickened out" and "went
// around" as before.
TEST_F(MorpherListsTest, CompoundVerbsInflectTheirVerb) {
  std::map<std::string, std::string> files = Sources();
  files["wn/data.noun"] += "00001300 05 n 01 island 0 000 | land in water\n";
  files["wn/data.adj"] += "00003700 00 a 01 chicken 0 000 | afraid\n";
  std::string verbs;
  int offset = 2000;
  for (const char* v : {"hop", "freeze", "island_hop", "deep_freeze", "out", "chicken_out", "go", "go_around"})
    verbs += "0000" + std::to_string(offset++) + " 29 v 01 " + v + " 0 000 01 + 02 00 | a verb\n";
  files["wn/data.verb"] = verbs;
  files["wn/verb.exc"] += "froze freeze\nfrozen freeze\nhopped hop\nhopping hop\n";
  Write(files);
  Build();
  TWordMorpher m;
  for (int t = 0; t < 3; ++t) m.Irregulars[t] = lex_.Morpher.Irregulars[t];
  m.DoubleLetterVerbs = lex_.Morpher.DoubleLetterVerbs;
  m.DoubleLetterVerbsUK = lex_.Morpher.DoubleLetterVerbsUK;
  struct Case {
    const char16_t* verb;
    TDerivedForm form;
    const char16_t* want;
  } cases[] = {
      {u"island hop", Past, u"island hopped"},     {u"island hop", Ing, u"island hopping"},
      {u"island hop", ThirdPerson, u"island hops"}, {u"deep freeze", Past, u"deep froze"},
      {u"deep freeze", PastParticiple, u"deep frozen"}, {u"chicken out", Past, u"chickened out"},
      {u"go around", Past, u"went around"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U8(m.ChangeVerb(c.verb, c.form)), U8(c.want)) << U8(c.verb) << " " << static_cast<int>(c.form);
}

TEST_F(MorpherListsTest, NamesTheFaultySource) {
  struct Case {
    const char* file;
    const char* text;  // nullptr removes the file or folder
    const char* error;
  } cases[] = {
      {"wn/noun.exc", "mice mouse\ngeese\n", "noun.exc:2: a form without its base"},
      {"wn/verb.exc", nullptr, "verb.exc: cannot read"},
      {"scowl", nullptr, "scowl: cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.File("wn"));
    std::filesystem::create_directories(dir.File("scowl"));
    for (const auto& [name, text] : Sources()) {
      if (name != c.file) std::ofstream(dir.File(name), std::ios::binary) << text;
      if (name == c.file && c.text) std::ofstream(dir.File(name), std::ios::binary) << c.text;
    }
    if (c.text == nullptr) std::filesystem::remove_all(dir.File(c.file));
    TBuildOptions options;
    options.WordNetDir = dir.File("wn");
    options.ScowlDir = dir.File("scowl");
    TLexicon lex;
    ReadWordNet(lex, options, {});
    try {
      BuildMorpherLists(lex, options);
      ADD_FAILURE() << "no error";
    } catch (const ELxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace lexivo
