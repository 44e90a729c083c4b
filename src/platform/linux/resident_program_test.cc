#include "platform/linux/resident_program.h"

#include <gtest/gtest.h>

#include <string>

namespace lexivo {
namespace {

TEST(ResidentProgramTest, RestartsAtMostThreeTimesAMinute) {
  struct Case {
    std::string history;
    int64_t now;
    bool allowed;
    std::string next;
  };
  const Case cases[] = {
      {"", 1000, true, "1000"},
      {"990", 1000, true, "990,1000"},
      {"950,990", 1000, true, "950,990,1000"},
      {"950,960,990", 1000, false, ""},
      {"930,960,990", 1000, true, "960,990,1000"},  // the first is over a minute old
      {"940,960,990", 1000, true, "960,990,1000"},  // exactly a minute: gone
      {"x,,12a,-5,2000,960", 1000, true, "960,1000"},  // junk and future times are ignored
  };
  for (const Case& c : cases) {
    std::string next;
    EXPECT_EQ(MayRestart(c.history, c.now, next), c.allowed) << c.history;
    if (c.allowed) {
      EXPECT_EQ(next, c.next) << c.history;
    }
  }
  // Three failures in a row, one restart each, then none.
  std::string history;
  int restarts = 0;
  for (int64_t t = 5000; t < 5004; ++t) {
    std::string next;
    if (!MayRestart(history, t, next)) break;
    history = next;
    ++restarts;
  }
  EXPECT_EQ(restarts, kMaxRestarts);
}

}  // namespace
}  // namespace lexivo
