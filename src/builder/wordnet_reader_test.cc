/*
 * Runs ReadWordNet over a small WordNet written to a temporary directory, then checks words,
 * glosses, pointers, usage labels, senses and see-also lines, and drives SplitGloss and
 * WordNetWord directly. WordNetFiles holds the text of every file. WordNetFixture writes that text
 * to disk and points the build options at the directory. WordNetReaderTest reads it once in SetUp,
 * so each test inspects a fresh lexicon. Synsets are found by the offset that ends their SourceId,
 * and the error table edits one line of a copy of the files, then compares the start of the
 * message.
 */
#include "builder/wordnet_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "builder/build_stages.h"
#include "lexical/errors.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using enum TSynType;

// The 28 words of one big synset; a pointer from its 28th word cannot be stored.
std::string ManyWords() {
  // Each entry is a word followed by its lex id 0, as a data.* file writes them; %02d gives the
  // names w01 to w28, and "w28 0 " with its terminator fits the 16-byte buffer.
  std::string s;
  for (int i = 1; i <= 28; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%02d 0 ", i);
    s += word;
  }
  return s;
}

// A small WordNet in its own file format: a header line, then synsets whose offsets are
// only names. dog has a sausage sense that index.noun lists first.
std::map<std::string, std::string> WordNetFiles() {
  const std::string header = "  1 This is a fixture of the WordNet 3.0 file format.\n";
  // In data.* lines the word count and each pointer's source and target word numbers are
  // hexadecimal: synset 00001800 has 0x1c = 28 words, its pointer "1c01" leaves word 28, "0101"
  // joins word 1 to word 1, and "0000" stands for the whole synset.
  return {
      {"data.noun",
       header +
           "00001000 05 n 03 dog 0 domestic_dog 0 Canis_familiaris 0 004 @ 00001100 n 0000 + 00002000 v 0101 "
           ";r 00001300 n 0000 ~i 00001500 n 0000 | a member of the genus Canis; occurs in many breeds; "
           "\"the dog barked all night\"; \"dogs are loyal\"--Anon  \n"
           "00001100 05 n 01 canine 0 001 ~ 00001000 n 0000 | a canid\n"
           "00001200 06 n 02 lorry 0 truck 0 001 ;u 00001400 n 0100 | a motor vehicle; \"he drove the lorry\", "
           "\"a heavy truck\": \"loaded\";\n"
           "00001300 15 n 01 United_Kingdom 0 001 -r 00001000 n 0000 | a monarchy in northwestern Europe\n"
           "00001400 10 n 01 colloquialism 0 001 -u 00001200 n 0100 | a colloquial expression\n"
           "00001500 13 n 02 dog 0 frank 0 001 @i 00001000 n 0000 | a smooth-textured sausage\n"
           "00001600 10 n 01 Polish 0 000 | the Slavic language of Poland\n"
           "00001700 04 n 01 polish 0 000 | \"a shoe polish\"\n"
           "00001800 03 n 1c " +
           ManyWords() + "002 ! 00001100 n 1c01 ! 00001100 n 0101 | a synset of many words\n"},
      {"data.verb",
       header + "00002000 38 v 02 chase 0 chase_after 0 002 + 00001000 n 0101 $ 00002100 v 0000 01 + 02 00 | go after "
                "with the intent to catch; \"The policeman chased the mugger\"\n"
                "00002100 38 v 01 dog 0 001 $ 00002000 v 0000 02 + 01 00 + 02 01 | go after like a dog\n"},
      {"data.adj", header +
                       "00003000 00 a 01 handy 0 001 & 00003100 s 0000 | easy to reach\n"
                       "00003100 00 s 03 convenient 0 ready_to_hand(p) 0 galore(ip) 0 001 & 00003000 a 0000 | useful; "
                       "\"a convenient spot\"\n"},
      {"data.adv", header + "00004000 02 r 01 well 0 000 | in a good manner\n"},
      {"index.noun", header + "canine n 1 1 ~ 1 0 00001100  \n"
                              "canis_familiaris n 1 0 1 0 00001000  \n"
                              "colloquialism n 1 0 1 0 00001400  \n"
                              "dog n 2 3 @ ~i + 2 1 00001500 00001000  \n"
                              "domestic_dog n 1 0 1 0 00001000  \n"
                              "frank n 1 0 1 0 00001500  \n"
                              "lorry n 1 0 1 0 00001200  \n"
                              "polish n 2 0 2 0 00001600 00001700  \n"
                              "truck n 1 0 1 0 00001200  \n"
                              "united_kingdom n 1 0 1 0 00001300  \n"},
      {"index.verb",
       header + "chase v 1 0 1 0 00002000  \nchase_after v 1 0 1 0 00002000  \ndog v 1 0 1 0 00002100  \n"},
      {"index.adj", header +
                        "convenient a 1 0 1 0 00003100  \ngalore a 1 0 1 0 00003100  \nhandy a 1 0 1 0 00003000  \n"
                        "ready_to_hand a 1 0 1 0 00003100  \n"},
      {"index.adv", header + "well r 1 0 1 0 00004000  \n"},
  };
}

