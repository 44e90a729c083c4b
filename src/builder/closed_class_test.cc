/*
 * Tests AddClosedClassWords against a closed_class.txt written into a temporary data directory.
 * The fixture seeds the lexicon with one empty synset at index 0 and gives "hello" that sense, so
 * the synsets the stage adds start at index 1 and its sense for "hello" must follow the existing
 * one. The tests check the parsed fields, the error text for each malformed line with the lexicon
 * left unchanged, a missing file, and the list shipped in data/.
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

class ClosedClass : public ::testing::Test {
 protected:
  // Each test starts from this lexicon: one synset, and "hello" holding sense 0.
  void SetUp() override {
    options_.DataDir = tmp_.File("data");
    std::filesystem::create_directory(options_.DataDir);
    // A headword WordNet already has: the closed-class senses come after its own.
    lex_.Synsets.push_back({});
    lex_.Headword(u"hello").Senses.push_back(0);
  }
  void Write(const std::string& text) {
    // The file is written in binary mode so that a "\r\n" in the text reaches the parser
    // unchanged.
    std::ofstream(options_.DataDir + "/closed_class.txt", std::ios::binary) << text;
  }
  std::string Error() {
    // Returns the text of the error the stage throws, which the tests compare with "path:line:
    // message".
    return testing::ErrorOf([this] { AddClosedClassWords(lex_, options_); });
  }

  testing::TempDir tmp_;
  TBuildOptions options_;
  TLexicon lex_;
};

TEST_F(ClosedClass, EachLineIsOneSenseOfItsWords) {
  Write("# closed-class words\n"
        "\n"
        "Determiner|the|marks a known noun|the sun rose\n"
        "Conjunction|while;whilst^B|during the time that|read while you wait|wait whilst I read\r\n"
        "Interjection| hello |a greeting\n");
  // Three synsets come from the three lines that are neither comment nor blank, and together with
  // the seeded one they make four.
  EXPECT_EQ(AddClosedClassWords(lex_, options_), 3);
  ASSERT_EQ(lex_.Synsets.size(), 4u);

  const TBuildSynset& the = lex_.Synsets[1];
  EXPECT_EQ(the.Pos, TWordType::Other);
  EXPECT_EQ(the.CustomLabel, u"Determiner");
  // "the" has no caret, so its usage is 0.
  EXPECT_EQ(the.Words, (std::vector<TTaggedWord>{{u"the", 0}}));
  EXPECT_EQ(the.Definition, u"marks a known noun");
  EXPECT_EQ(the.Examples, (std::vector<std::u16string>{u"the sun rose"}));
  EXPECT_EQ(the.SourceId, "closed_class.txt:3");

  const TBuildSynset& whilst = lex_.Synsets[2];
  EXPECT_EQ(whilst.Pos, TWordType::Conjunction);
  EXPECT_TRUE(whilst.CustomLabel.empty());
  EXPECT_EQ(whilst.Words, (std::vector<TTaggedWord>{{u"while", 0}, {u"whilst", UsageBit(TWordUsage::EngUK)}}));
  // This line ends in "\r\n", yet its last example is expected without the '\r'.
  EXPECT_EQ(whilst.Examples, (std::vector<std::u16string>{u"read while you wait", u"wait whilst I read"}));

  EXPECT_EQ(lex_.Synsets[3].Pos, TWordType::Interjection);
  EXPECT_EQ(lex_.Headwords.at(u"the").Senses, (std::vector<int>{1}));
  EXPECT_EQ(lex_.Headwords.at(u"whilst").Senses, (std::vector<int>{2}));
  // " hello " is trimmed to the seeded headword, so its senses are the existing 0 followed by the
  // new 3.
  EXPECT_EQ(lex_.Headwords.at(u"hello").Senses, (std::vector<int>{0, 3}));
}

TEST_F(ClosedClass, MalformedLineNamesFileAndLineAndAddsNothing) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"Pronoun|she", "expected POS|words|definition[|example...]"},
      {"Adverb|so|very", "unknown part of speech \"Adverb\""},
      {"Pronoun|she;;her|a female", "empty word"},
      {"Pronoun|she^Q|a female", "bad usage letters after \"^\": she^Q"},
      {"Pronoun|she^|a female", "bad usage letters after \"^\": she^"},
      {"Pronoun|she:her|a female", "a word may not contain \":\" or \";\": she:her"},
      {"Pronoun|she| ", "empty definition"},
      {"Pronoun|she|{Noun}a female", "a definition may not start with \"{\""},
      {"Pronoun|she|a female||", "empty example"},
      {"Pronoun|sh\xff|a female", "invalid UTF-8"},
  };
  for (const Case& c : cases) {
    // The bad line comes third, after a valid line and a comment. The expected "he" must not be
    // added, which shows that a single bad line leaves the whole file unapplied.
    Write("Pronoun|he|a male\n# comment\n" + c.line + "\n");
    EXPECT_EQ(Error(), options_.DataDir + "/closed_class.txt:3: " + c.message) << c.line;
    // Only the seeded synset remains. lex_ carries over between iterations, so each case also
    // checks that earlier cases added nothing.
    EXPECT_EQ(lex_.Synsets.size(), 1u) << c.line;
    EXPECT_FALSE(lex_.Headwords.count(u"he")) << c.line;
  }
}

TEST_F(ClosedClass, MissingListIsAnError) {
  // The message ends with the system's text for the failed read in parentheses.
  EXPECT_EQ(Error(), options_.DataDir + "/closed_class.txt: cannot read (No such file or directory)");
}

TEST_F(ClosedClass, ShippedListParsesAndHoldsTheCommonWords) {
  // The directory is resolved from this source file's location, so the shipped list is found
  // wherever the tests are run from.
  options_.DataDir = (std::filesystem::path(__FILE__).parent_path() / "../../data").string();
  EXPECT_GE(AddClosedClassWords(lex_, options_), 150);
  for (const char16_t* w : {u"the", u"a", u"of", u"to", u"because", u"although", u"she", u"they", u"whom",
                            u"those", u"hello", u"goodbye", u"ouch", u"they're"})
    EXPECT_TRUE(lex_.Headwords.count(w)) << U8(w);
  for (const TBuildSynset& s : lex_.Synsets) {
    // This skips the seeded synset, which has no SourceId. Every added synset must have a label
    // exactly when its part of speech is Other.
    if (s.SourceId.empty()) continue;
    EXPECT_TRUE(s.Pos == TWordType::Other ? !s.CustomLabel.empty() : s.CustomLabel.empty()) << s.SourceId;
  }
}

}  // namespace
}  // namespace lexivo
