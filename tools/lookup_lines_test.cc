// The line-by-line mode: one JSON object per input line, whatever the line holds.
#include "tools/lookup_lines.h"

#include <sstream>

#include <gtest/gtest.h>

#include "tests/synthetic_db.h"
#include "tools/lookup_command.h"
#include "util/text.h"

namespace lexivo {
namespace {

using testing::BuildSyntheticDb;
using testing::TempDir;

// Each of the ten input lines gets exactly one object line, in input order, whether it is a hit, a
// miss or an error, and the run never stops early.
TEST(LookupLines, AnswersEveryLineAndKeepsGoing) {
  TempDir dir;
  BuildSyntheticDb(dir.File("lexivo.lx6"));
  TLexivoSession session(dir.File("lexivo.lx6"), TWordUsage::EngUS);

  const std::string long_line(kMaxLineBytes + 10, 'a');
  const std::string input = "dog\n\n   \nmice\r\ndo\x01g\nxyzzy\n" + long_line + "\n" + std::string(300, 'b') +
                            "\n\xFF\xFE\ncafé";  // no line break at the end
  std::istringstream in(input);
  std::ostringstream out;
  // The five errors are the empty, blank, control-character and two too-long lines; "xyzzy" and
  // the undecodable bytes are misses, and a miss does not count as an error.
  EXPECT_EQ(LookupLines(session, in, out, kNotFoundNearest), 5);
  std::vector<std::string> lines = SplitAt(out.str(), '\n');
  ASSERT_EQ(lines.back(), "") << "every object ends its line";
  lines.pop_back();
  ASSERT_EQ(lines.size(), 10u) << out.str();
  auto starts = [&](size_t i, const std::string& head) {
    EXPECT_EQ(lines[i].substr(0, head.size()), head) << "line " << i + 1 << ": " << lines[i];
  };
  starts(0, R"({"query": "dog", "found": true, )");
  starts(1, R"({"query": "", "error": "empty word"})");
  starts(2, R"({"query": "   ", "error": "blank word"})");
  // The line arrives as "mice\r" because ReadLine splits only at "\n"; trimming drops the carriage
  // return before the control-character check, and the first sense lists the headword "mouse"
  // first.
  starts(3, R"({"query": "mice", "found": true, "senses": [{"pos": "Noun", "words": ["mouse"])");
  starts(4, R"j({"query": "do\u0001g", "error": "word contains a control character (U+0001)"})j");
  starts(5, R"({"query": "xyzzy", "found": false, )");
  EXPECT_NE(lines[6].find(R"("error": "word too long: more than 4096 bytes"})"), std::string::npos);
  // ReadLine keeps only kMaxLineBytes bytes, so the echoed query is at most 4096 bytes plus the
  // JSON around it.
  EXPECT_LT(lines[6].size(), kMaxLineBytes + 100) << "the rest of a long line is skipped, not kept";
  // 300 bytes pass ReadLine's byte limit, so this line is refused by NormaliseQuery's limit of 255
  // characters instead.
  EXPECT_NE(lines[7].find(R"j("error": "word too long: 300 characters (at most 255)"})j"), std::string::npos);
  starts(8, "{\"query\": \"\xC3\xBF\xC3\xBE\", \"found\": false, ");  // not UTF-8: read as Windows-1252
  // The last line has no "\n", yet ReadLine still returns it because it read bytes before the end.
  starts(9, R"({"query": "café", "found": true, )");
}

}  // namespace
}  // namespace lexivo