// Owns the temporary directory for as long as the fixture lives, and build options that name it.
class WordNetFixture {
 public:
  explicit WordNetFixture(const std::map<std::string, std::string>& files) {
    // Binary mode keeps each "\n" as written; the stream is a temporary, so it is flushed and
    // closed before the next file is opened.
    for (const auto& [name, text] : files) std::ofstream(dir_.File(name), std::ios::binary) << text;
    // pop_back drops the last character of File(""), leaving the directory's path without its
    // closing separator.
    options_.WordNetDir = dir_.File("");
    options_.WordNetDir.pop_back();
  }
  const TBuildOptions& Options() const { return options_; }
  std::string Path(const std::string& name) const { return dir_.File(name); }

 private:
  testing::TempDir dir_;
  TBuildOptions options_;
};

// The synset whose source names `offset`.
const TBuildSynset& SynsetAt(const TLexicon& lex, const std::string& offset, int* index = nullptr) {
  for (size_t i = 0; i < lex.Synsets.size(); ++i) {
    const std::string& id = lex.Synsets[i].SourceId;
    if (id.size() >= 8 && id.substr(id.size() - 8) == offset) {
      if (index) *index = static_cast<int>(i);
      return lex.Synsets[i];
    }
  }
  throw std::runtime_error("no synset " + offset);
}

// Never returns -1: SynsetAt throws first when the offset is absent, so the result can be compared
// with a link's Target.
int IndexOf(const TLexicon& lex, const std::string& offset) {
  int i = -1;
  SynsetAt(lex, offset, &i);
  return i;
}

// Only the text of each word, in synset order, so word lists compare without their tags.
std::vector<std::u16string> WordsOf(const TBuildSynset& s) {
  std::vector<std::u16string> w;
  for (const TTaggedWord& t : s.Words) w.push_back(t.Word);
  return w;
}

class WordNetReaderTest : public ::testing::Test {
 protected:
  // Progress must never go backwards or pass its total; last_done starts at -1 so a first report
  // of 0 passes.
  void SetUp() override {
    int64_t last_done = -1;
    count_ = ReadWordNet(lex_, fixture_.Options(), [&](std::string_view, int64_t done, int64_t total) {
      EXPECT_GE(done, last_done);
      EXPECT_LE(done, total);
      last_done = done;
      ++reports_;
    });
  }
  // The files are written when the test object is built, before SetUp reads them.
  WordNetFixture fixture_{WordNetFiles()};
  TLexicon lex_;
  int64_t count_ = 0;
  int reports_ = 0;
};

TEST_F(WordNetReaderTest, ReadsWordsCaseAndPartsOfSpeech) {
  // 14 is the number of synset lines in the fixture: 9 in data.noun, 2 in data.verb, 2 in data.adj
  // and 1 in data.adv.
  EXPECT_EQ(count_, 14);
  EXPECT_GT(reports_, 0);
  EXPECT_EQ(WordsOf(SynsetAt(lex_, "00001000")),
            (std::vector<std::u16string>{u"dog", u"domestic dog", u"Canis familiaris"}));
  // Satellites are adjectives; syntactic markers go.
  const TBuildSynset& sat = SynsetAt(lex_, "00003100");
  EXPECT_EQ(sat.Pos, TWordType::Adj);
  EXPECT_EQ(WordsOf(sat), (std::vector<std::u16string>{u"convenient", u"ready to hand", u"galore"}));
  EXPECT_EQ(SynsetAt(lex_, "00002100").Pos, TWordType::Verb);
  EXPECT_EQ(SynsetAt(lex_, "00004000").Pos, TWordType::Adv);
  // Runs in part-of-speech order, as the files come.
  for (size_t i = 1; i < lex_.Synsets.size(); ++i) EXPECT_LE(lex_.Synsets[i - 1].Pos, lex_.Synsets[i].Pos);
}

