/*
 * Tests for the pronunciation stage, run against small CMU files written into a temporary folder.
 * Senses builds a toy lexicon of synsets and headwords. The checks then read back each headword's
 * Pron and Overrides, the count the stage returns, the over-limit tally in Limits, and the text of
 * the errors it throws. The espeak test skips itself when espeak-ng cannot be loaded, and the
 * installed-dictionary test skips when the default CMU path is absent.
 */
#include "builder/pronunciations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lexical/errors.h"
#include "tests/error_text.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

class Pronunciations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file is not written until WriteCmu, so Error() called first finds it missing.
    options_.CmuDict = tmp_.File("cmudict.out");
    // With espeak off, only the CMU file decides, so a word it lacks keeps an empty Pron.
    options_.UseEspeak = false;
  }
  void WriteCmu(const std::string& text) { std::ofstream(options_.CmuDict, std::ios::binary) << text; }
  // Adds one synset per listed part of speech and appends its index to the headword's Senses in
  // list order. That order matters: on equal counts the first sense's part of speech wins.
  void Senses(const std::u16string& word, std::initializer_list<TWordType> poses) {
    for (TWordType pos : poses) {
      TBuildSynset s;
      s.Pos = pos;
      s.Words.push_back({word, 0});
      lex_.Synsets.push_back(s);
      // After push_back, size() - 1 is the index of the synset just added.
      lex_.Headword(word).Senses.push_back(static_cast<int>(lex_.Synsets.size()) - 1);
    }
  }
  std::string Error() {
    // The empty braces pass a default progress.
    return testing::ErrorOf([this] { AddPronunciations(lex_, options_, {}); });
  }

  testing::TempDir tmp_;
  TBuildOptions options_;
  TLexicon lex_;
};

TEST_F(Pronunciations, WordsPhrasesAndPartsOfSpeech) {
  WriteCmu("MNCL\n"
           "(\"cup\" nil (((k ah p) 1)))\n"
           "(\"dog\" nil (((d ao g) 1)))\n"
           "(\"either\" nil (((iy) 1) ((dh er) 0)))\n"
           "(\"either\" nil (((ay) 1) ((dh er) 0)))\n"
           "(\"hot\" nil (((hh aa t) 1)))\n"
           "(\"lead\" n (((l eh d) 1)))\n"
           "(\"lead\" v (((l iy d) 1)))\n"
           "(\"lead\" v_p (((l eh d) 1)))\n"
           "(\"record\" n (((r eh) 1) ((k er d) 0)))\n"
           "(\"record\" v (((r ax) 0) ((k ao r d) 1)))\n"
           "(\"sleep\" nil (((s l iy p) 1)))\n"
           "(\"tea\" nil (((t iy) 1)))\n"
           "(\"well\" nil (((w eh l) 1)))\n"
           "(\"known\" nil (((n ow n) 1)))\n");
  Senses(u"Sleep", {TWordType::Noun});  // CMU is looked up in lower case
  // Noun has two senses here against one each for Verb and Adj, so Noun holds the record's
  // pronunciation.
  Senses(u"record", {TWordType::Verb, TWordType::Noun, TWordType::Noun, TWordType::Adj});
  Senses(u"lead", {TWordType::Verb, TWordType::Noun});
  Senses(u"either", {TWordType::Adv});
  Senses(u"hot dog", {TWordType::Noun});
  Senses(u"well-known", {TWordType::Adj});
  Senses(u"cup of tea", {TWordType::Noun});
  Senses(u"hot dog cup tea", {TWordType::Noun});  // more than three words
  Senses(u"xyzzy", {TWordType::Noun});            // unknown without espeak
  Senses(u"dog's", {TWordType::Noun});            // not letters only

  // Seven headwords get one: Sleep, record, lead, either, hot dog, well-known and cup of tea. The
  // four-word phrase, xyzzy and dog's get none.
  EXPECT_EQ(AddPronunciations(lex_, options_, {}), 7);
  auto pron = [&](const char16_t* w) { return lex_.Headwords.at(w).Pron; };
  EXPECT_EQ(pron(u"Sleep"), u"sl2p");
  // The part of speech with the most senses holds the record's pronunciation; another
  // that CMU says differently gets an override; one CMU has nothing for follows the first.
  const TBuildHeadword& record = lex_.Headwords.at(u"record");
  EXPECT_EQ(record.Pron, u"'reku5d");
  ASSERT_EQ(record.Overrides.size(), 1u);
  EXPECT_EQ(record.Overrides[0].Pos, TWordType::Verb);
  EXPECT_EQ(record.Overrides[0].Pron, u"ru'kPd");
  // Equal counts: the part of speech of the first sense wins; the past tense "v_p" is unused.
  const TBuildHeadword& lead = lex_.Headwords.at(u"lead");
  EXPECT_EQ(lead.Pron, u"l2d");
  ASSERT_EQ(lead.Overrides.size(), 1u);
  EXPECT_EQ(lead.Overrides[0].Pos, TWordType::Noun);
  EXPECT_EQ(lead.Overrides[0].Pron, u"led");
  // Both untagged entries for "either" end up in one Pron, joined by ':' in file order.
  EXPECT_EQ(pron(u"either"), u"'2Du5:'IDu5");
  EXPECT_EQ(pron(u"hot dog"), u"h\u00F3t dog");
  // The hyphen of the headword is kept between the two words' forms.
  EXPECT_EQ(pron(u"well-known"), u"wel-nOn");
  EXPECT_EQ(pron(u"cup of tea"), u"k\u00FAp uv t2");  // "of" weak inside a phrase
  EXPECT_TRUE(pron(u"hot dog cup tea").empty());
  EXPECT_TRUE(pron(u"xyzzy").empty());
  EXPECT_TRUE(pron(u"dog's").empty());
}

