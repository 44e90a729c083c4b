#include "window/suggest_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexical/errors.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/testing/fake_window_controls.h"
#include "suggest/suggestion_flow.h"
#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

using Words = std::vector<std::u16string>;

// A user at the edit box with the type-ahead list. The delay never really passes: Wait()
// fires the timer when it runs, as the front end does 200 ms after the last key.
class TypeAheadSession : public ::testing::Test {
 public:
  void SetUp() override {
    combo_.OnSelect = [this] { ++selects_; };
    combo_.RowSource = [this](std::u16string_view t) {
      asked_.emplace_back(t);
      return rows_;
    };
  }

  // Types `text` at the end of the edit box, one character at a time.
  void Type(std::u16string_view text, bool ctrl_or_alt = false) {
    for (char16_t c : text) {
      if (c == u'\b') {
        if (!ui_.Text.empty()) ui_.Text.pop_back();
      } else {
        ui_.Text += c;
      }
      combo_.KeyPress(c, ctrl_or_alt);
    }
  }
  void Wait() {
    if (!ui_.TypeAheadTimerRunning) return;
    EXPECT_EQ(ui_.TypeAheadDelayMs, 200);
    ui_.TypeAheadTimerRunning = false;
    combo_.TimerFired();
  }
  bool Press(TEditKey key) { return combo_.KeyDown(key); }
  bool Showing() const { return ui_.SuggestShowing; }
  // The list's state must match what the combo box believes.
  void ExpectInSync() {
    EXPECT_EQ(ui_.SuggestShowing, combo_.SuggestBox().Showing());
    EXPECT_EQ(ui_.SuggestRows, combo_.SuggestBox().Rows());
    EXPECT_EQ(ui_.SuggestHighlight, combo_.SuggestBox().Highlighted());
    EXPECT_EQ(ui_.SuggestTop, combo_.SuggestBox().TopRow());
    EXPECT_EQ(ui_.TypeAheadTimerRunning, combo_.TimerRunning());
  }

  testing::TFakeWindowControls ui_;
  TLxComboBox combo_{ui_};
  Words rows_{u"cob", u"cobalt", u"cod", u"-", u"cot", u"coy"};
  Words asked_;  // the texts the row source was asked for
  int selects_ = 0;
};

// One character shows nothing; the second, once the delay passed, shows the list; fast
// typing restarts the delay so that only the final text is asked for.
TEST_F(TypeAheadSession, TheListFollowsTheDelayAfterTheLastKey) {
  Type(u"c");
  EXPECT_TRUE(ui_.TypeAheadTimerRunning);
  Wait();
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(asked_.empty());

  Type(u"o");
  EXPECT_FALSE(Showing());  // not before the delay
  Wait();
  EXPECT_TRUE(Showing());
  EXPECT_EQ(asked_, Words{u"co"});
  EXPECT_EQ(ui_.SuggestRows, rows_);
  EXPECT_EQ(ui_.SuggestVisibleRows, 6);
  EXPECT_EQ(ui_.SuggestHighlight, -1);

  Type(u"bal");
  Wait();
  EXPECT_EQ(asked_, (Words{u"co", u"cobal"}));
  ExpectInSync();
}

// The same trimmed text is not asked for again; a new text is, and its rows arrive
// with no row highlighted.
TEST_F(TypeAheadSession, TheSameTrimmedTextIsNotFilledAgain) {
  Type(u"co");
  Wait();
  Press(TEditKey::Down);
  EXPECT_EQ(ui_.SuggestHighlight, 0);
  Type(u" ");  // "co " trims to "co"
  Wait();
  EXPECT_EQ(asked_, Words{u"co"});
  EXPECT_TRUE(Showing());
  EXPECT_EQ(ui_.SuggestHighlight, 0);

  Press(TEditKey::Escape);
  Type(u"\b");  // back to "co": the list returns without a fill
  Wait();
  EXPECT_TRUE(Showing());
  EXPECT_EQ(asked_, Words{u"co"});

  rows_ = {u"cob", u"cobalt"};
  Type(u"b");
  Wait();
  EXPECT_EQ(asked_, (Words{u"co", u"cob"}));
  EXPECT_EQ(ui_.SuggestRows, rows_);
  EXPECT_EQ(ui_.SuggestHighlight, -1);
  EXPECT_EQ(ui_.SuggestVisibleRows, 2);
  ExpectInSync();
}

