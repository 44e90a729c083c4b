// The lookup and nearest commands end to end over the synthetic database: exit
// statuses, bad input and damaged files.
#include "tools/lookup_command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "tests/synthetic_db.h"
#include "tools/tool_status.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::TempDir;

// Before each test, builds the synthetic database at db_path_; tests that point db_path_ at other
// files do so after this.
class LookupCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildSyntheticDb(db_path_); }

  // Runs `lookup` on `words`; the exit status, or -2 / -3 for a usage / data error.
  int Lookup(std::vector<std::string> words, bool json = false, bool no_derived = false,
             const std::string& input = "", TWordUsage english = TWordUsage::EngInt, bool suggest = false) {
    TLookupOptions options;
    options.English = english;
    options.Database.Option = db_path_;
    options.Words = std::move(words);
    options.Json = json;
    options.NoDerived = no_derived;
    std::istringstream in(input);
    // out_ is cleared before each run, so it holds only the latest command's output; error_ is set
    // only on a throw, so tests that check it clear it themselves.
    out_.str("");
    try {
      // suggest selects RunSuggest with the same options, so both commands share one harness.
      return suggest ? RunSuggest(options, in, out_) : RunLookup(options, in, out_);
    } catch (const EUsageError& e) {
      error_ = e.what();
      // The statuses are negated so that thrown errors stay apart from the statuses the commands
      // return.
      return -kExitUsage;
    } catch (const ELxError& e) {
      error_ = e.what();
      return -kExitDataError;
    }
  }
  TempDir dir_;
  // dir_ is declared before db_path_, so it is constructed first and File can be called in this
  // initialiser.
  std::string db_path_ = dir_.File("lexivo.lx6");
  std::ostringstream out_;
  std::string error_;
};

TEST_F(LookupCommandTest, ExitStatusSaysWhetherTheWordWasFound) {
  EXPECT_EQ(Lookup({"dog"}), kExitOk);
  // The first 10 characters, "dog [d0g]\n", are the headword, its pronunciation and the line end.
  EXPECT_EQ(out_.str().substr(0, 10), "dog [d0g]\n");
  EXPECT_EQ(Lookup({"set", "in", "stone"}), kExitOk) << "the words form one query";
  EXPECT_NE(out_.str().find("fixed and unchangeable"), std::string::npos);
  EXPECT_EQ(Lookup({"xyzzy"}), kExitNotFound);
  // The 30 characters reach just past "Nearest ", which shows that the nearest-words line follows
  // the notice.
  EXPECT_EQ(out_.str().substr(0, 30), "No entry for \"xyzzy\".\nNearest ");
  // Line mode reports on each line, and its status says whether every line was found.
  struct LineCase {
    const char* input;
    int want;
  } line_cases[] = {
      {"dog\nset in stone\n", kExitOk},
      {"xyzzy\ndog\n", kExitNotFound},
      {"dog\n\n", kExitNotFound},  // a line that is an error
      {"", kExitOk},
  };
  for (const LineCase& c : line_cases) {
    EXPECT_EQ(Lookup({"-"}, false, false, c.input), c.want) << c.input;
    // The same cases run through suggest, with JSON and US English, must give the same statuses.
    EXPECT_EQ(Lookup({"-"}, true, false, c.input, TWordUsage::EngUS, true), c.want) << "suggest: " << c.input;
  }
  Lookup({"-"}, false, false, "xyzzy\ndog\n");
  // Line mode writes JSON even though json is false here.
  EXPECT_EQ(out_.str().substr(0, 30), R"({"query": "xyzzy", "found": fa)");
}

TEST_F(LookupCommandTest, SuggestGivesTheHelpForAWord) {
  EXPECT_EQ(Lookup({"dgo"}, true, false, "", TWordUsage::EngUS, true), kExitNotFound);
  // The 54 characters end at the first correction, "dog".
  EXPECT_EQ(out_.str().substr(0, 54), R"({"query": "dgo", "found": false, "corrections": ["dog")") << out_.str();
  EXPECT_NE(out_.str().find(R"("derived_from": [], "sounds_like": [)"), std::string::npos) << out_.str();
  EXPECT_EQ(Lookup({"dog"}, true, false, "", TWordUsage::EngUS, true), kExitOk);
  EXPECT_EQ(out_.str().substr(0, 31), R"({"query": "dog", "found": true,)");
  // Three input lines, one of them blank, give three newline-ended objects, the blank line's error
  // object included.
  EXPECT_EQ(Lookup({"-"}, true, false, "dgo\n\ndog\n", TWordUsage::EngUS, true), kExitNotFound);
  const std::string lines = out_.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3) << "one object a line, errors included";
  // The lookup of a word that is not found carries the same help.
  EXPECT_EQ(Lookup({"dgo"}), kExitNotFound);
  // The text lookup of a missing word prints the corrections after a "Try:" caption that starts a
  // line.
  EXPECT_NE(out_.str().find("\nTry: dog"), std::string::npos) << out_.str();
}