TEST_F(WordNetReaderTest, SplitsGlossesIntoDefinitionAndExamples) {
  const TBuildSynset& dog = SynsetAt(lex_, "00001000");
  // The note "occurs in many breeds" comes before any quotation, so it stays in the definition;
  // the attribution --Anon becomes " - Anon", and the two trailing blanks go.
  EXPECT_EQ(dog.Definition, u"a member of the genus Canis; occurs in many breeds");
  EXPECT_EQ(dog.Examples, (std::vector<std::u16string>{u"the dog barked all night", u"dogs are loyal - Anon"}));
  // Lorry's examples are split at ", " and ": " between quotes, and its trailing ";" leaves no
  // empty part.
  EXPECT_EQ(SynsetAt(lex_, "00001200").Examples,
            (std::vector<std::u16string>{u"he drove the lorry", u"a heavy truck", u"loaded"}));
  const TBuildSynset& polish = SynsetAt(lex_, "00001700");
  // A gloss that is only a quotation gives an empty definition.
  EXPECT_EQ(polish.Definition, u"");
  EXPECT_EQ(polish.Examples, (std::vector<std::u16string>{u"a shoe polish"}));
}

TEST_F(WordNetReaderTest, MapsPointersKeepingWordNumbers) {
  const std::vector<TBuildLink>& links = SynsetAt(lex_, "00001000").Links;
  // Links keep the order of the pointer list in data.noun: @, +, ;r, ~i.
  ASSERT_EQ(links.size(), 4u);
  struct Expected {
    TSynType kind;
    const char* target;
    uint8_t from, to;
  } expected[] = {
      {TypeOf, "00001100", 0, 0}, {Derived, "00002000", 1, 1}, {Topic, "00001300", 0, 0}, {Types, "00001500", 0, 0}};
  // The + pointer "0101" goes from word 1 to word 1 and keeps those numbers; the other three are
  // "0000" and keep 0 for the whole synset.
  for (size_t i = 0; i < links.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(links[i].Kind, expected[i].kind);
    // Target is a position in lex_.Synsets, not a file offset.
    EXPECT_EQ(links[i].Target, IndexOf(lex_, expected[i].target));
    EXPECT_EQ(links[i].From, expected[i].from);
    EXPECT_EQ(links[i].To, expected[i].to);
  }
  EXPECT_EQ(SynsetAt(lex_, "00001500").Links[0].Kind, TypeOf);                       // @i
  EXPECT_EQ(SynsetAt(lex_, "00001300").Links[0].Kind, OnTopic);                      // -r
  EXPECT_EQ(SynsetAt(lex_, "00002000").Links[1].Kind, Similar);                      // $
  // The target 00003100 is written with type "s" and still resolves to its synset.
  EXPECT_EQ(SynsetAt(lex_, "00003000").Links[0].Target, IndexOf(lex_, "00003100"));  // "s" target
}

TEST_F(WordNetReaderTest, LinkFromWordAbove27IsLeftOutAndCounted) {
  const TBuildSynset& big = SynsetAt(lex_, "00001800");
  // All 28 words are kept, even though a link from word 28 cannot be.
  EXPECT_EQ(big.Words.size(), 28u);
  // Of the two ! pointers, "1c01" starts at word 28 and is left out, and "0101" stays.
  ASSERT_EQ(big.Links.size(), 1u);
  EXPECT_EQ(big.Links[0].Kind, Antonym);
  EXPECT_EQ(big.Links[0].From, 1);
  EXPECT_EQ(lex_.Limits.Cases.at("link word number above 27 (link left out)"), 1);
}

TEST_F(WordNetReaderTest, RegionAndUsageDomainsLabelWords) {
  // A region pointer of the whole synset labels every word.
  for (const TTaggedWord& w : SynsetAt(lex_, "00001000").Words)
    EXPECT_EQ(w.Usage, UsageBit(TWordUsage::EngUK)) << U8(w.Word);
  // A lexical usage pointer labels its source word only.
  const TBuildSynset& lorry = SynsetAt(lex_, "00001200");
  // The ;u pointer "0100" starts at word 1, lorry, so truck is left without a label.
  EXPECT_EQ(lorry.Words[0].Usage, UsageBit(TWordUsage::Informal));
  EXPECT_EQ(lorry.Words[1].Usage, 0u);
  // The domain synsets themselves are not labelled.
  EXPECT_EQ(SynsetAt(lex_, "00001300").Words[0].Usage, 0u);
}