TEST_F(Pronunciations, PronunciationOverTheRecordLimitIsDroppedAndCounted) {
  std::string syllables, word;
  // 130 syllables of "b ax" give a pronunciation past the 255-byte limit; the headword is 260
  // letters of "ba".
  for (int i = 0; i < 130; ++i) {
    syllables += "((b ax) 0) ";
    word += "ba";
  }
  WriteCmu("(\"" + word + "\" nil (" + syllables + "))\n(\"dog\" nil (((d ao g) 1)))\n");
  Senses(U16(word), {TWordType::Noun});
  Senses(u"dog", {TWordType::Noun});
  // Only "dog" counts, because the over-long one is dropped rather than cut short.
  EXPECT_EQ(AddPronunciations(lex_, options_, {}), 1);
  EXPECT_TRUE(lex_.Headwords.at(U16(word)).Pron.empty());
  EXPECT_EQ(lex_.Limits.Cases.at("pronunciation over 255 bytes (dropped)"), 1);
}

TEST_F(Pronunciations, SourceErrorsNameFileAndLine) {
  // Nothing has been written yet, so the read fails with the system's reason.
  EXPECT_EQ(Error(), options_.CmuDict + ": cannot read (No such file or directory)");
  // The third line lacks its closing parenthesis; lines count from 1 and include the MNCL header.
  WriteCmu("MNCL\n(\"dog\" nil (((d ao g) 1)))\n(\"cat\" nil (((k ae t) 1))\n");
  EXPECT_EQ(Error(), options_.CmuDict + ":3: malformed entry: expected \")\" at the end");
  // A header with no entry lines is an error of its own.
  WriteCmu("MNCL\n");
  EXPECT_EQ(Error(), options_.CmuDict + ": no entries");
}

TEST_F(Pronunciations, EspeakFillsGapsAndBritishForms) {
  WriteCmu("(\"tune\" nil (((t uw n) 1)))\n(\"father\" nil (((f aa) 1) ((dh er) 0)))\n");
  options_.UseEspeak = true;
  Senses(u"tune", {TWordType::Noun});
  Senses(u"father", {TWordType::Noun});
  Senses(u"cat", {TWordType::Noun});
  // When espeak-ng is missing or cannot start, the stage throws and the test is skipped.
  try {
    AddPronunciations(lex_, options_, {});
  } catch (const ELxError& e) {
    GTEST_SKIP() << e.what();
  }
  EXPECT_EQ(lex_.Headwords.at(u"tune").Pron, u"t1n");        // US "toon", British "tyoon"
  EXPECT_EQ(lex_.Headwords.at(u"father").Pron, u"'f3Du5");  // CMU's merged vowel told apart
  EXPECT_EQ(lex_.Headwords.at(u"cat").Pron, u"kat");         // not in this CMU: espeak's
}

TEST(PronunciationsInstalled, FamousWordsFromCmu) {
  TBuildOptions options;
  // Default options point at the system's CMU file; without it there is nothing to check.
  if (!std::filesystem::exists(options.CmuDict)) GTEST_SKIP() << "festlex-cmu is not installed";
  options.UseEspeak = false;
  TLexicon lex;
  for (const char16_t* w : {u"sleep", u"car", u"fire", u"nation"}) {
    // A default synset is enough, since only the headword's sense index is used.
    lex.Synsets.push_back({});
    lex.Headword(w).Senses.push_back(static_cast<int>(lex.Synsets.size()) - 1);
  }
  AddPronunciations(lex, options, {});
  EXPECT_EQ(lex.Headwords.at(u"sleep").Pron, u"sl2p");
  EXPECT_EQ(lex.Headwords.at(u"car").Pron, u"k35");
  EXPECT_EQ(lex.Headwords.at(u"fire").Pron, u"fK");
  EXPECT_EQ(lex.Headwords.at(u"nation").Pron, u"'nASun");
}

}  // namespace
}  // namespace lexivo
