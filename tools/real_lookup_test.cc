// The command line's entries over the real dictionary (LEXIVO_REAL_DB): what a reader
// of the text output meets for common words.
#include <sstream>

#include <gtest/gtest.h>

#include "tests/real_db.h"
#include "tools/lookup_command.h"

namespace lexivo {
namespace {

class RealLookup : public ::testing::Test {
 protected:
  // path_ is set before each test, and Lookup passes it as the database option.
  void SetUp() override {
    path_ = testing::RealDbOrSkip();
  }
  // Runs the lookup command on one word with an empty input stream and returns all that it wrote.
  // The defaults keep derived forms on and use the EngInt variety.
  std::string Lookup(const std::string& word, bool no_derived = false, TWordUsage english = TWordUsage::EngInt) {
    TLookupOptions options;
    options.Database.Option = path_;
    options.Words = {word};
    options.NoDerived = no_derived;
    options.English = english;
    std::istringstream in;
    std::ostringstream out;
    RunLookup(options, in, out);
    return out.str();
  }
  std::string path_;
};

TEST_F(RealLookup, RelatedWordsInflectedLikeTheQueryAreRealForms) {
  const std::string went = Lookup("went");
  // The related words of "went" must be real forms: regular -ed forms of these irregular verbs
  // must be absent. The irregular forms, each between a blank and a comma as in a list, must
  // appear.
  for (const char* non_word : {"spreaded", "swaned", "casted", "broadcasted"})
    EXPECT_EQ(went.find(non_word), std::string::npos) << non_word;
  for (const char* form : {" spread,", " swanned,", " cast,"}) EXPECT_NE(went.find(form), std::string::npos) << form;
}

TEST_F(RealLookup, EveryVarietyShowsTheExamplesOfUSAndBritishSpellings) {
  for (const char* word : {"color", "organize", "favor", "center", "colour", "organise"})
    for (TWordUsage english : {TWordUsage::EngInt, TWordUsage::EngUK, TWordUsage::EngUS}) {
      const std::string text = Lookup(word, false, english);
      // A newline, four blanks and a quote mark the start of an example line. Each of the 18
      // word-and-variety pairs needs at least one.
      EXPECT_NE(text.find("\n    \""), std::string::npos) << word << " " << static_cast<int>(english);
    }
}

TEST_F(RealLookup, TheWordNotFoundIsNotSuggestedBack) {
  const std::string text = Lookup("went", true);
  // With derived forms off, suggestions must still be offered, but the query must not head them.
  EXPECT_EQ(text.find("Try: went,"), std::string::npos) << text;
  EXPECT_NE(text.find("Try: "), std::string::npos) << text;
}

TEST_F(RealLookup, StressAndVariantsReadUnambiguously) {
  struct Case {
    const char* word;
    const char* header;
  } cases[] = {
      {"naive", "naive [,nI'eev]\n"},
      {"serendipity", "serendipity [,serun'dipitee]\n"},
      {"tomato", "tomato [tu'mey,tow] (N. Amer); [tu'maatow] (Brit)\n"},
  };
  // Only the output's prefix as long as the header is compared, so whatever follows the header
  // line is ignored.
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.word).substr(0, std::string(c.header).size()), c.header);
}

}  // namespace
}  // namespace lexivo