TEST_F(WordNetReaderTest, SensesFollowPartOfSpeechThenWordNetSenseOrder) {
  const TBuildHeadword& dog = lex_.Headwords.at(u"dog");
  // Noun senses come first, in the order index.noun gives (the sausage 00001500 before 00001000),
  // then the verb 00002100.
  EXPECT_EQ(dog.Senses,
            (std::vector<int>{IndexOf(lex_, "00001500"), IndexOf(lex_, "00001000"), IndexOf(lex_, "00002100")}));
  // Case is kept from the data files: two headwords under one index lemma.
  EXPECT_EQ(lex_.Headwords.at(u"Polish").Senses, (std::vector<int>{IndexOf(lex_, "00001600")}));
  EXPECT_EQ(lex_.Headwords.at(u"polish").Senses, (std::vector<int>{IndexOf(lex_, "00001700")}));
  // The headword is the data word with a blank for each "_" and without its "(p)" marker.
  EXPECT_EQ(lex_.Headwords.at(u"ready to hand").Senses, (std::vector<int>{IndexOf(lex_, "00003100")}));
  // A word the index files leave out still has its sense.
  EXPECT_EQ(lex_.Headwords.at(u"w28").Senses, (std::vector<int>{IndexOf(lex_, "00001800")}));
}

TEST_F(WordNetReaderTest, DerivedWordsBecomeSeeAlsoLines) {
  // Only "dog" gets a line: the + pointer of 00001000 starts at word 1, so "domestic dog" gets
  // none.
  const std::vector<TBuildSeeAlso>& dog = lex_.Headwords.at(u"dog").SeeAlso;
  ASSERT_EQ(dog.size(), 1u);
  EXPECT_EQ(dog[0].Line, u"chase:v");
  EXPECT_EQ(dog[0].Kind, TSeeAlsoWordKind::SeeAlsoLink);
  ASSERT_EQ(lex_.Headwords.at(u"chase").SeeAlso.size(), 1u);
  EXPECT_EQ(lex_.Headwords.at(u"chase").SeeAlso[0].Line, u"dog:n");
  // The line for chase carries EngUK, the usage the region pointer gave to its target word dog.
  EXPECT_EQ(lex_.Headwords.at(u"chase").SeeAlso[0].Usage, UsageBit(TWordUsage::EngUK));
  EXPECT_TRUE(lex_.Headwords.at(u"domestic dog").SeeAlso.empty());
}

// Returns the message from just past its last '/', or "no error" when the read succeeds;
// exceptions of other types reach the test.
std::string ReadError(const std::map<std::string, std::string>& files) {
  WordNetFixture fixture(files);
  TLexicon lex;
  try {
    // No progress callback is passed here.
    ReadWordNet(lex, fixture.Options(), {});
  } catch (const ELxError& e) {
    // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole message is kept.
    std::string m = e.what();
    // Messages name the file by its full path; keep the name only.
    return m.substr(m.rfind('/') + 1);
  }
  return "no error";
}