// Text with a pattern character is no word start: the list is cleared and closed, and
// going back to the text before fills it again.
TEST_F(TypeAheadSession, PatternCharactersClearTheList) {
  for (const char16_t* pattern : {u"?", u"*", u"#", u"@", u"[", u"$", u"\\", u"{", u"+", u"^"}) {
    SCOPED_TRACE(U8(pattern));
    ui_.Text.clear();
    asked_.clear();
    combo_.FreeSuggest();
    Type(u"wor");
    Wait();
    ASSERT_TRUE(Showing());
    Type(pattern);
    Wait();
    EXPECT_FALSE(Showing());
    EXPECT_TRUE(combo_.MatchItems().empty());
    EXPECT_EQ(asked_, Words{u"wor"});
    Type(u"\b");
    Wait();
    EXPECT_TRUE(Showing());
    EXPECT_EQ(asked_, (Words{u"wor", u"wor"}));
    ExpectInSync();
  }
}

// Down and Up move the highlight over the separator; Up on the first row closes the
// list and leaves the typed text; Down on the last row stays; the keys are the list's
// only while it shows.
TEST_F(TypeAheadSession, ArrowKeysMoveTheHighlight) {
  EXPECT_FALSE(Press(TEditKey::Down));  // no list: the window scrolls
  Type(u"co");
  Wait();
  EXPECT_TRUE(Press(TEditKey::Up));  // nothing highlighted: closes
  EXPECT_FALSE(Showing());
  Type(u" ");
  Wait();
  ASSERT_TRUE(Showing());

  const int expected_down[] = {0, 1, 2, 4, 5, 5};
  for (int row : expected_down) {
    EXPECT_TRUE(Press(TEditKey::Down));
    EXPECT_EQ(ui_.SuggestHighlight, row);
  }
  EXPECT_TRUE(Press(TEditKey::Up));
  EXPECT_TRUE(Press(TEditKey::Up));
  EXPECT_EQ(ui_.SuggestHighlight, 2);  // over the separator
  Press(TEditKey::Up);
  Press(TEditKey::Up);
  EXPECT_EQ(ui_.SuggestHighlight, 0);
  EXPECT_TRUE(Showing());
  EXPECT_TRUE(Press(TEditKey::Up));
  EXPECT_FALSE(Showing());
  EXPECT_EQ(ui_.Text, u"co ");
  EXPECT_EQ(selects_, 0);
  EXPECT_FALSE(Press(TEditKey::Up));
  ExpectInSync();
}

// Page keys scroll ten rows at a time and highlight the top row; the arrow keys keep
// the highlighted row in view.
TEST_F(TypeAheadSession, PageKeysScrollALongList) {
  rows_.clear();
  for (int i = 0; i < 25; ++i) rows_.push_back(u"co" + U16(std::to_string(i)));
  rows_[15] = u"-";
  Type(u"co");
  Wait();
  EXPECT_EQ(ui_.SuggestVisibleRows, 10);
  struct Step {
    TEditKey key;
    int top, highlight;
  };
  const Step steps[] = {
      {TEditKey::PageDown, 10, 10}, {TEditKey::PageDown, 15, 16},  // the separator is skipped
      {TEditKey::PageDown, 15, 16}, {TEditKey::PageUp, 5, 5},      {TEditKey::PageUp, 0, 0},
      {TEditKey::Down, 0, 1},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Press(s.key));
    EXPECT_EQ(ui_.SuggestTop, s.top);
    EXPECT_EQ(ui_.SuggestHighlight, s.highlight);
  }
  for (int i = 0; i < 9; ++i) Press(TEditKey::Down);
  EXPECT_EQ(ui_.SuggestHighlight, 10);
  EXPECT_EQ(ui_.SuggestTop, 1);
  Press(TEditKey::PageDown);
  for (int i = 0; i < 12; ++i) Press(TEditKey::Up);
  EXPECT_EQ(ui_.SuggestHighlight, 0);
  EXPECT_EQ(ui_.SuggestTop, 0);
  ExpectInSync();
}

