/*
 * Tests the spelling-pair stage at two levels. PairSpellings is fed one-element sets, so each case
 * checks a single respelling rule on its own. AddSpellingVariants is run against word lists
 * written into a temporary scowl folder and a small lexicon built by hand. The fixture creates
 * that folder in SetUp, so Write only works after it and must run before the stage reads the
 * lists. The last test uses the lists found at the default location and skips itself when they are
 * absent.
 */
#include "builder/variants.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "builder/build_stages.h"
#include "lexical/errors.h"
#include "tests/error_text.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Each case passes exactly one US word and one British word, so a pair appears only if the rules
// turn that US word into that British word; the false cases mark where the rules stop.
TEST(SpellingPairs, RespellingRulesCheckedAgainstBritishList) {
  struct Case {
    std::u16string us, uk;
    bool paired;
  };
  const Case cases[] = {
      {u"color", u"colour", true},         {u"colors", u"colours", true},
      {u"center", u"centre", true},        {u"centered", u"centred", true},
      {u"analyze", u"analyse", true},      {u"organization", u"organisation", true},
      {u"traveled", u"travelled", true},   {u"fulfill", u"fulfil", true},
      {u"catalog", u"catalogue", true},    {u"cataloged", u"catalogued", true},
      {u"defense", u"defence", true},      {u"judgment", u"judgement", true},
      {u"anemia", u"anaemia", true},       {u"fetus", u"foetus", true},
      {u"program", u"programme", true},    {u"gray", u"grey", true},
      {u"skeptic", u"sceptic", true},      {u"mold", u"mould", true},
      {u"colorize", u"colourise", true},   {u"maneuvered", u"manoeuvred", true},  // two rules
      {u"subduer", u"subdure", false},     // -er/-re only after a consonant
      {u"sher", u"shoer", false},          // e/oe not before a final consonant
      {u"draft", u"draughtsman", false},   // not one respelling of the other
      {u"color's", u"colour's", false},    // letters only
  };
  for (const Case& c : cases) {
    // The braced arguments build one-element std::set values.
    const auto pairs = PairSpellings({c.us}, {c.uk});
    if (c.paired) {
      // The result must be exactly this one pair, keyed by the US word; U8 names the failing word
      // in the message.
      EXPECT_EQ(pairs, (std::map<std::u16string, std::u16string>{{c.us, c.uk}})) << U8(c.us);
    } else {
      EXPECT_TRUE(pairs.empty()) << U8(c.us);
    }
  }
}

// When several British words match, the one needing one respelling ("colorise", -ize/-ise) wins
// over one needing two ("colourise"); between two single respellings, the -or/-our form beats the
// -ize/-ise form.
TEST(SpellingPairs, OneRespellingBeforeTwoAndEarlierRulesFirst) {
  EXPECT_EQ(PairSpellings({u"colorize"}, {u"colorise", u"colourise"}).at(u"colorize"), u"colorise");
  EXPECT_EQ(PairSpellings({u"colorize"}, {u"colorise", u"colourize"}).at(u"colorize"), u"colourize");
}

class SpellingVariants : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is created here because std::ofstream in Write does not create missing
    // directories.
    options_.ScowlDir = tmp_.File("scowl");
    std::filesystem::create_directory(options_.ScowlDir);
  }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes as given, so a test can store the ISO 8859-1 byte of "caf\xe9"
    // unchanged.
    std::ofstream(options_.ScowlDir + "/" + name, std::ios::binary) << text;
  }
  // Appends a synset whose words carry usage 0 and adds its index to each word's headword senses,
  // so the stage finds the words both as headwords and inside the synset; returns that index for
  // later checks of Words.
  int Synset(std::vector<std::u16string> words) {
    TBuildSynset s;
    for (auto& w : words) s.Words.push_back({w, 0});
    lex_.Synsets.push_back(s);
    const int index = static_cast<int>(lex_.Synsets.size()) - 1;
    for (auto& w : words) lex_.Headword(w).Senses.push_back(index);
    return index;
  }
  std::string Error() {
    // Returns the text of the error the stage raises, for comparison with the expected messages
    // below.
    return testing::ErrorOf([this] { AddSpellingVariants(lex_, options_); });
  }

  testing::TempDir tmp_;
  TBuildOptions options_;
  TLexicon lex_;
};

