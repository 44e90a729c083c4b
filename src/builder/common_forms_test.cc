#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "builder/build_stages.h"
#include "suggest/sound_key.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

class CommonFormsTest : public ::testing::Test {
 protected:
  void Write(const std::map<std::string, std::string>& scowl) {
    std::map<std::string, std::string> files = {
        {"wn/data.noun", "00001100 05 n 01 woman 0 000 | an adult female\n"},
        {"wn/data.verb", "00002000 29 v 01 write 0 000 00 | put into words\n"},
        {"wn/data.adj", ""},
        {"wn/data.adv", ""},
        {"wn/index.noun", ""},
        {"wn/index.verb", ""},
        {"wn/index.adj", ""},
        {"wn/index.adv", ""},
        {"wn/noun.exc", "women woman\n"},
        {"wn/verb.exc", "wrote write\nwritten write\n"},
        {"wn/adj.exc", ""},
        {"wn/adv.exc", ""},
    };
    for (const auto& [name, text] : scowl) files["scowl/" + name] = text;
    std::filesystem::create_directories(dir_.File("wn"));
    std::filesystem::create_directories(dir_.File("scowl"));
    for (const auto& [name, text] : files) std::ofstream(dir_.File(name), std::ios::binary) << text;
    options_.WordNetDir = dir_.File("wn");
    options_.ScowlDir = dir_.File("scowl");
    ReadWordNet(lex_, options_, {});
    BuildMorpherLists(lex_, options_);
  }
  bool Filed(const std::u16string& form) const {
    auto it = lex_.SoundGroups.find(SoundKeyOfSpelling(form));
    return it != lex_.SoundGroups.end() && std::count(it->second.begin(), it->second.end(), form) == 1;
  }
  testing::TempDir dir_;
  TBuildOptions options_;
  TLexicon lex_;
};

// Forms of headwords, regular (writing) or irregular (women, wrote), get the level of
// the smallest list holding them and a place under their spelling's sound key; words
// that are headwords themselves, no form of one (would), capitalised or of the larger
// lists are left to the other stages.
TEST_F(CommonFormsTest, FilesTheFormsOfHeadwordsFromTheSmallestLists) {
  Write({{"english-words.10", "write\nwriting\nwomen\nwould\nWriting\n"},
         {"english-words.20", "writing\nwritten\n"},
         {"american-words.10", "wrote\n"},
         {"english-words.35", "writes\n"}});
  EXPECT_EQ(AddCommonForms(lex_, options_), 4);
  const std::map<std::u16string, int> want = {{u"women", 1}, {u"writing", 1}, {u"written", 2}, {u"wrote", 1}};
  EXPECT_EQ(lex_.FormLevels, want);
  for (const auto& [form, level] : want) EXPECT_TRUE(Filed(form)) << U8(form);
  EXPECT_FALSE(Filed(u"would"));
  EXPECT_FALSE(Filed(u"write")) << "headwords are filed by their own stage";
}

TEST_F(CommonFormsTest, MissingListsGiveNoForms) {
  Write({});
  EXPECT_EQ(AddCommonForms(lex_, options_), 0);
  EXPECT_TRUE(lex_.FormLevels.empty());
  EXPECT_TRUE(lex_.SoundGroups.empty());
}

}  // namespace
}  // namespace lexivo