// Enter, a double click and the Search button accept a row: it becomes the edit text,
// the list closes and the window is asked once to look it up. A separator or no
// highlighted row only closes the list.
TEST_F(TypeAheadSession, AcceptingARow) {
  Type(u"co");
  Wait();
  Press(TEditKey::Down);
  Press(TEditKey::Down);
  EXPECT_TRUE(combo_.KeyPress(u'\r', false));
  EXPECT_EQ(ui_.Text, u"cobalt");
  EXPECT_FALSE(Showing());
  EXPECT_EQ(selects_, 1);

  ui_.Text = u"co";
  combo_.FreeSuggest();
  Type(u" ");
  Wait();
  combo_.ListDoubleClick(3);  // the separator
  EXPECT_FALSE(Showing());
  EXPECT_EQ(ui_.Text, u"co ");
  EXPECT_EQ(selects_, 1);

  Type(u"\b");
  Wait();
  ASSERT_TRUE(Showing());
  EXPECT_FALSE(combo_.KeyPress(u'\r', false));  // nothing highlighted: the window searches
  EXPECT_FALSE(Showing());
  EXPECT_EQ(selects_, 1);

  Type(u" ");
  Wait();
  combo_.ListClick(3);  // a separator cannot be highlighted
  EXPECT_EQ(ui_.SuggestHighlight, -1);
  EXPECT_FALSE(combo_.OKCloseSuggest());
  EXPECT_FALSE(Showing());
  Type(u"\b");
  Wait();
  combo_.ListClick(4);
  EXPECT_TRUE(combo_.OKCloseSuggest());
  EXPECT_EQ(ui_.Text, u"cot");
  EXPECT_EQ(selects_, 2);
  combo_.ListDoubleClick(5);  // a stale click after the list closed
  EXPECT_EQ(selects_, 2);
  EXPECT_EQ(ui_.Text, u"cot");
  ExpectInSync();
}

