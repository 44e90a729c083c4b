#include "dict/dict_line_reader.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

using TKind = TDictLineReader::TKind;

TEST(DictLineReaderTest, LinesEndInCrLfOrLfAndMayArriveInPieces) {
  TDictLineReader reader;
  reader.Feed("DEFINE lexivo d");
  EXPECT_EQ(reader.Next().Kind, TKind::None);
  reader.Feed("og\r\nSTATUS\nQU");
  auto item = reader.Next();
  EXPECT_EQ(item.Kind, TKind::Line);
  EXPECT_EQ(item.Line, "DEFINE lexivo dog");
  EXPECT_EQ(reader.Next().Line, "STATUS");
  EXPECT_EQ(reader.Next().Kind, TKind::None);
  reader.Feed("IT\r\n");
  EXPECT_EQ(reader.Next().Line, "QUIT");
}

TEST(DictLineReaderTest, ALineOverTheLimitIsReportedOnceAndDroppedToItsEnd) {
  // 1022 bytes and CR LF fit; one more does not.
  TDictLineReader reader;
  reader.Feed(std::string(1022, 'a') + "\r\n");
  EXPECT_EQ(reader.Next().Line.size(), 1022u);
  reader.Feed(std::string(1023, 'b') + "\r\nSTATUS\r\n");
  EXPECT_EQ(reader.Next().Kind, TKind::TooLong);
  EXPECT_EQ(reader.Next().Line, "STATUS");

  // Without a newline in sight: reported as soon as it cannot fit, and nothing of it is
  // kept however much more comes.
  reader.Feed(std::string(1024, 'c'));
  EXPECT_EQ(reader.Next().Kind, TKind::TooLong);
  for (int i = 0; i < 100; ++i) {
    reader.Feed(std::string(4096, 'c'));
    EXPECT_EQ(reader.Next().Kind, TKind::None);
    EXPECT_EQ(reader.Pending(), 0u);
  }
  reader.Feed("ccc\r\nHELP\r\n");
  EXPECT_EQ(reader.Next().Line, "HELP");
  EXPECT_EQ(reader.Next().Kind, TKind::None);
}

}  // namespace
}  // namespace lexivo