TEST(WordNetReaderErrors, NameTheFileAndLine) {
  struct Case {
    const char* file;
    const char* line2;  // replaces the second line of the file ("" removes the file)
    const char* error;  // start of the message
  } cases[] = {
      {"data.verb", nullptr, "data.verb: cannot read"},
      {"data.noun", "00001000 05 n 01 dog 0 0x1 | a dog", "data.noun:2: bad pointer count"},
      {"data.noun", "00001000 05 n 01 dog 0 001 ?? 00001100 n 0000 | a dog", "data.noun:2: unknown pointer symbol"},
      {"data.noun", "00001000 05 n 01 dog 0 001 @ 00009999 n 0000 | a dog", "data.noun:2: pointer to missing synset"},
      {"data.noun", "00001000 05 n 01 dog 0 001 @ 00001100 n 0300 | a dog", "data.noun:2: pointer source word 3 of 1"},
      {"data.noun", "00001000 05 n 01 dog 0 001 @ 00001100 n 0102 | a dog", "data.noun:2: pointer target word 2 of 1"},
      {"data.noun", "00001000 05 v 01 dog 0 000 | a dog", "data.noun:2: synset type \"v\" in data.noun"},
      {"data.noun", "00001000 05 n 01 dog 0 000 a dog", "data.noun:2: expected \"|\""},
      {"data.verb", "00002000 38 v 01 chase 0 000 01 02 00 | chase", "data.verb:2: frame without \"+\""},
      {"index.noun", "canine n 1 1 ~ 1 0 00001200", "index.noun:2: synset 1200 does not hold \"canine\""},
      {"index.noun", "canine n 1 1 ~ 1 0 00007777", "index.noun:2: synset 7777 is not in data.noun"},
  };
  // Each case starts from fresh files, so edits never pile up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::map<std::string, std::string> files = WordNetFiles();
    // A null line2 removes the whole file, as in the "cannot read" case.
    if (c.line2 == nullptr) {
      files.erase(c.file);
    } else {
      std::string& text = files[c.file];
      // start is just past the header's newline. The replacement runs up to the next newline,
      // which stays, so only the first synset or index line changes.
      size_t start = text.find('\n') + 1;
      text.replace(start, text.find('\n', start) - start, c.line2);
    }
    // Only the start of the message is compared, so text after it may vary. A read without error
    // yields "no error", which matches no case.
    EXPECT_EQ(ReadError(files).substr(0, std::string(c.error).size()), c.error);
  }
}

// The cases cover a bare definition, trailing blanks and ";", a gloss of examples only, empty
// quotations that vanish, an unclosed last quotation, and quotes missing on one side.
TEST(SplitGloss, SeparatesDefinitionFromQuotedExamples) {
  struct Case {
    const char* gloss;
    const char* definition;
    std::vector<std::string> examples;
  } cases[] = {
      {"a canid", "a canid", {}},
      {"a canid;  ", "a canid", {}},
      {"\"only an example\"", "", {"only an example"}},
      // Quotes inside the definition stay there.
      {"progress (in the phrase \"make strides\"); \"they made big strides\"",
       "progress (in the phrase \"make strides\")",
       {"they made big strides"}},
      {"fight; \"the harder the conflict\"--Thomas Paine; \"police tried\"",
       "fight",
       {"the harder the conflict - Thomas Paine", "police tried"}},
      {"swim; \"it was the swimming\": \"a short swim\", \"a swim\";",
       "swim",
       {"it was the swimming", "a short swim", "a swim"}},
      // A ";" inside a quotation does not end it.
      {"revenge; \"Vengeance is mine; I will repay\"- Romans 12:19",
       "revenge",
       {"Vengeance is mine; I will repay - Romans 12:19"}},
      {"x; \"\"; \"\"", "x", {}},
      // A note after the examples belongs to the definition.
      {"toward the front; \"step forward\"; (`forrad' is dialectal)",
       "toward the front; (`forrad' is dialectal)",
       {"step forward"}},
      {"unclosed; \"an example without its quote", "unclosed", {"an example without its quote"}},
      // WordNet's unpaired quotes: an example that lost its opening quote, and two examples
      // with only a blank between them.
      {"tones; \"the countryside\"; the tones\"; \"boat people\"",
       "tones",
       {"the countryside", "the tones", "boat people"}},
      {"judge; \"How do you evaluate?\" \"We shouldn't judge\"",
       "judge",
       {"How do you evaluate?", "We shouldn't judge"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gloss);
    std::string definition;
    std::vector<std::string> examples;
    SplitGloss(c.gloss, definition, examples);
    EXPECT_EQ(definition, c.definition);
    EXPECT_EQ(examples, c.examples);
  }
}

// Each marker is dropped only from the end of a word, leaving the word before it.
TEST(WordNetWord, BlanksForUnderscoresAndNoMarkers) {
  EXPECT_EQ(WordNetWord("out_of_reach(p)"), "out of reach");
  EXPECT_EQ(WordNetWord("galore(ip)"), "galore");
  EXPECT_EQ(WordNetWord("elect(a)"), "elect");
  EXPECT_EQ(WordNetWord("Canis_familiaris"), "Canis familiaris");
  EXPECT_EQ(WordNetWord("(p)"), "(p)");  // a marker alone is the word
}

}  // namespace
}  // namespace lexivo