// Every way of closing cancels a pending fill, so the list never appears after the
// user went on.
TEST_F(TypeAheadSession, ClosingCancelsThePendingFill) {
  struct Case {
    const char* name;
    void (*act)(TypeAheadSession&);
  };
  const Case cases[] = {
      {"Esc", [](TypeAheadSession& s) { EXPECT_TRUE(s.combo_.KeyPress(0x1B, false)); }},
      {"Ctrl shortcut", [](TypeAheadSession& s) { s.Type(u"v", true); }},
      {"blank text",
       [](TypeAheadSession& s) {
         s.ui_.Text = u"  ";
         s.combo_.KeyPress(u' ', false);
       }},
      {"window moved", [](TypeAheadSession& s) { s.combo_.CloseSuggest(); }},
      {"left the edit box", [](TypeAheadSession& s) { s.combo_.KeyWordExit(false); }},
      {"Search button", [](TypeAheadSession& s) { EXPECT_FALSE(s.combo_.OKCloseSuggest()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Text.clear();
    combo_.FreeSuggest();
    Type(u"co");
    Wait();
    ASSERT_TRUE(Showing());
    Type(u"b");  // the next fill is pending
    c.act(*this);
    EXPECT_FALSE(Showing());
    EXPECT_FALSE(ui_.TypeAheadTimerRunning);
    combo_.TimerFired();  // a tick that was already queued
    EXPECT_FALSE(Showing());
    ExpectInSync();
  }
  EXPECT_EQ(selects_, 0);
}

// The list stays open when the focus moves into it; Esc as a key closes it, and
// WasShowingClose tells whether it was open.
TEST_F(TypeAheadSession, FocusIntoTheListKeepsItOpen) {
  Type(u"co");
  Wait();
  combo_.KeyWordExit(true);
  EXPECT_TRUE(Showing());
  EXPECT_TRUE(Press(TEditKey::Escape));
  EXPECT_FALSE(Showing());
  EXPECT_FALSE(combo_.WasShowingClose());
  Type(u" ");
  Wait();
  EXPECT_TRUE(combo_.WasShowingClose());
  EXPECT_FALSE(Showing());
}

// No list when the user does not want one, when the window cannot show it now (hidden,
// or the edit box lost the focus while the delay ran), when there are no suggestions, or
// when the dictionary cannot be read.
TEST_F(TypeAheadSession, NoListWhenNotWantedOrNothingToShow) {
  combo_.WantShowSuggestions = false;
  Type(u"co");
  EXPECT_FALSE(ui_.TypeAheadTimerRunning);
  combo_.WantShowSuggestions = true;

  bool can_update = false;
  combo_.CanUpdate = [&] { return can_update; };
  Type(u"b");
  Wait();
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(asked_.empty());
  can_update = true;

  rows_.clear();
  Type(u"a");
  Wait();
  EXPECT_FALSE(Showing());
  EXPECT_EQ(asked_, Words{u"coba"});

  combo_.RowSource = [](std::u16string_view) -> Words { throw ELxError("Invalid database pointer"); };
  Type(u"l");
  EXPECT_NO_THROW(Wait());
  EXPECT_FALSE(Showing());
  EXPECT_TRUE(combo_.MatchItems().empty());
  ExpectInSync();
}

// Over a dictionary: the rows are the suggestion flow's. A short prefix lists the words
// that begin with it; a misspelling lists them, a separator and corrections, and two
// presses of Down and Enter take the row below the separator.
TEST(TypeAheadOverDictionary, TypingAndChoosingACorrection) {
  TLxDatabase db;
  db.SetDatabaseFileName(testing::SharedSyntheticDbPath());
  TUsageFilter filter;
  TSuggestionFlow flow(db, filter);
  testing::TFakeWindowControls ui;
  TLxComboBox combo(ui);
  combo.RowSource = [&](std::u16string_view t) { return flow.MatchItems(t); };
  std::u16string selected;
  combo.OnSelect = [&] { selected = ui.Text; };
  auto type = [&](std::u16string_view text) {
    for (char16_t c : text) {
      ui.Text += c;
      combo.KeyPress(c, false);
    }
    ui.TypeAheadTimerRunning = false;
    combo.TimerFired();
  };

  type(u"co");
  ASSERT_TRUE(ui.SuggestShowing);
  EXPECT_EQ(ui.SuggestRows, (Words{u"coffeehouse", u"color", u"coloring", u"colour", u"colouring"}));
  EXPECT_EQ(ui.SuggestVisibleRows, 5);

  ui.Text.clear();
  combo.KeyPress(u'\b', false);
  type(u"goo");
  ASSERT_TRUE(ui.SuggestShowing);
  EXPECT_EQ(ui.SuggestRows, (Words{u"good", u"-", u"go down", u"go under"}));
  combo.KeyDown(TEditKey::Down);
  combo.KeyDown(TEditKey::Down);
  EXPECT_TRUE(combo.KeyPress(u'\r', false));
  EXPECT_EQ(selected, u"go down");
  EXPECT_EQ(ui.Text, u"go down");
  EXPECT_FALSE(ui.SuggestShowing);
  EXPECT_EQ(db.DataOpenCount(), 0);
}

}  // namespace
}  // namespace lexivo
