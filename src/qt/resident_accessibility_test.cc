/*
 * Checks both functions against a fake switch, with settings in a fresh temporary directory for
 * each case so that no stored flag carries over.
 */
#include "qt/resident_accessibility.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/testing/fake_accessibility_switch.h"

namespace lexivo {
namespace {

// The user and machine roots are subfolders of the temporary directory, which lives as long as the
// store.
struct TStore {
  QTemporaryDir dir;
  TSettingData data{dir.path().toStdString(), TSettingRoot{dir.path().toStdString() + "/user", false},
                    TSettingRoot{dir.path().toStdString() + "/machine", true}};
};

TEST(ResidentAccessibilityTest, AsksOnceWhileTheSwitchIsOffAndNeverTurnsItOff) {
  struct Case {
    const char* name;
    std::optional<bool> state;
    bool due;
  };
  // The unreadable state, nullopt, compares unequal to false, so no question is due.
  const Case cases[] = {
      {"off", false, true},
      {"on already", true, false},
      {"unreadable (no session bus)", std::nullopt, false},
  };
  for (const Case& test : cases) {
    TStore store;
    testing::TFakeAccessibilitySwitch accessibility;
    accessibility.State = test.state;
    EXPECT_EQ(AccessibilityQuestionDue(accessibility, store.data), test.due) << test.name;
    // Asking must never touch the switch.
    EXPECT_TRUE(accessibility.Sets.empty()) << test.name;
  }
}

TEST(ResidentAccessibilityTest, TheAnswerIsKeptEitherWay) {
  for (const bool yes : {true, false}) {
    TStore store;
    testing::TFakeAccessibilitySwitch accessibility;
    EXPECT_TRUE(AnswerAccessibilityQuestion(accessibility, store.data, yes));
    // A yes sets the switch once, to true; a no sets nothing.
    EXPECT_EQ(accessibility.Sets, yes ? std::vector<bool>{true} : std::vector<bool>{}) << yes;
    // Turned off again later by the user: not asked again.
    accessibility.State = false;
    EXPECT_FALSE(AccessibilityQuestionDue(accessibility, store.data)) << yes;
  }
  // A switch that does not take the change says so.
  TStore store;
  testing::TFakeAccessibilitySwitch broken;
  // With Works false the set fails, and the answer returns false.
  broken.Works = false;
  EXPECT_FALSE(AnswerAccessibilityQuestion(broken, store.data, true));
}

}  // namespace
}  // namespace lexivo