TEST_F(LookupCommandTest, TheEnglishVarietyRespellsAndFiltersTheEntry) {
  EXPECT_EQ(Lookup({"colour"}, false, false, "", TWordUsage::EngUK), kExitOk);
  EXPECT_NE(out_.str().find("\"a white colour is made"), std::string::npos) << out_.str();
  // The search starts after the first line, so the headword line is not counted.
  EXPECT_EQ(out_.str().find("color", out_.str().find('\n')), std::string::npos) << "US words hidden: " << out_.str();
  EXPECT_EQ(Lookup({"colour"}, false, false, "", TWordUsage::EngUS), kExitOk);
  EXPECT_NE(out_.str().find("Synonyms: color, coloring\n"), std::string::npos) << out_.str();
  EXPECT_EQ(out_.str().find("colouring"), std::string::npos) << "British words hidden: " << out_.str();
}

TEST_F(LookupCommandTest, ExamplesKeepTheSpellingOfTheWordTheyIllustrate) {
  // The stored example says "color"; each reader sees it for either spelling of the word.
  struct Case {
    const char* word;
    TWordUsage english;
    const char* example;
  } cases[] = {
      {"color", TWordUsage::EngInt, "\"a white color is made"},
      {"color", TWordUsage::EngUK, "\"a white color is made"},
      {"colour", TWordUsage::EngInt, "\"a white colour is made"},
      {"colour", TWordUsage::EngUS, "\"a white colour is made"},
      {"color", TWordUsage::EngUS, "\"a white color is made"},
  };
  // Each case pairs a spelling typed with a variety; the example follows the spelling typed, not
  // the variety.
  for (const Case& c : cases) {
    EXPECT_EQ(Lookup({c.word}, false, false, "", c.english), kExitOk) << c.word;
    EXPECT_NE(out_.str().find(c.example), std::string::npos) << c.word << " " << static_cast<int>(c.english) << "\n"
                                                             << out_.str();
  }
}

TEST_F(LookupCommandTest, DerivedFormsCanBeSwitchedOff) {
  // "dogs" is found through its root "dog" only while derived forms are on.
  EXPECT_EQ(Lookup({"dogs"}, true), kExitOk);
  EXPECT_EQ(Lookup({"dogs"}, true, true), kExitNotFound);
  EXPECT_EQ(Lookup({"dog's"}, true, true), kExitOk) << "a possessive is not a derived form";
}

TEST_F(LookupCommandTest, BadWordsGetAMessageAndNeverReachTheDatabase) {
  struct Case {
    const char* name;
    std::string word;
    int want;
    std::string message;
  } cases[] = {
      {"empty", "", -kExitUsage, "empty word"},
      {"blank", " \t ", -kExitUsage, "blank word"},
      {"10,000 characters", std::string(10000, 'a'), -kExitUsage, "word too long: 10000 characters (at most 255)"},
      {"control character inside", "do\x01g", -kExitUsage, "word contains a control character (U+0001)"},
      {"control character at the end", "dog\x1b", -kExitUsage, "word contains a control character (U+001B)"},
      {"tab inside", "dog\tfood", -kExitUsage, "word contains a control character (U+0009)"},
      {"C1 control", "dog\xC2\x85", -kExitUsage, "word contains a control character (U+0085)"},
      {"invalid UTF-8 is decoded leniently", "dog\xFF", kExitNotFound, ""},
      {"only punctuation", "?!.,;", kExitNotFound, ""},
      {"255 characters are allowed", std::string(255, 'z'), kExitNotFound, ""},
  };
  // error_ is cleared for each case because Lookup sets it only when something is thrown.
  for (const Case& c : cases) {
    error_.clear();
    EXPECT_EQ(Lookup({c.word}), c.want) << c.name;
    EXPECT_EQ(error_, c.message) << c.name;
  }
  // Usage faults come before the database is even looked for.
  db_path_ = dir_.File("missing.lx6");
  // With the file missing, an empty word still gives a usage error while "dog" gives a data error,
  // so the word is checked first.
  EXPECT_EQ(Lookup({""}), -kExitUsage);
  EXPECT_EQ(Lookup({"dog"}), -kExitDataError);
}

