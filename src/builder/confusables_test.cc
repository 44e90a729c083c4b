/*
 * Tests AddConfusables using a temporary data directory that holds confusables.txt and a lexicon
 * with eight headwords. The cases cover how groups are merged and counted, the 255-byte cap, error
 * messages that name the file and line, and the list that ships with the project. Each test
 * rewrites the file through Write before it calls AddConfusables.
 */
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

class Confusables : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.DataDir = tmp_.File("data");
    std::filesystem::create_directory(options_.DataDir);
    // "lost" and the generated words of the cap test are not listed here, so they count as
    // headwords only where a test adds them.
    for (const char16_t* w : {u"affect", u"effect", u"their", u"there", u"they're", u"lose", u"loose", u"three"})
      lex_.Headword(w);
  }
  void Write(const std::string& text) {
    std::ofstream(options_.DataDir + "/confusables.txt", std::ios::binary) << text;
  }
  std::string Error() {
    return testing::ErrorOf([this] { AddConfusables(lex_, options_); });
  }
  std::vector<std::u16string> Confused(const char16_t* w) { return lex_.Headwords.at(w).Confused; }

  testing::TempDir tmp_;
  TBuildOptions options_;
  TLexicon lex_;
};

TEST_F(Confusables, EachWordGetsTheOthersOfItsGroups) {
  Write("# confused words\n"
        "affect;effect\n"
        "\n"
        "their; there ;they're\r\n"
        "lose;loose;lost\n"   // "lost" is no headword: nothing to show
        "there;three\n"
        "effect;affect\n");   // listed twice: once is enough
  // 8 headwords gain their first confused word: affect, effect, their, there, they're, lose, loose
  // and three. The repeated "effect;affect" group adds nothing.
  EXPECT_EQ(AddConfusables(lex_, options_), 8);
  using V = std::vector<std::u16string>;
  EXPECT_EQ(Confused(u"affect"), V{u"effect"});
  EXPECT_EQ(Confused(u"effect"), V{u"affect"});
  // The order follows the pushes: "their" and "they're" come from the third group, and "three"
  // comes from the fifth.
  EXPECT_EQ(Confused(u"there"), (V{u"their", u"they're", u"three"}));
  EXPECT_EQ(Confused(u"they're"), (V{u"their", u"there"}));
  EXPECT_EQ(Confused(u"lose"), V{u"loose"});
  EXPECT_EQ(Confused(u"three"), V{u"there"});
}

TEST_F(Confusables, ListsStayWithinTheRecordLimit) {
  std::string group = "affect";
  for (int i = 0; i < 30; ++i) {
    // Each generated word is "confusable" plus two letters, 12 bytes. At 12 + 2 = 14 bytes each,
    // 255 / 14 = 18 fit (252 bytes).
    std::u16string w = u"confusable" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                       std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
    lex_.Headword(w);
    group += ";" + U8(w);
  }
  Write(group + "\n");
  AddConfusables(lex_, options_);
  size_t bytes = 0;
  for (const std::u16string& w : Confused(u"affect")) bytes += U8(w).size() + 2;
  EXPECT_LE(bytes, 255u);
  EXPECT_EQ(Confused(u"affect").size(), 255u / 14);
  // All 31 words of the group are headwords, and each of them overflows the cap once before its
  // loop breaks.
  EXPECT_EQ(lex_.Limits.Cases.at("confused words over 255 bytes (capped)"), 31);  // every word of the group
}

TEST_F(Confusables, MalformedLineNamesFileAndLine) {
  Write("affect;effect\nalone\n");
  EXPECT_EQ(Error(), options_.DataDir + "/confusables.txt:2: a group needs at least two words");
  // The error comes from parsing, before any group is applied, so "affect" stays without confused
  // words.
  Write("affect;effect\n\nlose;;loose\n");
  EXPECT_EQ(Error(), options_.DataDir + "/confusables.txt:3: empty word");
  EXPECT_TRUE(Confused(u"affect").empty());
}

TEST_F(Confusables, ShippedListParses) {
  // Points at the repository's data directory relative to this source file.
  options_.DataDir = (std::filesystem::path(__FILE__).parent_path() / "../../data").string();
  EXPECT_GT(AddConfusables(lex_, options_), 0);
  EXPECT_EQ(Confused(u"affect"), std::vector<std::u16string>{u"effect"});
}

}  // namespace
}  // namespace lexivo