TEST_F(SpellingVariants, PairsLabelsAndBaseVocabulary) {
  Write("english-words.10", "dog\ncaf\xe9\n");  // an ISO 8859-1 line, as upstream ships them
  Write("american-words.10", "color\ncolor's\ngray\nAmericanize\n");
  Write("american-words.35", "analyze\ncenter\n");
  Write("american-words.80", "fiber\n");  // beyond the sizes we pair
  Write("british-words.10", "colour\ncolour's\ngrey\nAmericanise\n");
  Write("british-words.35", "analyse\ncentre\n");
  Write("british-words.80", "fibre\n");
  Write("canadian-words.10", "colour\ncentre\nanalyze\ngrey\n");
  Write("variant_1-words.10", "fiber\n");  // variant lists are no base vocabulary
  const int color = Synset({u"color", u"colour", u"coloring"});
  Synset({u"dog"});
  Synset({u"café"});
  Synset({u"grey", u"gray"});
  Synset({u"fiber"});

  EXPECT_EQ(AddSpellingVariants(lex_, options_), 6);
  // Sorted by US word, ordinally (capitals first); ";" where Canada spells it the US way.
  EXPECT_EQ(lex_.Morpher.EnglishTranslations(),
            "Americanize=Americanise\n"
            "analyze=;analyse\n"
            "center=centre\n"
            "color=colour\n"
            "gray=grey\n");

  // Masks for the US, British and Canadian labels, combined with | in the expectations.
  const TWordUsages us = UsageBit(TWordUsage::EngUS), uk = UsageBit(TWordUsage::EngUK),
                    ca = UsageBit(TWordUsage::EngCA);
  const TBuildHeadword& c = lex_.Headwords.at(u"color");
  // "color" comes from a size-10 American list, so it gets the US label plus the base-vocabulary
  // bit, and Equiv names its British partner.
  EXPECT_EQ(c.Usage, us | BaseVocabUsage);
  EXPECT_EQ(c.Equiv, u"colour");
  const TBuildHeadword& cb = lex_.Headwords.at(u"colour");
  // "colour" is also in the Canadian list, so it carries EngCA next to EngUK.
  EXPECT_EQ(cb.Usage, uk | ca | BaseVocabUsage);
  EXPECT_EQ(cb.Equiv, u"color");
  // Inside the synset the same labels appear without BaseVocabUsage; "coloring" has no partner and
  // keeps 0.
  EXPECT_EQ(lex_.Synsets[color].Words,
            (std::vector<TTaggedWord>{{u"color", us}, {u"colour", uk | ca}, {u"coloring", 0}}));
  EXPECT_EQ(lex_.Headwords.at(u"grey").Usage, uk | ca | BaseVocabUsage);
  EXPECT_EQ(lex_.Headwords.at(u"gray").Equiv, u"grey");
  // "dog" and "café" appear only in english-words.10, so they get just the base-vocabulary bit;
  // the "café" lookup shows the ISO 8859-1 byte read as é.
  EXPECT_EQ(lex_.Headwords.at(u"dog").Usage, BaseVocabUsage);
  EXPECT_EQ(lex_.Headwords.at(u"café").Usage, BaseVocabUsage);
  // "fiber" is only in size-80 and variant lists, so it gets neither a label nor a partner.
  EXPECT_EQ(lex_.Headwords.at(u"fiber").Usage, 0u);
  EXPECT_TRUE(lex_.Headwords.at(u"fiber").Equiv.empty());
}

