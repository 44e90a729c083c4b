#include <gtest/gtest.h>

#include "builder/build_stages.h"

namespace lexivo {
namespace {

class Homophones : public ::testing::Test {
 protected:
  // A headword with its own sense (or `share`'s sense) and a pronunciation.
  TBuildHeadword& Word(const std::u16string& w, const std::u16string& pron, const std::u16string& share = {}) {
    TBuildHeadword& h = lex_.Headword(w);
    if (share.empty()) {
      lex_.Synsets.push_back({});
      h.Senses.push_back(static_cast<int>(lex_.Synsets.size()) - 1);
    } else {
      h.Senses.push_back(lex_.Headwords.at(share).Senses.front());
    }
    h.Pron = pron;
    return h;
  }
  TLexicon lex_;
};

TEST_F(Homophones, GroupsOfEqualNorthAmericanCodes) {
  Word(u"pear", u"pF");
  Word(u"bear", u"bF");
  Word(u"Bear", u"bF");        // same spelling but for case: one member, in lower case
  Word(u"bare", u"bF|b7");     // the British form does not count
  Word(u"pair", u"pF");
  Word(u"pare", u"pF:pAr");    // every alternative counts
  Word(u"lead", u"l2d").Overrides.push_back({TWordType::Noun, u"led", 0});
  Word(u"led", u"led");
  Word(u"lede", u"l2d");
  Word(u"esthetic", u"es'Tetik");
  Word(u"aesthetic", u"es'Tetik", u"esthetic");  // spellings of one word, not homophones
  Word(u"hot dog", u"h\u00F3t d\u00F3g");        // phrases are left out
  Word(u"hotdog", u"h\u00F3t d\u00F3g");
  Word(u"a,b", u"pF");                             // would break the list
  Word(u"dog", u"");

  EXPECT_EQ(AddHomophones(lex_), 4);
  EXPECT_EQ(lex_.Morpher.Homonyms, ",,bare,bear,,lead,led,,lead,lede,,pair,pare,pear,,");
}

TEST_F(Homophones, NoGroupsGiveAnEmptyList) {
  Word(u"cat", u"kat");
  Word(u"Cat", u"kat");
  EXPECT_EQ(AddHomophones(lex_), 0);
  EXPECT_EQ(lex_.Morpher.Homonyms, "");
}

}  // namespace
}  // namespace lexivo
