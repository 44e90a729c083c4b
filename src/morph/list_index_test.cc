/*
 * Tests that the index finds lines whatever the list's order, keeps equal keys in list order, and
 * matches whole first fields only. It also tests that text before the first LF and empty lines are
 * skipped.
 */
#include "morph/list_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexivo {
namespace {

// The lines with `key` as "start:line" strings, in the order the index gives them.
std::vector<std::string> Found(const TListIndex& index, std::string_view key) {
  const std::string_view text = index.List();
  std::vector<std::string> out;
  for (uint32_t start : index.Lines(key)) {
    // The last line has no LF, so find returns npos and substr takes the rest of the text.
    const size_t end = text.find('\n', start);
    out.push_back(std::to_string(start) + ":" + std::string(text.substr(start, end - start)));
  }
  return out;
}

TEST(ListIndexTest, FindsEveryLineByKeyInOrderOrNot) {
  // The same lines come sorted and unsorted, which exercises both the already-sorted path and the
  // stable sort.
  for (const char* list : {"\nbad,worse\ngood,better\ngood,best\nman,men", "\nman,men\ngood,better\nbad,worse\ngood,best"}) {
    const TListIndex index(list, ',');
    const std::string text = list;
    EXPECT_EQ(Found(index, "good"), (std::vector<std::string>{std::to_string(text.find("good,better")) + ":good,better",
                                                               std::to_string(text.find("good,best")) + ":good,best"}))
        << "equal keys keep the list's order: " << list;
    EXPECT_EQ(Found(index, "man"), (std::vector<std::string>{std::to_string(text.find("man,")) + ":man,men"}))
        << "the last line needs no LF";
    EXPECT_TRUE(Found(index, "go").empty()) << "a key is a whole field";
    EXPECT_TRUE(Found(index, "worse").empty()) << "only the first field is a key";
  }
}

TEST(ListIndexTest, TextBeforeTheFirstLineFeedIsNoLine) {
  // With LF as the separator, the whole line is the key: HOP starts at 5, the empty line at 9 is
  // skipped, and SET starts at 10.
  const TListIndex whole("STOP\nHOP\n\nSET\n", '\n');
  EXPECT_TRUE(Found(whole, "STOP").empty());
  EXPECT_EQ(Found(whole, "HOP"), (std::vector<std::string>{"5:HOP"}));
  EXPECT_EQ(Found(whole, "SET"), (std::vector<std::string>{"10:SET"}));
  EXPECT_TRUE(Found(whole, "").empty()) << "empty lines are no keys";
  EXPECT_TRUE(Found(TListIndex("", '\n'), "").empty());
}

}  // namespace
}  // namespace lexivo
