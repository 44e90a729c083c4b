#include "builder/pronunciations.h"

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

std::u16string CmuCode(const std::string& line) {
  TCmuEntry e;
  EXPECT_TRUE(ParseCmuLine(line, e, "cmu", 1)) << line;
  return e.Code;
}

TEST(CmuCodes, ArpabetToStoredCode) {
  struct Case {
    const char* line;
    const char16_t* code;
  };
  const Case cases[] = {
      {"(\"sleep\" nil (((s l iy p) 1)))", u"sl2p"},
      {"(\"cute\" nil (((k y uw t) 1)))", u"ky4t"},  // "1" only where North America drops the y
      {"(\"car\" nil (((k aa r) 1)))", u"k35"},
      {"(\"cart\" nil (((k aa r t) 1)))", u"k35t"},
      {"(\"hot\" nil (((hh aa t) 1)))", u"h\u00F3t"},
      {"(\"law\" nil (((l ao) 1)))", u"lo"},
      {"(\"more\" nil (((m ao r) 1)))", u"mP"},
      {"(\"here\" nil (((hh ih r) 1)))", u"hU"},
      {"(\"there\" nil (((dh eh r) 1)))", u"DF"},
      {"(\"tour\" nil (((t uh r) 1)))", u"tJ"},
      {"(\"fire\" nil (((f ay) 1) ((er) 0)))", u"fK"},
      {"(\"power\" nil (((p aw) 1) ((er) 0)))", u"pH"},
      {"(\"bird\" nil (((b er d) 1)))", u"bRd"},
      {"(\"butter\" nil (((b ah) 1) ((t er) 0)))", u"'b\u00FAtu5"},
      {"(\"hello\" nil (((hh ax) 0) ((l ow) 1)))", u"hu'lO"},
      {"(\"aardvark\" nil (((aa r d) 1) ((v aa r k) 1)))", u"'35d`v35k"},
      {"(\"the\" nil (((dh ax) 0)))", u"Du"},
      {"(\"use\" n (((y uw s) 0)))", u"y4s"},
      {"(\"nation\" nil (((n ey) 1) ((sh ax n) 0)))", u"'nASun"},
      {"(\"measure\" nil (((m eh) 1) ((zh er) 0)))", u"'meZu5"},
      {"(\"church\" nil (((ch er ch) 1)))", u"CRC"},
      {"(\"judge\" nil (((jh ah jh) 1)))", u"j\u00FAj"},
      {"(\"thing\" nil (((th ih ng) 1)))", u"TiN"},
      {"(\"boy\" nil (((b oy) 1)))", u"bY"},
      {"(\"now\" nil (((n aw) 1)))", u"nW"},
      {"(\"put\" nil (((p uh t) 1)))", u"p\u00FBt"},
      {"(\"food\" nil (((f uw d) 1)))", u"f4d"},
      {"(\"day\" nil (((d ey) 1)))", u"dA"},
      {"(\"eye\" nil (((ay) 1)))", u"I"},
      {"(\"own\" nil (((ow n) 1)))", u"On"},
      {"  (\"fat\" nil (((f ae t) 1)))  ", u"fat"},
  };
  for (const Case& c : cases) EXPECT_EQ(CmuCode(c.line), c.code) << c.line;
}

TEST(CmuCodes, HeaderBlankAndCommentLinesHoldNoEntry) {
  TCmuEntry e;
  for (const char* line : {"", "   ", "MNCL", "; a comment"}) EXPECT_FALSE(ParseCmuLine(line, e, "cmu", 1)) << line;
  ASSERT_TRUE(ParseCmuLine("(\"record\" v (((r ax) 0) ((k ao r d) 1)))", e, "cmu", 1));
  EXPECT_EQ(e.Word, "record");
  EXPECT_EQ(e.Pos, "v");
  EXPECT_EQ(e.Code, u"ru'kPd");
}