TEST_F(LookupCommandTest, FilesThatAreNoDatabaseAreDataErrors) {
  const std::string text = dir_.File("notes.txt");
  std::ofstream(text) << "these are not the bytes of a dictionary\n";
  const std::string empty = dir_.File("empty.lx6");
  { std::ofstream create(empty); }
  std::filesystem::create_directory(dir_.File("folder"));
  // A text file, an empty file named .lx6 and a folder must each fail as a data error whose
  // message names the path.
  for (const std::string& path : {text, empty, dir_.File("folder")}) {
    db_path_ = path;
    EXPECT_EQ(Lookup({"dog"}), -kExitDataError) << path;
    EXPECT_NE(error_.find(path), std::string::npos) << "the message names the file: " << error_;
    // Only the text file is checked for the generic hint, since its name does not end in ".lx6".
    if (path == text) {
      EXPECT_NE(error_.find(" is damaged or truncated, or is no Lexivo database; build one with: lexivo build-db\n"),
                std::string::npos)
          << "no command that would overwrite a file of another kind: " << error_;
    }
    // Line mode fails too, before any input line is read.
    EXPECT_EQ(Lookup({"-"}, false, false, "dog\n"), -kExitDataError) << "checked before reading lines";
  }
}

TEST_F(LookupCommandTest, ATruncatedDatabaseIsReportedPlainlyWithTheCommandThatRebuildsIt) {
  std::string bytes;
  {
    std::ifstream in(db_path_, std::ios::binary);
    // Reads the whole built database into memory so that truncated copies can be written from it.
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string cut = dir_.File("cut.lx6");
  // Half the file, and then the first 100 bytes: both must be reported as damage, with the rebuild
  // command, since the name ends in ".lx6".
  for (size_t size : {bytes.size() / 2, size_t{100}}) {
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, size);
    db_path_ = cut;
    EXPECT_EQ(Lookup({"dog"}), -kExitDataError) << size;
    EXPECT_EQ(error_.substr(0, error_.find('\n')),
              cut + " is damaged or truncated, or is no Lexivo database; rebuild it with: lexivo build-db --out " + cut)
        << size;
    // The reader's own message survives as the detail on the line after the break.
    EXPECT_NE(error_.find("\n(what is wrong: Corrupt database file: "), std::string::npos) << error_;
  }
}

TEST_F(LookupCommandTest, NotFoundHelpNeverSuggestsTheWordItself) {
  // With derived forms off "mice" is not found, yet it is a word the corrections know.
  EXPECT_EQ(Lookup({"mice"}, false, true), kExitNotFound);
  const std::string text = out_.str();
  // Each caption that is present must not list "mice"; wrapping the line in a blank and a comma
  // matches it only as a whole item, as in " Try: mice, x,".
  for (const char* caption : {"\nTry: ", "\nAlso try: ", "\nSounds like: "}) {
    const size_t at = text.find(caption);
    if (at == std::string::npos) continue;
    const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    EXPECT_EQ((" " + line + ",").find(" mice,"), std::string::npos) << line;
  }
}

TEST_F(LookupCommandTest, BytesThatAreNoUtf8AreReadAsWindows1252) {
  // A lone 0xE9 is not valid UTF-8, so the query is read as Windows-1252 and echoed in the JSON as
  // the UTF-8 bytes C3 A9.
  EXPECT_EQ(Lookup({"caf\xE9"}, true), kExitOk) << out_.str();
  EXPECT_TRUE(out_.str().starts_with("{\"query\": \"caf\xC3\xA9\", ")) << out_.str();
  EXPECT_EQ(Lookup({"caf\xC3\xA9"}, true), kExitOk) << "UTF-8 stays UTF-8";
  // The literal is split in two so that the "d" of "dog" is not read as a third hex digit of the
  // escape.
  EXPECT_EQ(Lookup({"\x81" "dog"}), -kExitUsage) << "an undefined byte is a control character";
}

TEST_F(LookupCommandTest, NearestMarksWhereTheWordStands) {
  std::ostringstream out;
  TDatabaseSearch search;
  search.Option = db_path_;
  // With above_below 2, two words are listed on each side of "dog", and "dog" is marked.
  EXPECT_EQ(RunNearest(search, {"dog"}, 2, out), kExitOk);
  EXPECT_EQ(out.str(), "  computer mouse\n  determine\n> dog\n  domestic animal\n  domesticated animal\n");
  out.str("");
  // A word that is not there: the mark is on the word that would follow it.
  EXPECT_EQ(RunNearest(search, {"dogz"}, 1, out), kExitOk);
  EXPECT_EQ(out.str(), "  dog\n> domestic animal\n  domesticated animal\n");
  // A blank query throws before the database is read.
  EXPECT_THROW(RunNearest(search, {" "}, 1, out), EUsageError);
}

}  // namespace
}  // namespace lexivo

