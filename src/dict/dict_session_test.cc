/*
 * Drives TDictSession through a fake backend and compares whole reply texts. Each test sends lines
 * through Say, which keeps only the reply text. The fixture's single session keeps its MIME state
 * from one call to the next, so the order of calls inside a test matters. The fake's "broken"
 * database throws only from Define and returns nothing from Match.
 */
#include "dict/dict_session.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace lexivo {
namespace {

// Two databases: "en" knows dog (whose text has a line beginning with a dot) and
// "pets" knows dog and cat; "broken" throws as an unreadable file would.
class TTwoDatabases : public TDictBackend {
 public:
  std::vector<TDictName> Databases() override {
    return {{"en", "English words"}, {"pets", "Pets \"and\" more"}, {"broken", "Cannot be read"}};
  }
  std::vector<TDictName> Strategies() override { return {{"exact", "Match headwords exactly"}, {"prefix", "Prefix"}}; }
  std::string DefaultStrategy() override { return "prefix"; }
  std::vector<TDictDefinition> Define(const std::string& db, const std::string& word) override {
    if (db == "broken") throw std::runtime_error("damaged");
    // The "en" text has lines starting with "." and "..", which exercise dot-stuffing.
    if (word == "dog") return {{"dog", db == "en" ? "dog\n.a line with a dot\n..two" : "a pet"}};
    if (word == "cat" && db == "pets") return {{"cat", "another pet\n"}};
    // One 1500-byte line without blanks, then a 1201-byte line with one blank in the middle, which
    // exercise both cut rules.
    if (word == "long") return {{"long", std::string(1500, 'x') + "\n" + std::string(600, 'y') + " " + std::string(600, 'z')}};
    return {};
  }
  std::vector<std::string> Match(const std::string& db, const std::string& strategy, const std::string& word) override {
    // Match does not throw for "broken", so MATCH * still succeeds.
    if (db == "broken") return {};
    // Five more than the limit, so truncation can be observed.
    if (word == "many") return std::vector<std::string>(kMaxDictMatches + 5, "w");
    // The strategy name is put into the first word, so a test can see which strategy was actually
    // chosen.
    return word == "d" ? std::vector<std::string>{strategy + ":dog", "dot"} : std::vector<std::string>{};
  }
  std::string DatabaseInfo(const std::string& db) override { return "About " + db; }
  std::string ServerInfo() override { return "The server"; }
};

class DictSessionTest : public ::testing::Test {
 protected:
  std::string Say(std::string_view line) { return session_.Answer(line).Text; }
  TTwoDatabases backend_;
  // These counts show up unchanged in the STATUS reply.
  TDictCounters counters_{3, 7};
  TDictSession session_{backend_, "12.1@lexivo", &counters_};
};

TEST_F(DictSessionTest, BannerOffersMimeWithAMessageId) {
  EXPECT_EQ(session_.Banner(), "220 lexivo Lexivo DICT server <mime> <12.1@lexivo>\r\n");
}

TEST_F(DictSessionTest, DefineAnswersEachDefinitionDotStuffed) {
  EXPECT_EQ(Say("DEFINE en dog"),
            "150 1 definitions retrieved\r\n"
            "151 \"dog\" en \"English words\"\r\ndog\r\n..a line with a dot\r\n...two\r\n.\r\n"
            "250 ok\r\n");
  // The description's quotes come back escaped by Quoted.
  EXPECT_EQ(Say("define pets cat"),
            "150 1 definitions retrieved\r\n151 \"cat\" pets \"Pets \\\"and\\\" more\"\r\nanother pet\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(Say("DEFINE en cat"), "552 no match\r\n");
  EXPECT_EQ(Say("DEFINE nosuch dog").substr(0, 4), "550 ");
  EXPECT_EQ(Say("DEFINE en"), "501 syntax error, illegal parameters (DEFINE database word)\r\n");
}

TEST_F(DictSessionTest, StarDefinesInEveryDatabaseAndBangInTheFirstThatHasTheWord) {
  // "broken" throws: the answer says so and the session goes on.
  EXPECT_EQ(Say("DEFINE * dog").substr(0, 4), "420 ");
  // "pets" is the first database listing cat, so "!" returns exactly one definition.
  EXPECT_EQ(Say("DEFINE ! cat"),
            "150 1 definitions retrieved\r\n151 \"cat\" pets \"Pets \\\"and\\\" more\"\r\nanother pet\r\n.\r\n250 ok\r\n");
  // "!" stops at "en", so the count is 1 even though "pets" also defines dog.
  EXPECT_TRUE(Say("DEFINE ! dog").starts_with("150 1 definitions retrieved\r\n151 \"dog\" en \"English words\"\r\n"));
}

TEST_F(DictSessionTest, LongTextLinesAreCutToFitTheProtocol) {
  const std::string answer = Say("DEFINE en long");
  size_t start = 0, lines = 0;
  while (start < answer.size()) {
    const size_t end = answer.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    // Each line, including its CR LF, must fit in 1024 bytes.
    EXPECT_LE(end - start + 2, 1024u);
    start = end + 2;
    ++lines;
  }
  // The 8 lines are: the 150 header, the 151 header, two parts of the x line, one part each for y
  // and z, the ".", and "250 ok".
  EXPECT_EQ(lines, 2u + 2 + 2 + 2) << "1500 x in two, 600 y and 600 z at the blank";
  // The cut falls right after the blank, so the blank ends the y part.
  EXPECT_NE(answer.find(std::string(600, 'y') + " \r\n" + std::string(600, 'z') + "\r\n"), std::string::npos);
}

TEST_F(DictSessionTest, MatchListsWordsByStrategy) {
  EXPECT_EQ(Say("MATCH en exact d"), "152 2 matches found\r\nen \"exact:dog\"\r\nen \"dot\"\r\n.\r\n250 ok\r\n");
  // "." picks the default "prefix", and "!" stops at "en".
  EXPECT_EQ(Say("MATCH ! . d"), "152 2 matches found\r\nen \"prefix:dog\"\r\nen \"dot\"\r\n.\r\n250 ok\r\n");
  // "en" and "pets" give two matches each and "broken" gives none, so the total is 4.
  EXPECT_EQ(Say("MATCH * PREFIX d").substr(0, 21), "152 4 matches found\r\n");
  EXPECT_EQ(Say("MATCH en exact zzz"), "552 no match\r\n");
  EXPECT_EQ(Say("MATCH en soundex d").substr(0, 4), "551 ");
  EXPECT_EQ(Say("MATCH nosuch exact d").substr(0, 4), "550 ");
  EXPECT_EQ(Say("MATCH en exact").substr(0, 4), "501 ");
  // 1005 words are truncated to 1000.
  EXPECT_EQ(Say("MATCH en exact many").substr(0, 24), "152 1000 matches found\r\n");
}

TEST_F(DictSessionTest, ShowAndTheOtherCommands) {
  EXPECT_EQ(Say("SHOW DB"),
            "110 3 databases present\r\nen \"English words\"\r\npets \"Pets \\\"and\\\" more\"\r\n"
            "broken \"Cannot be read\"\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(Say("show strategies"),
            "111 2 strategies available\r\nexact \"Match headwords exactly\"\r\nprefix \"Prefix\"\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(Say("SHOW INFO pets"), "112 database information follows\r\nAbout pets\r\n.\r\n250 ok\r\n");
  EXPECT_EQ(Say("SHOW INFO nosuch").substr(0, 4), "550 ");
  EXPECT_EQ(Say("SHOW SERVER"), "114 server information follows\r\nThe server\r\n.\r\n250 ok\r\n");
  // SHOW without a subcommand gets 501.
  EXPECT_EQ(Say("SHOW"), "501 syntax error, illegal parameters (SHOW DB, STRAT, INFO database or SERVER)\r\n");
  EXPECT_EQ(Say("CLIENT dict 1.13"), "250 ok\r\n");
  EXPECT_EQ(Say("STATUS"), "210 status [3 connections, 7 commands]\r\n");
  EXPECT_EQ(Say("HELP").substr(0, 23), "113 help text follows\r\n");
  EXPECT_EQ(Say("AUTH user key").substr(0, 4), "502 ");
  const auto quit = session_.Answer("QUIT");
  EXPECT_EQ(quit.Text, "221 bye\r\n");
  EXPECT_TRUE(quit.Close);
}

TEST_F(DictSessionTest, OptionMimePutsAHeaderBeforeEachText) {
  EXPECT_EQ(Say("OPTION MIME"), "250 ok\r\n");
  // The MIME header goes after the 151 line and before the definition text.
  EXPECT_EQ(Say("DEFINE pets cat"),
            "150 1 definitions retrieved\r\n151 \"cat\" pets \"Pets \\\"and\\\" more\"\r\n"
            "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
            "another pet\r\n.\r\n250 ok\r\n");
  // Any option other than MIME is refused.
  EXPECT_EQ(Say("OPTION OTHER").substr(0, 4), "501 ");
}

TEST_F(DictSessionTest, BadLinesGetAnErrorAndTheSessionGoesOn) {
  struct {
    std::string line;
    std::string code;
  } cases[] = {
      {"", "500"}, {"   ", "500"}, {"FROB", "500"}, {"DEFINE en caf\xE9", "500"}, {std::string("DEF\0NE", 6), "500"},
      {"\x1b[31m", "500"}, {"DEFINE en \"dog", "501"},
  };
  // Every bad line must get its code without closing the session.
  for (const auto& c : cases) {
    const auto answer = session_.Answer(c.line);
    EXPECT_EQ(answer.Text.substr(0, 3), c.code) << c.line;
    EXPECT_FALSE(answer.Close);
  }
  EXPECT_EQ(TDictSession::LineTooLong().Text.substr(0, 4), "500 ");
  // A normal command still works after all the bad lines.
  EXPECT_EQ(Say("DEFINE pets cat").substr(0, 4), "150 ");
}

}  // namespace
}  // namespace lexivo