TEST(CmuCodes, MalformedEntryNamesFileAndLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"\"sleep\" nil (((s l iy p) 1)))", "malformed entry: expected \"(\""},
      {"(sleep nil (((s l iy p) 1)))", "malformed entry: expected a quoted word"},
      {"(\"sleep nil (((s l iy p) 1)))", "malformed entry: expected a quoted word"},
      {"(\"\" nil (((s l iy p) 1)))", "malformed entry: empty word"},
      {"(\"sleep\" nil (((s l qq p) 1)))", "unknown phone \"qq\""},
      {"(\"sleep\" nil (((s l iy p) x)))", "malformed entry: bad stress \"x\""},
      {"(\"sleep\" nil (((s l iy p) 1))", "malformed entry: expected \")\" at the end"},
      {"(\"sleep\" nil (((s l iy p) 1))) extra", "malformed entry: expected the end of the line"},
      {"(\"sleep\" nil ((() 1)))", "malformed entry: empty syllable"},
      {"(\"sleep\" nil ())", "malformed entry: no syllables"},
      {"(\"sleep\" nil (((s l iy p) )))", "malformed entry: expected a stress digit"},
  };
  for (const Case& c : cases) {
    TCmuEntry e;
    try {
      ParseCmuLine(c.line, e, "cmudict.out", 42);
      ADD_FAILURE() << c.line;
    } catch (const ELxError& err) {
      EXPECT_EQ(std::string(err.what()), std::string("cmudict.out:42: ") + c.message) << c.line;
    }
  }
}

TEST(EspeakCodes, MnemonicsToStoredCode) {
  struct Case {
    const char* phonemes;
    const char16_t* code;
  };
  const Case cases[] = {
      {"s_l_'i:_p", u"sl2p"},
      {"k_'A@_t", u"k35t"},
      {"h_'0_t", u"h\u00F3t"},
      {"f_'A:_D_3", u"'f3Du5"},          // stress at the start of the syllable, not at the vowel
      {"p_'aa_T", u"p\u00E3T"},           // the vowel of path: "a" in America, "aa" in Britain
      {"f_'aI3", u"fK"},
      {"p_'aU_3", u"pH"},
      {"h_@_l_'oU", u"hu'lO"},
      {"b_'a_?_n-", u"'batun"},           // glottal t and syllabic n
      {"b_'0_t_@L", u"'b\u00F3tul"},
      {"'A@_d_v_A@_k", u"'35dv35k"},
      {"I_k_s_t_r_'i:_m", u"ik'str2m"},   // the longest cluster that can open a syllable
      {"a#_b_'a", u"u'ba"},
      {"'O@_g_a#_n_,aI_z", u"'Pgu`nIz"},
      {"z_'i@_r_oU", u"'zUrO"},
      {"D_@2", u"Du"},
      {"s_l_'i:_Q", u""},                  // unknown mnemonic: no code rather than a wrong one
  };
  for (const Case& c : cases) EXPECT_EQ(EspeakToCode(c.phonemes), c.code) << c.phonemes;
}

TEST(VarietyMerge, BritishFormOnlyWhereTheCodeCannotSayIt) {
  struct Case {
    const char16_t *na, *us, *gb;
    TVarietyPron want;
  };
  const Case cases[] = {
      // espeak tells the vowels CMU merges apart: father, path, law.
      {u"'f\u00F3Du5", u"'f3Du5", u"'f3Du5", {u"'f3Du5", u""}},
      {u"paT", u"p\u00E3T", u"p\u00E3T", {u"p\u00E3T", u""}},
      {u"l\u00F3", u"lo", u"lo", {u"lo", u""}},
      // Only the "y" of new differs: "1" says it for both.
      {u"n4", u"n4", u"ny4", {u"n1", u""}},
      {u"'st4dunt", u"'st4dunt", u"'sty4dunt", {u"'st1dunt", u""}},
      // A real difference: the British form follows "|".
      {u"tu'mA`tO", u"tu'mAtO", u"tu'm3tO", {u"tu'mA`tO", u"tu'm3tO"}},
      {u"'reku5d", u"'reku5d", u"'rekPd", {u"'reku5d", u"'rekPd"}},
      // The British form equals the North American code: nothing to add.
      {u"'leZu5", u"'l2Zu5", u"'leZu5", {u"'leZu5", u""}},
      // espeak read another word than CMU's (the verb record): leave CMU's code alone.
      {u"ru'kPd", u"'reku5d", u"'rekPd", {u"ru'kPd", u""}},
      {u"dOz", u"d\u00FAz", u"d\u00FAz", {u"dOz", u""}},
      // CMU marks every stressed syllable alike; espeak says which is the main one
      // (naive, serendipity), unless its vowels do not line up with CMU's.
      {u"'nI`2v", u"nI'2v", u"nI'2v", {u"`nI'2v", u""}},
      {u"'seru`ndipit2", u"`seru'ndipit2", u"`seru'ndipit2", {u"`seru'ndipit2", u""}},
      {u"'y4`e`sA", u"y4`es'A", u"y4`es'A", {u"`y4`e'sA", u""}},
      {u"'nI`2v", u"n'I2v", u"n'I2v", {u"'nI`2v", u""}},
      {u"'nI`2v", u"n'2v", u"n'2v", {u"'nI`2v", u""}},
      // Without espeak the code stays as it is.
      {u"k35", u"", u"", {u"k35", u""}},
  };
  for (const Case& c : cases) {
    const TVarietyPron got = MergeVarieties(c.na, c.us, c.gb);
    EXPECT_EQ(got.NAmer, c.want.NAmer) << U8(c.na);
    EXPECT_EQ(got.Brit, c.want.Brit) << U8(c.na);
  }
}