TEST_F(SpellingVariants, PhrasesWithAPairedWordAreLabelledWhenBothSpellingsAreHeadwords) {
  Write("american-words.10", "color\ngray\n");
  Write("british-words.10", "colour\ngrey\n");
  Write("canadian-words.10", "colour\n");
  Synset({u"people of color", u"people of colour"});
  Synset({u"color-blind", u"colour-blind"});
  Synset({u"color in"});       // no British phrase: left as it is
  Synset({u"gray area"});      // no British phrase either
  // The Canadian list lacks "grey", so "grey area" gets EngUK alone; "gray-area" does not match
  // "grey area" because its hyphen stands where the British phrase has a blank.
  Synset({u"grey area", u"gray-area"});
  AddSpellingVariants(lex_, options_);
  const TWordUsages us = UsageBit(TWordUsage::EngUS), uk = UsageBit(TWordUsage::EngUK),
                    ca = UsageBit(TWordUsage::EngCA);
  struct Case {
    const char16_t* phrase;
    TWordUsages usage;
    const char16_t* equiv;
  } cases[] = {
      {u"people of color", us, u"people of colour"},
      {u"people of colour", uk | ca, u"people of color"},
      {u"color-blind", us, u"colour-blind"},
      {u"colour-blind", uk | ca, u"color-blind"},
      {u"color in", 0, u""},
      {u"gray area", us, u"grey area"},  // spaces and hyphens are kept as they stand
      {u"grey area", uk, u"gray area"},
      {u"gray-area", 0, u""},
  };
  for (const Case& c : cases) {
    const TBuildHeadword& h = lex_.Headwords.at(c.phrase);
    EXPECT_EQ(h.Usage, c.usage) << U8(c.phrase);
    EXPECT_EQ(h.Equiv, c.equiv) << U8(c.phrase);
  }
}

// British-only words whose respelling is a word in english-words get that word as Equiv but no
// pair in the morpher's translations.
TEST_F(SpellingVariants, BritishOnlyWordsNameTheirCommonCounterpart) {
  Write("english-words.10", "tire\nstory\nprogram\njail\n");
  Write("american-words.10", "color\n");
  Write("british-words.10", "colour\ntyre\nstorey\nprogramme\ngaol\n");
  Write("canadian-words.10", "colour\nstorey\n");
  Synset({u"tire", u"tyre"});
  Synset({u"storey", u"story", u"floor"});
  Synset({u"programme", u"program"});
  Synset({u"gaol", u"jail"});  // spelt otherwise: a synonym, not a spelling
  Synset({u"colour", u"color"});
  AddSpellingVariants(lex_, options_);
  const TWordUsages uk = UsageBit(TWordUsage::EngUK), ca = UsageBit(TWordUsage::EngCA);
  struct Case {
    const char16_t* word;
    TWordUsages usage;
    const char16_t* equiv;
  } cases[] = {
      {u"tyre", uk, u"tire"},       {u"storey", uk | ca, u"story"}, {u"programme", uk, u"program"},
      {u"gaol", 0, u""},            {u"tire", 0, u""},              // used everywhere: no label
      {u"colour", uk | ca, u"color"},
  };
  for (const Case& c : cases) {
    const TBuildHeadword& h = lex_.Headwords.at(c.word);
    // All of these words come from size-10 lists, so the base-vocabulary bit is masked out and
    // only the regional labels are compared.
    EXPECT_EQ(h.Usage & ~BaseVocabUsage, c.usage) << U8(c.word);
    EXPECT_EQ(h.Equiv, c.equiv) << U8(c.word);
  }
  EXPECT_EQ(lex_.Morpher.EnglishTranslations(), "color=colour\n") << "no respelling of running text";
}

TEST_F(SpellingVariants, MissingListsAreErrors) {
  // The first check uses a folder that is never created; the second has American lists but no
  // British ones.
  options_.ScowlDir = tmp_.File("nowhere");
  EXPECT_EQ(Error(), options_.ScowlDir + ": cannot read (no such folder)");
  options_.ScowlDir = tmp_.File("scowl");
  Write("american-words.10", "color\n");
  EXPECT_EQ(Error(), options_.ScowlDir + ": no british-words.* lists (is SCOWL installed?)");
}

TEST(SpellingVariantsInstalled, FamousPairs) {
  TBuildOptions options;
  // The default ScowlDir is used; without the installed lists the test is skipped, not failed.
  if (!std::filesystem::exists(options.ScowlDir + "/american-words.10")) GTEST_SKIP() << "SCOWL is not installed";
  TLexicon lex;
  AddSpellingVariants(lex, options);
  // A "\n" is put before the whole text so that each needle, wrapped in newlines, matches a
  // complete line, including the first one.
  for (const char* line : {"\ncolor=colour\n", "\ncenter=centre\n", "\ntraveled=travelled\n",
                           "\napologize=;apologise\n", "\ncatalog=catalogue\n", "\ndefense=defence\n"})
    EXPECT_NE(("\n" + std::string(lex.Morpher.EnglishTranslations())).find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace lexivo
