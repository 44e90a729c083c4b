#include "builder/pron_codes.h"

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "tests/error_text.h"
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

}  // namespace
}  // namespace lexivo