class Pronunciations : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.CmuDict = tmp_.File("cmudict.out");
    options_.UseEspeak = false;
  }
  void WriteCmu(const std::string& text) { std::ofstream(options_.CmuDict, std::ios::binary) << text; }
  void Senses(const std::u16string& word, std::initializer_list<TWordType> poses) {
    for (TWordType pos : poses) {
      TBuildSynset s;
      s.Pos = pos;
      s.Words.push_back({word, 0});
      lex_.Synsets.push_back(s);
      lex_.Headword(word).Senses.push_back(static_cast<int>(lex_.Synsets.size()) - 1);
    }
  }
  std::string Error() {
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
  Senses(u"record", {TWordType::Verb, TWordType::Noun, TWordType::Noun, TWordType::Adj});
  Senses(u"lead", {TWordType::Verb, TWordType::Noun});
  Senses(u"either", {TWordType::Adv});
  Senses(u"hot dog", {TWordType::Noun});
  Senses(u"well-known", {TWordType::Adj});
  Senses(u"cup of tea", {TWordType::Noun});
  Senses(u"hot dog cup tea", {TWordType::Noun});  // more than three words
  Senses(u"xyzzy", {TWordType::Noun});            // unknown without espeak
  Senses(u"dog's", {TWordType::Noun});            // not letters only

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
  EXPECT_EQ(pron(u"either"), u"'2Du5:'IDu5");
  EXPECT_EQ(pron(u"hot dog"), u"h\u00F3t dog");
  EXPECT_EQ(pron(u"well-known"), u"wel-nOn");
  EXPECT_EQ(pron(u"cup of tea"), u"k\u00FAp uv t2");  // "of" weak inside a phrase
  EXPECT_TRUE(pron(u"hot dog cup tea").empty());
  EXPECT_TRUE(pron(u"xyzzy").empty());
  EXPECT_TRUE(pron(u"dog's").empty());
}

TEST_F(Pronunciations, PronunciationOverTheRecordLimitIsDroppedAndCounted) {
  std::string syllables, word;
  for (int i = 0; i < 130; ++i) {
    syllables += "((b ax) 0) ";
    word += "ba";
  }
  WriteCmu("(\"" + word + "\" nil (" + syllables + "))\n(\"dog\" nil (((d ao g) 1)))\n");
  Senses(U16(word), {TWordType::Noun});
  Senses(u"dog", {TWordType::Noun});
  EXPECT_EQ(AddPronunciations(lex_, options_, {}), 1);
  EXPECT_TRUE(lex_.Headwords.at(U16(word)).Pron.empty());
  EXPECT_EQ(lex_.Limits.Cases.at("pronunciation over 255 bytes (dropped)"), 1);
}

TEST_F(Pronunciations, SourceErrorsNameFileAndLine) {
  EXPECT_EQ(Error(), options_.CmuDict + ": cannot read (No such file or directory)");
  WriteCmu("MNCL\n(\"dog\" nil (((d ao g) 1)))\n(\"cat\" nil (((k ae t) 1))\n");
  EXPECT_EQ(Error(), options_.CmuDict + ":3: malformed entry: expected \")\" at the end");
  WriteCmu("MNCL\n");
  EXPECT_EQ(Error(), options_.CmuDict + ": no entries");
}

TEST_F(Pronunciations, EspeakFillsGapsAndBritishForms) {
  WriteCmu("(\"tune\" nil (((t uw n) 1)))\n(\"father\" nil (((f aa) 1) ((dh er) 0)))\n");
  options_.UseEspeak = true;
  Senses(u"tune", {TWordType::Noun});
  Senses(u"father", {TWordType::Noun});
  Senses(u"cat", {TWordType::Noun});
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
  if (!std::filesystem::exists(options.CmuDict)) GTEST_SKIP() << "festlex-cmu is not installed";
  options.UseEspeak = false;
  TLexicon lex;
  for (const char16_t* w : {u"sleep", u"car", u"fire", u"nation"}) {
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
