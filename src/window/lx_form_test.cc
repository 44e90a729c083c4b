#include "window/lx_form.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "platform/testing/fake_window_controls.h"
#include "platform/testing/fake_window_shell.h"
#include "platform/testing/fixed_font_metrics.h"
#include "tests/error_text.h"
#include "tests/real_db.h"
#include "tests/synthetic_db.h"
#include "util/text.h"
#include "window/messages.h"

namespace lexivo {
namespace {

using ::testing::Contains;
using ::testing::Not;

using Words = std::vector<std::u16string>;

const testing::TFixedFontMetrics kMetrics;

// The base window that also counts its panel rebuilds and records what it highlighted.
class TRecordingForm : public TLxForm {
 public:
  explicit TRecordingForm(testing::TFakeWindowControls& ui) : TLxForm(ui, kMetrics) {
    ui.Widths[static_cast<size_t>(TControl::DefPanel)] = 600;
  }
  int DefinitionsShown = 0;
  Words Highlighted;  // the words senses were marked for ("" clears)

 protected:
  void ShowDefinitions() override {
    ++DefinitionsShown;
    TLxForm::ShowDefinitions();
  }
  void HighlightSenses(std::u16string_view word) override {
    Highlighted.emplace_back(word);
    TLxForm::HighlightSenses(word);
  }
};

// The indexes of the panel's items of `kind`.
std::vector<int> ItemsOf(const TDefinitionsLayout& l, TDefItemKind kind) {
  std::vector<int> out;
  for (size_t i = 0; i < l.Items.size(); ++i)
    if (l.Items[i].Kind == kind) out.push_back(static_cast<int>(i));
  return out;
}

// The texts of the panel's items of `kind`.
Words TextsOf(const TDefinitionsLayout& l, TDefItemKind kind) {
  Words out;
  for (int i : ItemsOf(l, kind)) out.push_back(l.Items[static_cast<size_t>(i)].Text);
  return out;
}

// The definition box of the sense whose number is item `label`.
const TDefItem& DefinitionOf(const TDefinitionsLayout& l, int label) {
  const int sense = l.Items[static_cast<size_t>(label)].Sense;
  for (const TDefItem& i : l.Items)
    if (i.Kind == TDefItemKind::Definition && i.Sense == sense) return i;
  throw std::logic_error("no definition box");
}

// The sense-number item of the sense whose definition is `definition`.
int LabelOf(const TDefinitionsLayout& l, std::u16string_view definition) {
  for (size_t i = 0; i < l.Items.size(); ++i)
    if (l.Items[i].Kind == TDefItemKind::SenseNumber && DefinitionOf(l, static_cast<int>(i)).Text == definition)
      return static_cast<int>(i);
  throw std::logic_error("no such sense");
}

// Sense numbers count from 1 under every heading.
void ExpectNumberedPerHeading(const TDefinitionsLayout& l) {
  int next = 0;
  for (const TDefItem& i : l.Items) {
    if (i.Kind == TDefItemKind::Heading) next = 1;
    if (i.Kind == TDefItemKind::SenseNumber) {
      EXPECT_EQ(i.Text, U16(std::to_string(next++) + "."));
    }
  }
}

class LxFormTest : public ::testing::Test {
 protected:
  void SetUp() override { form_.LxDatabase().SetDatabaseFileName(testing::SharedSyntheticDbPath()); }

  // The user types `word` and presses Search.
  bool Search(std::u16string_view word) {
    ui_.SetKeyWordText(word);
    form_.KeyWordChange();
    return form_.LookupKeyWord();
  }
  // The user picks the tab with `caption`.
  void ChooseTab(std::u16string_view caption) {
    ui_.SetSelectedTab(ui_.FindTab(caption));
    form_.ViewTabsChange();
  }
  // After every command: the file closed and the cursor back to normal.
  void ExpectIdle() {
    EXPECT_EQ(form_.LxDatabase().DataOpenCount(), 0);
    EXPECT_EQ(ui_.BusyDepth, 0);
  }

  testing::TFakeWindowControls ui_;
  TRecordingForm form_{ui_};
};

// Typing enables the buttons; a found word fills the tabs, the word list, the
// part-of-speech buttons and the history, and leaves Search disabled until the next edit.
TEST_F(LxFormTest, LookupShowsRelationsAndRecordsHistory) {
  EXPECT_FALSE(ui_.Enabled(TControl::SearchButton));
  EXPECT_FALSE(ui_.Enabled(TControl::PreviousBut));
  EXPECT_FALSE(ui_.Enabled(TControl::Minus));
  EXPECT_FALSE(ui_.Visible(TControl::PlusMinus));
  EXPECT_FALSE(ui_.Visible(TControl::WordTypePanel));

  ui_.SetKeyWordText(u"  dog ");
  form_.KeyWordChange();
  EXPECT_TRUE(ui_.Enabled(TControl::SearchButton));
  EXPECT_TRUE(ui_.Enabled(TControl::CopyButton));
  EXPECT_FALSE(ui_.Enabled(TControl::SpeechBut));  // no speech engine
  form_.SearchButtonClick();

  EXPECT_EQ(form_.LookupText(), u"dog");
  EXPECT_EQ(form_.DefinitionsShown, 1);
  EXPECT_FALSE(ui_.Enabled(TControl::SearchButton));
  EXPECT_EQ(ui_.Tabs, (Words{u"Nearest", u"Synonyms", u"Derived", u"Parts", u"Type of"}));
  EXPECT_EQ(ui_.SelectedTabCaption(), u"Synonyms");
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"domestic dog"));
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"chase"));  // the verb's synonyms too
  ASSERT_EQ(ui_.WordTypeButtons.size(), 2u);
  EXPECT_EQ(ui_.WordTypeButtons[0].Caption, u"&Noun");
  EXPECT_EQ(ui_.WordTypeButtons[1].Caption, u"Ver&b");
  EXPECT_TRUE(ui_.Visible(TControl::WordTypePanel));
  EXPECT_EQ(ui_.History, Words{u"dog"});
  EXPECT_EQ(form_.LastRecentIndex(), 0);
  EXPECT_FALSE(ui_.Enabled(TControl::PreviousBut));
  EXPECT_TRUE(form_.AddedHistory());
  EXPECT_FALSE(form_.NotFoundPage());
  ExpectIdle();

  EXPECT_TRUE(Search(u"set"));
  EXPECT_TRUE(ui_.Enabled(TControl::PreviousBut));
  ExpectIdle();
}

// Blank input never reaches the engine: it clears the display and keeps the history.
// Typing shows the type-ahead list once the delay has passed; Down, Down and Enter take
// the row below the separator and look it up; Esc closes the list and Search then
// looks up what was typed.
TEST_F(LxFormTest, TypeAheadListWhileTyping) {
  auto type = [&](std::u16string_view text) {
    for (char16_t c : text) {
      ui_.SetKeyWordText(ui_.Text + c);
      form_.KeyWordChange();
      EXPECT_FALSE(form_.KeyWordKeyPress(c));
    }
    ASSERT_TRUE(ui_.TypeAheadTimerRunning);
    ui_.TypeAheadTimerRunning = false;
    form_.KeyWordCombo().TimerFired();
  };
  type(u"goo");
  ASSERT_TRUE(ui_.SuggestShowing);
  EXPECT_EQ(ui_.SuggestRows, (std::vector<std::u16string>{u"good", u"-", u"go down", u"go under"}));
  EXPECT_TRUE(form_.KeyWordKeyDown(TEditKey::Down, false));
  EXPECT_TRUE(form_.KeyWordKeyDown(TEditKey::Down, false));
  EXPECT_TRUE(form_.KeyWordKeyPress(u'\r'));
  EXPECT_FALSE(ui_.SuggestShowing);
  ASSERT_FALSE(ui_.Posted.empty());
  EXPECT_EQ(ui_.Posted.back(), kLookupKeyWord);
  EXPECT_TRUE(form_.HandleMessage(kLookupKeyWord));
  EXPECT_EQ(form_.LookupText(), u"go down");

  ui_.SetKeyWordText(u"");
  type(u"goo");
  ASSERT_TRUE(ui_.SuggestShowing);
  EXPECT_TRUE(form_.KeyWordKeyPress(0x1B));
  EXPECT_FALSE(ui_.SuggestShowing);
  form_.SearchButtonClick();
  EXPECT_EQ(form_.LookupText(), u"goo");
  ExpectIdle();
}

TEST_F(LxFormTest, BlankInputClears) {
  ASSERT_TRUE(Search(u"dog"));  // a noun and a verb: their buttons show
  ASSERT_TRUE(ui_.Visible(TControl::WordTypePanel));
  ui_.AllSelected = false;
  for (const char16_t* blank : {u"", u"   ", u"\t "}) {
    EXPECT_FALSE(Search(blank));
    EXPECT_TRUE(ui_.Tabs.empty());
    EXPECT_TRUE(ui_.WordList.empty());
    EXPECT_FALSE(ui_.Visible(TControl::PlusMinus));
    EXPECT_FALSE(ui_.Visible(TControl::InfoPanel));
    EXPECT_FALSE(ui_.Visible(TControl::WordTypePanel)) << "no buttons of the last word";
    EXPECT_FALSE(ui_.Enabled(TControl::SearchButton));
    EXPECT_TRUE(ui_.AllSelected);
  }
  EXPECT_EQ(form_.DefinitionsShown, 1);
  EXPECT_EQ(form_.LxDatabase().LookupWord(), u"dog");
  EXPECT_EQ(ui_.History, Words{u"dog"});
  ExpectIdle();
}

// The history: a word looked up again moves to the end; the entry the user went back to
// moves before a new word; browsing never reorders.
TEST_F(LxFormTest, HistoryOrder) {
  ASSERT_TRUE(Search(u"dog"));
  ASSERT_TRUE(Search(u"set"));
  ASSERT_TRUE(Search(u"dog"));
  EXPECT_EQ(ui_.History, (Words{u"set", u"dog"}));
  EXPECT_EQ(form_.LastRecentIndex(), 1);

  ASSERT_TRUE(Search(u"house"));  // set, dog, house
  const Words order{u"set", u"dog", u"house"};
  form_.PreviousButClick();
  EXPECT_EQ(form_.LookupText(), u"dog");
  form_.PreviousButClick();
  EXPECT_EQ(form_.LookupText(), u"set");
  EXPECT_EQ(form_.LastRecentIndex(), 0);
  EXPECT_FALSE(ui_.Enabled(TControl::PreviousBut));
  form_.PreviousButClick();  // nothing before the first entry
  EXPECT_EQ(form_.LookupText(), u"set");
  form_.ForwardButClick();
  EXPECT_EQ(form_.LookupText(), u"dog");
  EXPECT_TRUE(ui_.Enabled(TControl::ForwardBut));
  form_.ForwardButClick();
  EXPECT_EQ(form_.LookupText(), u"house");
  EXPECT_FALSE(ui_.Enabled(TControl::ForwardBut));
  EXPECT_EQ(ui_.History, order);

  form_.PreviousButClick();
  form_.PreviousButClick();  // back at "set"
  ASSERT_TRUE(Search(u"box"));
  EXPECT_EQ(ui_.History, (Words{u"dog", u"house", u"set", u"box"}));
  EXPECT_EQ(form_.LastRecentIndex(), 3);
  ExpectIdle();
}

// Previous after a typed word that was not found shows the entry on record, not the one
// before it; the word not found is not recorded.
TEST_F(LxFormTest, PreviousAfterWordNotFound) {
  ASSERT_TRUE(Search(u"dog"));
  ASSERT_TRUE(Search(u"set"));
  EXPECT_FALSE(Search(u"sett"));
  EXPECT_EQ(ui_.History, (Words{u"dog", u"set"}));
  form_.PreviousButClick();
  EXPECT_EQ(form_.LookupText(), u"set");
  EXPECT_EQ(ui_.History, (Words{u"dog", u"set"}));
  ExpectIdle();
}

// The history keeps the newest words when it is full.
TEST_F(LxFormTest, HistoryLengthIsBounded) {
  for (int i = 0; i < TLxForm::kHistoryLimit - 1; ++i) ui_.History.push_back(u"w" + U16(std::to_string(i)));
  ASSERT_TRUE(Search(u"dog"));
  ASSERT_TRUE(Search(u"set"));
  ASSERT_EQ(ui_.HistoryCount(), TLxForm::kHistoryLimit);
  EXPECT_EQ(ui_.History.front(), u"w1");
  EXPECT_EQ(ui_.History.back(), u"set");
  EXPECT_EQ(form_.LastRecentIndex(), TLxForm::kHistoryLimit - 1);
  form_.PreviousButClick();
  EXPECT_EQ(form_.LookupText(), u"dog");
}

// Delete in the open drop-down removes the highlighted entry; Previous still walks the
// remaining history.
TEST_F(LxFormTest, DeletingHistoryEntriesKeepsThePosition) {
  for (const char16_t* w : {u"dog", u"set", u"house"}) ASSERT_TRUE(Search(w));
  ui_.DroppedDown = true;
  for (int i : {2, 0}) {  // "house", the entry on show, then "dog"
    ui_.Highlighted = i;
    form_.KeyWordKeyDown(TEditKey::Delete, false);
  }
  ui_.DroppedDown = false;
  EXPECT_EQ(ui_.History, Words{u"set"});
  EXPECT_EQ(form_.LastRecentIndex(), 0);
  form_.PreviousButClick();
  EXPECT_EQ(form_.LookupText(), u"set");
  ExpectIdle();
}

// A found word without synonyms opens on the first fallback kind it has; without any,
// the list is empty on the synonyms.
TEST_F(LxFormTest, FallbackRelation) {
  ASSERT_TRUE(Search(u"bad"));  // antonyms and similar words only
  EXPECT_EQ(form_.CurrentSynType(), TSynType::Similar);
  EXPECT_EQ(ui_.Tabs, (Words{u"Nearest", u"Antonyms", u"Similar"}));
  EXPECT_EQ(ui_.SelectedTabCaption(), u"Similar");
  EXPECT_EQ(ui_.WordListTexts(), (Words{u"awful", u"dreadful", u"terrible"}));

  ASSERT_TRUE(Search(u"carnivore"));  // only "Types"
  EXPECT_EQ(form_.CurrentSynType(), TSynType::Synonym);
  EXPECT_EQ(ui_.Tabs, (Words{u"Nearest", u"Types"}));
  EXPECT_EQ(ui_.SelectedTab(), -1);
  EXPECT_TRUE(ui_.WordList.empty());
  ExpectIdle();
}

// Relation tabs and depth: "Type of" of "dog" is its hypernyms; "+" goes one level up,
// "-" back; a relation without depth hides the buttons.
TEST_F(LxFormTest, RelationTabsWithDepth) {
  ASSERT_TRUE(Search(u"dog"));
  ChooseTab(u"Type of");
  EXPECT_EQ(form_.CurrentSynType(), TSynType::TypeOf);
  EXPECT_EQ(ui_.WordListTexts(), (Words{u"canid", u"canine", u"domestic animal", u"domesticated animal"}));
  EXPECT_TRUE(ui_.Visible(TControl::PlusMinus));
  EXPECT_TRUE(ui_.Enabled(TControl::Plus));
  EXPECT_FALSE(ui_.Enabled(TControl::Minus));

  form_.SynonymsKeyPress(u'+');
  EXPECT_EQ(form_.CurOrder(), 2);
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"carnivore"));  // the hypernym of "canine"
  EXPECT_TRUE(ui_.Enabled(TControl::Minus));
  EXPECT_FALSE(ui_.Enabled(TControl::Plus));
  form_.SynonymsKeyPress(u'+');  // disabled: nothing happens
  EXPECT_EQ(form_.CurOrder(), 2);

  form_.SynonymsKeyPress(u'-');
  EXPECT_EQ(form_.CurOrder(), 1);
  EXPECT_EQ(ui_.WordListTexts(), (Words{u"canid", u"canine", u"domestic animal", u"domesticated animal"}));
  EXPECT_FALSE(ui_.Enabled(TControl::Minus));

  ChooseTab(u"Parts");  // the tail has no parts of its own
  EXPECT_EQ(ui_.WordListTexts(), Words{u"flag"});
  EXPECT_FALSE(ui_.Visible(TControl::PlusMinus));
  ChooseTab(u"Synonyms");
  EXPECT_EQ(form_.CurrentSynType(), TSynType::Synonym);
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"domestic dog"));
  ExpectIdle();
}

// A word that is not found: the "Nearest" tab with the index words around it between
// ".." rows, the nearest word selected, and the not-found page's content.
TEST_F(LxFormTest, NotFoundShowsNearestWordsAndHelp) {
  form_.NumberOfNearestWords = 3;
  EXPECT_FALSE(Search(u"dogz"));
  EXPECT_EQ(form_.DefinitionsShown, 1);
  EXPECT_EQ(ui_.Tabs, Words{u"Nearest"});
  EXPECT_EQ(ui_.SelectedTab(), 0);
  EXPECT_EQ(form_.CurrentSynType(), TSynType::Nearest);
  const Words rows = ui_.WordListTexts();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows.front(), u"..");
  EXPECT_EQ(rows.back(), u"..");
  ASSERT_GE(ui_.WordListSelected(), 1);
  EXPECT_EQ(rows[static_cast<size_t>(ui_.WordListSelected()) - 1], u"dog");  // "dogz" would follow it
  ASSERT_TRUE(form_.NotFoundPage());
  EXPECT_EQ(form_.NotFoundPage()->Heading, u"Word not found: dogz");
  EXPECT_THAT(form_.NotFoundPage()->Help.Corrections, Contains(u"dog"));
  EXPECT_TRUE(ui_.History.empty());

  // The leading ".." grows the list upwards around its first word.
  const std::u16string first = rows[1];
  ui_.SetWordListSelected(0);
  form_.SynonymsDblClick();
  const Words up = ui_.WordListTexts();
  EXPECT_EQ(up[static_cast<size_t>(ui_.WordListSelected())], first);
  EXPECT_LT(MakeIndexKey(up[1]), MakeIndexKey(first));

  // A word of the list is looked up without its label.
  const int labelled = ui_.FindWordListItem(u"chop-chop [informal]");
  ASSERT_GE(labelled, 0);
  ui_.SetWordListSelected(labelled);
  form_.SynonymsKeyPress(u'\r');
  EXPECT_EQ(form_.LookupText(), u"chop-chop");
  ExpectIdle();
}

// Double-clicking a word looks it up without its "*" and label, or returns it to a
// modal caller.
TEST_F(LxFormTest, DoubleClickLooksUpOrReturns) {
  ASSERT_TRUE(Search(u"mice"));
  ASSERT_EQ(ui_.WordListTexts(), Words{u"computer mouse*"});
  ui_.SetWordListSelected(0);
  EXPECT_EQ(form_.GetSelectedText(), u"computer mouse");
  form_.SynonymsDblClick();
  EXPECT_EQ(form_.LookupText(), u"computer mouse");
  EXPECT_EQ(ui_.Text, u"computer mouse");
  EXPECT_GE(ui_.KeyWordFocusCount, 1);

  // A click on a synonym marks the senses that hold it.
  ASSERT_TRUE(Search(u"colour"));
  form_.Highlighted.clear();
  ui_.SetWordListSelected(ui_.FindWordListItem(u"color [US]"));
  form_.SynonymsClick();
  EXPECT_EQ(form_.Highlighted, Words{u"color [US]"});
  const int label = ItemsOf(form_.Definitions(), TDefItemKind::SenseNumber).at(0);
  form_.SelectSense(label);  // a sense chosen: no marking
  form_.Highlighted.clear();
  form_.SynonymsClick();
  EXPECT_TRUE(form_.Highlighted.empty());
  form_.SelectSense(label);

  form_.SetListDoubleClickAction(TListDoubleClickAction::ldcReturnWord);
  ui_.SetWordListSelected(ui_.FindWordListItem(u"color [US]"));
  form_.SynonymsDblClick();
  EXPECT_EQ(ui_.ClosedWith, TModalResult::Ok);
  EXPECT_EQ(form_.GetSelectedText(), u"color");
  EXPECT_EQ(form_.LookupText(), u"colour");
  ExpectIdle();
}

// The panel follows every lookup at the panel's width, in the reader's variety; a word
// not found gets the not-found page, blank input an empty panel.
TEST_F(LxFormTest, DefinitionsPanelFollowsTheLookup) {
  using enum TDefItemKind;
  ASSERT_TRUE(Search(u"set"));
  const TDefinitionsLayout& l = form_.Definitions();
  EXPECT_EQ(l.ClientWidth, 600);
  EXPECT_GE(TextsOf(l, Heading).size(), 3u);
  EXPECT_GE(ItemsOf(l, SenseNumber).size(), 12u);
  ExpectNumberedPerHeading(l);
  EXPECT_FALSE(ui_.Visible(TControl::InfoPanel));

  ASSERT_TRUE(Search(u"dog"));  // sounds like "dogg", confused with "dig"
  EXPECT_TRUE(form_.Definitions().Info.Visible);
  EXPECT_TRUE(ui_.Visible(TControl::InfoPanel));

  ASSERT_TRUE(Search(u"mice"));
  EXPECT_TRUE(TextsOf(l, Heading).at(0).starts_with(u"Noun: mouse")) << U8(TextsOf(l, Heading).at(0));

  form_.UsageFilter().SetEnglishLanguage(TWordUsage::EngUK);
  ASSERT_TRUE(Search(u"colour"));
  EXPECT_TRUE(TextsOf(l, VariantLabel).empty());
  EXPECT_EQ(TextsOf(l, Examples), Words{u"\"a white colour is made up of many different wavelengths of light\""});
  form_.UsageFilter().SetEnglishLanguage(TWordUsage::EngUS);
  ASSERT_TRUE(Search(u"colour"));
  EXPECT_EQ(TextsOf(l, VariantLabel), Words{u" (N. Amer: color) "});

  EXPECT_FALSE(Search(u"dogz"));
  ASSERT_FALSE(l.Items.empty());
  EXPECT_EQ(l.Items[0].Kind, NotFoundHeading);
  EXPECT_EQ(l.Items[0].Text, u"Word not found: dogz");
  const std::vector<int> links = ItemsOf(l, Link);
  EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                          [&](int i) { return l.Items[static_cast<size_t>(i)].LinkTarget == u"dog"; }));
  EXPECT_EQ(form_.GetSelectedSynSet(), nullptr);
  form_.DefsResize();  // nothing to lay out again
  EXPECT_EQ(l.Items[0].Kind, NotFoundHeading);

  EXPECT_FALSE(Search(u"  "));
  EXPECT_TRUE(l.Items.empty());
  EXPECT_FALSE(ui_.Visible(TControl::InfoPanel));

  // A hidden panel keeps nothing of an earlier word.
  ASSERT_TRUE(Search(u"set"));
  form_.SetDefinitionsHeightPercent(0);
  ASSERT_TRUE(Search(u"dog"));
  EXPECT_TRUE(l.Items.empty());
  EXPECT_FALSE(ui_.Visible(TControl::InfoPanel));
  ExpectIdle();
}

// Clicking a sense number chooses that sense for the relations and the copy; clicking it
// again, or choosing a part of speech, gives the choice up.
TEST_F(LxFormTest, SelectingASense) {
  ASSERT_TRUE(Search(u"set"));
  const TDefinitionsLayout& l = form_.Definitions();
  TWordLookup& result = form_.LxDatabase().WordLookup();
  EXPECT_EQ(form_.GetSelectedSynSet(), nullptr);  // many senses, none chosen
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"put"));
  const std::vector<int> labels = ItemsOf(l, TDefItemKind::SenseNumber);
  form_.SelectSense(ItemsOf(l, TDefItemKind::Heading)[0]);  // not a sense number: ignored
  EXPECT_EQ(form_.SelectedSenseLabel(), -1);

  const int first = LabelOf(l, u"An unofficial association of people or groups");  // set, circle, band, lot
  form_.SelectSense(first);
  EXPECT_EQ(form_.SelectedSenseLabel(), first);
  const TDefItem& label = l.Items[static_cast<size_t>(first)];
  EXPECT_TRUE(label.Selected);
  EXPECT_TRUE(DefinitionOf(l, first).Selected);
  EXPECT_EQ(result.SenseNumber(), label.Sense);
  EXPECT_EQ(form_.GetSelectedSynSet(), &result.SynSet(label.Sense));
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"circle"));
  EXPECT_THAT(ui_.WordListTexts(), Not(Contains(u"put")));
  ExpectIdle();

  // Copying the chosen sense: its whole text, or the part selected in it.
  const int box = static_cast<int>(&DefinitionOf(l, first) - l.Items.data());
  EXPECT_TRUE(form_.CopyDefinitionItem(box, u""));
  EXPECT_EQ(ui_.Clipboard, u"An unofficial association of people or groups");
  EXPECT_TRUE(form_.CopyDefinitionItem(box, u"people\u00A0or"));
  EXPECT_EQ(ui_.Clipboard, u"people or");
  EXPECT_FALSE(form_.CopyDefinitionItem(first, u""));
  EXPECT_FALSE(form_.CopyDefinitionItem(static_cast<int>(l.Items.size()), u""));
  form_.DefinitionEnter([] { return std::u16string(u"unofficial"); });
  form_.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  form_.CopyButtonClick();
  EXPECT_EQ(ui_.Clipboard, u"unofficial");
  form_.DefinitionExit();

  // Another sense moves the choice; the same one again gives it up.
  form_.SelectSense(labels[5]);
  EXPECT_FALSE(l.Items[static_cast<size_t>(first)].Selected);
  EXPECT_FALSE(DefinitionOf(l, first).Selected);
  EXPECT_TRUE(l.Items[static_cast<size_t>(labels[5])].Selected);
  form_.SelectSense(labels[5]);
  EXPECT_EQ(form_.SelectedSenseLabel(), -1);
  EXPECT_FALSE(l.Items[static_cast<size_t>(labels[5])].Selected);
  EXPECT_EQ(result.SenseNumber(), -1);
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"circle"));
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"put"));

  // A sense of a part of speech the filter hides brings every part of speech back.
  form_.SelectSense(first);
  form_.WordTypeButtonClick(TWordType::Noun);
  EXPECT_EQ(form_.SelectedSenseLabel(), -1);
  EXPECT_FALSE(l.Items[static_cast<size_t>(first)].Selected);
  EXPECT_EQ(result.WordTypes(), WordTypeBit(TWordType::Noun));
  const auto verb = std::find_if(labels.begin(), labels.end(), [&](int i) {
    return l.Items[static_cast<size_t>(i)].WordType == TWordType::Verb;
  });
  ASSERT_NE(verb, labels.end());
  form_.SelectSense(*verb);
  EXPECT_TRUE(HasWordType(result.WordTypes(), TWordType::Verb));
  EXPECT_GE(ui_.WordTypeButtons.size(), 3u);
  EXPECT_EQ(result.SenseNumber(), l.Items[static_cast<size_t>(*verb)].Sense);
  ExpectIdle();
}

// A new width or a panel option lays the panel out again with the same sense chosen,
// even when the items before it change.
TEST_F(LxFormTest, RelayoutKeepsTheChosenSense) {
  ASSERT_TRUE(Search(u"set"));
  const TDefinitionsLayout& l = form_.Definitions();
  const int last = ItemsOf(l, TDefItemKind::SenseNumber).back();  // after senses with examples
  const int sense = l.Items[static_cast<size_t>(last)].Sense;
  form_.SelectSense(last);
  const int shown = form_.DefinitionsShown;

  form_.DefsResize();  // same width: nothing to do
  EXPECT_EQ(form_.DefinitionsShown, shown);
  ui_.Widths[static_cast<size_t>(TControl::DefPanel)] = 300;
  form_.DefsResize();
  EXPECT_EQ(form_.DefinitionsShown, shown + 1);
  EXPECT_EQ(l.ClientWidth, 300);
  ASSERT_GE(form_.SelectedSenseLabel(), 0);
  EXPECT_EQ(l.Items[static_cast<size_t>(form_.SelectedSenseLabel())].Sense, sense);
  EXPECT_TRUE(l.Items[static_cast<size_t>(form_.SelectedSenseLabel())].Selected);

  form_.SetShowExamples(false);
  EXPECT_TRUE(ItemsOf(l, TDefItemKind::Examples).empty());
  EXPECT_LT(form_.SelectedSenseLabel(), last);  // the examples boxes before it are gone
  EXPECT_EQ(l.Items[static_cast<size_t>(form_.SelectedSenseLabel())].Sense, sense);
  EXPECT_TRUE(DefinitionOf(l, form_.SelectedSenseLabel()).Selected);
  EXPECT_EQ(form_.LxDatabase().WordLookup().SenseNumber(), sense);
  ExpectIdle();
}

// A click on a synonym highlights the numbers of the senses that hold it (usage labels
// ignored); a click on nothing clears them.
TEST_F(LxFormTest, HighlightSensesOfASynonym) {
  ASSERT_TRUE(Search(u"set"));
  const TDefinitionsLayout& l = form_.Definitions();
  auto highlighted = [&] {
    Words out;
    for (int i : ItemsOf(l, TDefItemKind::SenseNumber))
      if (l.Items[static_cast<size_t>(i)].Highlighted) out.push_back(DefinitionOf(l, i).Text);
    return out;
  };
  ui_.SetWordListSelected(ui_.FindWordListItem(u"put"));
  form_.SynonymsClick();
  EXPECT_EQ(highlighted(), Words{u"Put into a certain place or abstract location"});
  ASSERT_GE(l.FirstHighlighted, 0);
  EXPECT_EQ(DefinitionOf(l, l.FirstHighlighted).Text, u"Put into a certain place or abstract location");

  ui_.SetWordListSelected(-1);
  form_.SynonymsClick();
  EXPECT_TRUE(highlighted().empty());
  EXPECT_EQ(l.FirstHighlighted, -1);

  ASSERT_TRUE(Search(u"colour"));
  ui_.SetWordListSelected(ui_.FindWordListItem(u"color [US]"));
  form_.SynonymsClick();
  EXPECT_EQ(highlighted().size(), 1u);
}

// The word list passes through the usage filter: hidden words drop out, flagged ones get
// their label, and the selection follows the word it was meant for.
TEST_F(LxFormTest, UsageFilterInTheWordList) {
  const TWordUsages uk = UsageBit(TWordUsage::EngUK);
  const TWordUsages vulgar = UsageBit(TWordUsage::Vulgar);
  const std::vector<TTaggedWord> words{
      {u"bloody", uk | vulgar}, {u"lorry", uk}, {u"truck", 0}, {u"wagon", BaseVocabUsage}};
  struct Case {
    TWordUsage variety;
    TLocaleShowOpt opt;
    bool hide_vulgar;
    Words rows;
  };
  const Case cases[] = {
      {TWordUsage::EngUS, TLocaleShowOpt::HideOtherLocales, true, {u"truck", u"wagon"}},
      {TWordUsage::EngUS, TLocaleShowOpt::FlagOtherLocales, true, {u"lorry [Brit]", u"truck", u"wagon"}},
      {TWordUsage::EngUS, TLocaleShowOpt::FlagOtherLocales, false,
       {u"bloody [Brit, vulgar]", u"lorry [Brit]", u"truck", u"wagon"}},
      {TWordUsage::EngAU, TLocaleShowOpt::HideOtherLocales, true, {u"lorry", u"truck", u"wagon"}},
  };
  form_.BoldBasicWords = true;
  for (const Case& c : cases) {
    form_.UsageFilter().SetShowOpt(c.opt);
    form_.UsageFilter().SetHideVulgar(c.hide_vulgar);
    form_.UsageFilter().SetEnglishLanguage(c.variety);
    form_.FillWordList(words, 2);
    EXPECT_EQ(ui_.WordListTexts(), c.rows) << static_cast<int>(c.variety) << "/" << static_cast<int>(c.opt);
    EXPECT_EQ(ui_.WordListItem(ui_.WordListSelected()), u"truck");
    EXPECT_TRUE(ui_.WordList.back().Bold);
    EXPECT_FALSE(ui_.WordList.front().Bold);
  }
  form_.FillWordList(words, 0);  // "bloody", hidden
  EXPECT_EQ(ui_.WordListSelected(), -1);

  // The same through a lookup: an American user who hides other locales does not see
  // the British spellings among the synonyms of "colour".
  form_.UsageFilter().SetEnglishLanguage(TWordUsage::EngUS);
  form_.UsageFilter().SetShowOpt(TLocaleShowOpt::HideOtherLocales);
  ASSERT_TRUE(Search(u"colour"));
  EXPECT_EQ(ui_.WordListTexts(), (Words{u"color", u"coloring"}));
}

// The part-of-speech buttons filter the senses: the word list follows, and a relation
// that the filter removes falls back to the synonyms. One part of speech: no panel.
TEST_F(LxFormTest, PartOfSpeechFilter) {
  ASSERT_TRUE(Search(u"dog"));
  ChooseTab(u"Type of");
  form_.WordTypeButtonClick(TWordType::Verb);
  EXPECT_EQ(ui_.DownWordType, TWordType::Verb);
  // The definitions scroll to the verbs' heading.
  EXPECT_GT(ui_.DefinitionsTop, 0);
  EXPECT_EQ(ui_.DefinitionsTop, form_.Definitions().TypeLabelTops[static_cast<size_t>(TWordType::Verb)]);
  EXPECT_EQ(form_.CurrentSynType(), TSynType::Synonym);
  EXPECT_EQ(ui_.SelectedTabCaption(), u"Synonyms");
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"chase"));
  EXPECT_THAT(ui_.WordListTexts(), Not(Contains(u"domestic dog")));
  EXPECT_EQ(ui_.Tabs, (Words{u"Nearest", u"Synonyms", u"Derived"}));

  form_.WordTypeButtonClick(TWordType::Verb);  // up again: every part of speech
  EXPECT_FALSE(ui_.DownWordType);
  EXPECT_THAT(ui_.WordListTexts(), Contains(u"domestic dog"));
  EXPECT_THAT(ui_.Tabs, Contains(u"Type of"));

  ASSERT_TRUE(Search(u"house"));
  EXPECT_EQ(ui_.WordTypeButtons.size(), 1u);
  EXPECT_FALSE(ui_.Visible(TControl::WordTypePanel));

  // Buttons that do not fit the panel are left out.
  ui_.Widths[static_cast<size_t>(TControl::WordTypePanel)] = 6 + 2 * (75 + 4) + 1;
  ASSERT_TRUE(Search(u"set"));  // noun, verb, other
  EXPECT_EQ(ui_.WordTypeButtons.size(), 2u);
  EXPECT_TRUE(ui_.Visible(TControl::WordTypePanel));
  ExpectIdle();
}

TEST_F(LxFormTest, CtrlBackspaceDeletesTheLastWord) {
  struct Case {
    const char16_t* text;
    int caret;  // -1: at the end
    const char16_t* after;
  };
  const Case cases[] = {
      {u"big red", -1, u"big "},   {u"big", -1, u""},           {u"big red", 5, u"big "},
      {u"well-known", -1, u"well-"}, {u"it's", -1, u"it'"},     {u"big red", 0, u"big red"},
      {u"", -1, u""},
  };
  for (const Case& c : cases) {
    ui_.SetKeyWordText(c.text);
    ui_.Caret = c.caret;
    EXPECT_TRUE(form_.KeyWordKeyDown(TEditKey::Backspace, true));
    EXPECT_EQ(ui_.Text, c.after) << U8(c.text);
  }
  EXPECT_TRUE(form_.KeyWordKeyPress(127));
  EXPECT_FALSE(form_.KeyWordKeyPress(u'a'));
  ui_.SetKeyWordText(u"big red");
  EXPECT_FALSE(form_.KeyWordKeyDown(TEditKey::Backspace, false));
  EXPECT_EQ(ui_.Text, u"big red");
}

// Page and arrow keys in the edit box scroll the definitions, unless the history list
// is open, the word list has the focus or another page shows.
TEST_F(LxFormTest, EditBoxKeysScrollTheDefinitions) {
  EXPECT_TRUE(form_.KeyWordKeyDown(TEditKey::PageDown, false));
  EXPECT_TRUE(form_.KeyWordKeyDown(TEditKey::Up, false));
  EXPECT_FALSE(form_.KeyWordKeyDown(TEditKey::Other, false));
  EXPECT_EQ(ui_.Scrolls, (std::vector<TScrollRequest>{TScrollRequest::PageDown, TScrollRequest::LineUp}));
  ui_.DroppedDown = true;
  EXPECT_FALSE(form_.KeyWordKeyDown(TEditKey::Down, false));
  ui_.DroppedDown = false;
  ui_.MainPage = false;
  EXPECT_FALSE(form_.KeyWordKeyDown(TEditKey::Down, false));
  EXPECT_FALSE(form_.FormMouseWheel(-1));
  ui_.MainPage = true;
  EXPECT_TRUE(form_.FormMouseWheel(-1));
  EXPECT_EQ(ui_.Scrolls.size(), 4u);
  EXPECT_EQ(ui_.Scrolls.back(), TScrollRequest::LineDown);
  EXPECT_TRUE(form_.LxDatabase().Initialised());  // the first key loads the dictionary
}

// Enter on a highlighted history item posts the deferred lookup; the message looks the
// item up and focuses the edit box.
TEST_F(LxFormTest, HistoryPickIsLookedUpAfterTheEvent) {
  ASSERT_TRUE(Search(u"dog"));
  ASSERT_TRUE(Search(u"set"));
  ui_.DroppedDown = true;
  ui_.Highlighted = 0;
  form_.KeyWordKeyDown(TEditKey::Enter, false);
  EXPECT_EQ(ui_.Text, u"dog");
  ASSERT_EQ(ui_.Posted, std::vector<uint32_t>{kLookupKeyWord});
  EXPECT_EQ(form_.LookupText(), u"set");  // not yet
  ui_.DroppedDown = false;
  EXPECT_TRUE(form_.HandleMessage(kLookupKeyWord));
  EXPECT_EQ(form_.LookupText(), u"dog");
  EXPECT_EQ(ui_.History, (Words{u"set", u"dog"}));
  EXPECT_EQ(ui_.KeyWordFocusCount, 1);
  EXPECT_FALSE(form_.HandleMessage(kLookupKeyWord + 1));

  form_.KeyWordClick();  // a picked item, list closed
  EXPECT_EQ(ui_.Posted.size(), 2u);
}

TEST_F(LxFormTest, DefinitionsHeightPercent) {
  form_.SetDefinitionsHeightPercent(35);  // unchanged: no relayout
  EXPECT_FALSE(form_.HasSetControlPositions());
  form_.SetDefinitionsHeightPercent(150);
  EXPECT_EQ(form_.DefsHeightPercent(), 100);
  EXPECT_TRUE(form_.NoSynsVisible());
  EXPECT_FALSE(ui_.Visible(TControl::ViewTabs));
  EXPECT_TRUE(ui_.Visible(TControl::DefPanel));
  ASSERT_TRUE(Search(u"dog"));  // relations are not built while hidden
  EXPECT_TRUE(ui_.Tabs.empty());
  EXPECT_TRUE(ui_.WordList.empty());

  form_.SetDefinitionsHeightPercent(-5);
  EXPECT_EQ(form_.DefsHeightPercent(), 0);
  EXPECT_TRUE(form_.NoDefsVisible());
  EXPECT_FALSE(form_.NoSynsVisible());
  EXPECT_FALSE(ui_.Visible(TControl::DefPanel));
  EXPECT_TRUE(ui_.Visible(TControl::ViewTabs));
}

TEST_F(LxFormTest, CleanSelectedWord) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"(word),", u"word"}, {u"= .", u""},   {u"  \"it's\"  ", u"it's"}, {u"a\u00A0b.", u"a b"},
      {u"", u""},           {u"x-ray", u"x-ray"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(form_.CleanSelectedWord(in), out) << U8(in);
}

// The copy button fires its event first, then copies the chosen text (no-break spaces
// made blanks), closes the window for a modal caller, or does nothing more.
TEST_F(LxFormTest, CopyButton) {
  int clicks = 0;
  form_.OnCopyClick = [&] { ++clicks; };
  ASSERT_TRUE(Search(u"colour"));
  form_.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  form_.CopyButtonClick();
  EXPECT_EQ(ui_.Clipboard, u"colour");  // nothing selected: the word looked up
  ui_.SetWordListSelected(ui_.FindWordListItem(u"colouring [Brit]"));
  form_.CopyButtonClick();
  EXPECT_EQ(ui_.Clipboard, u"colouring");
  form_.SelectedEdit = [] { return std::u16string(u"light\u00A0they emit"); };
  form_.CopyButtonClick();
  EXPECT_EQ(ui_.Clipboard, u"light they emit");

  form_.SetCopyButtonClickAction(TCopyButtonPressAction::cbpNoAction);
  form_.CopyButtonClick();
  EXPECT_FALSE(ui_.ClosedWith);
  form_.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCloseAndReturn);
  form_.CopyButtonClick();
  EXPECT_EQ(ui_.ClosedWith, TModalResult::Ok);
  EXPECT_EQ(clicks, 5);
}

// An engine failure travels out of the lookup with the file closed, the cursor restored
// and Search disabled; a key press meanwhile does not fail.
TEST_F(LxFormTest, ContextMenuAndLookingUpASelection) {
  ASSERT_TRUE(Search(u"dog"));
  const TDefinitionsLayout& l = form_.Definitions();
  const int pron = ItemsOf(l, TDefItemKind::Pronunciation).at(0);
  const int definition = ItemsOf(l, TDefItemKind::Definition).at(0);
  const int heading = ItemsOf(l, TDefItemKind::Heading).at(0);
  using State = TLxForm::TDefPopupState;
  EXPECT_EQ(form_.DefPopupPopup(pron, false), (State{false, false, true}));
  EXPECT_EQ(form_.DefPopupPopup(definition, true), (State{true, true, true}));
  EXPECT_EQ(form_.DefPopupPopup(definition, false), (State{true, false, true}));
  EXPECT_EQ(form_.DefPopupPopup(heading, true), (State{true, false, false}));
  EXPECT_EQ(form_.DefPopupPopup(-1, false), (State{true, false, false}));
  EXPECT_EQ(form_.DefPopupPopup(100000, false), (State{true, false, false}));

  ui_.Posted.clear();
  for (std::u16string_view ignored : {u"h", u"", u"dog", u" (dog), "}) form_.LookupSelection(ignored);
  EXPECT_TRUE(ui_.Posted.empty()) << "one character, or the word already in the box";
  form_.LookupSelection(u" (house), ");
  EXPECT_EQ(ui_.Text, u"house");
  EXPECT_EQ(ui_.Posted, std::vector<uint32_t>{kLookupKeyWord});
  // A huge selection is cut to what the edit box holds.
  form_.LookupSelection(std::u16string(100000, u'a'));
  EXPECT_EQ(ui_.Text.size(), static_cast<size_t>(TLxForm::kMaxKeyWordLength));
  // A character outside the BMP across the cut goes whole, never half a pair.
  form_.LookupSelection(std::u16string(TLxForm::kMaxKeyWordLength - 1, u'b') + u"\U0001F600");
  EXPECT_EQ(ui_.Text, std::u16string(TLxForm::kMaxKeyWordLength - 1, u'b'));
}

TEST_F(LxFormTest, SpeechAndRecordedSounds) {
  testing::TFakeAudioOutput audio;
  audio.HasVoice = false;
  form_.SetAudioOutput(&audio);
  ASSERT_TRUE(Search(u"dog"));
  EXPECT_FALSE(ui_.Enabled(TControl::SpeechBut)) << "no voice";
  audio.HasVoice = true;
  form_.SetAudioOutput(&audio);
  EXPECT_TRUE(ui_.Enabled(TControl::SpeechBut));
  form_.UsageFilter().SetEnglishLanguage(TWordUsage::EngUK);
  form_.SpeechButClick();
  ASSERT_EQ(audio.Spoken.size(), 1u);
  EXPECT_EQ(audio.Spoken[0].Text, u"dog");
  EXPECT_EQ(audio.Spoken[0].English, TWordUsage::EngUK);
  audio.Works = false;
  // The message says what speech needs, not only that it failed.
  const std::string failed = testing::ErrorOf([&] { form_.SpeechButClick(); });
  EXPECT_THAT(failed, ::testing::HasSubstr("espeak-ng"));
  EXPECT_THAT(failed, ::testing::HasSubstr("sound server"));
  EXPECT_EQ(ui_.BusyDepth, 0);

  // "dog" has recordings; the stored offsets of this dictionary lie inside the
  // file's header, so they are refused rather than read.
  const std::vector<int> sounds = ItemsOf(form_.Definitions(), TDefItemKind::SoundButton);
  ASSERT_FALSE(sounds.empty());
  audio.Works = true;
  EXPECT_THROW(form_.PlayPronSound(sounds[0]), ELxError) << "no sound file";
  testing::TempDir dir;
  {
    std::ofstream(dir.File("sounds_free.bin"), std::ios::binary) << std::string(200, '\0');
  }
  form_.SetSoundFile(dir.File("sounds_free.bin"));
  for (int item : sounds) {
    try {
      form_.PlayPronSound(item);
      ADD_FAILURE() << "played";
    } catch (const ELxError& e) {
      EXPECT_STREQ(e.what(), "Error playing sound file");
    }
  }
  EXPECT_TRUE(audio.Played.empty());
  form_.PlayPronSound(ItemsOf(form_.Definitions(), TDefItemKind::Heading).at(0));  // not a sound: nothing
}

TEST_F(LxFormTest, EngineFailureLeavesTheWindowUsable) {
  testing::TempDir dir;
  form_.LxDatabase().SetDatabaseFileName(dir.File("missing.lx6"));
  EXPECT_FALSE(form_.KeyWordKeyDown(TEditKey::Other, false));
  ui_.SetKeyWordText(u"dog");
  form_.KeyWordChange();
  EXPECT_THROW(form_.LookupKeyWord(), ELxError);
  EXPECT_FALSE(ui_.Enabled(TControl::SearchButton));
  EXPECT_TRUE(ui_.History.empty());
  ExpectIdle();

  form_.LxDatabase().SetDatabaseFileName(testing::SharedSyntheticDbPath());
  EXPECT_TRUE(Search(u"dog"));
}

// Over the dictionary named by LEXIVO_REAL_DB.
TEST(LxFormRealDbTest, Sessions) {
  const std::string path = testing::RealDbOrSkip();
  if (path.empty()) return;
  testing::TFakeWindowControls ui;
  TRecordingForm form(ui);
  form.LxDatabase().SetDatabaseFileName(path);

  // "mice" is found through its root; its synonyms are listed.
  ASSERT_TRUE(form.SetLookupWord(u"mice"));
  EXPECT_EQ(ui.SelectedTabCaption(), u"Synonyms");
  EXPECT_FALSE(ui.WordList.empty());

  // A word without synonyms opens on its hypernyms.
  ASSERT_TRUE(form.SetLookupWord(u"beagle"));
  EXPECT_EQ(form.CurrentSynType(), TSynType::TypeOf);
  EXPECT_EQ(ui.SelectedTabCaption(), u"Type of");
  EXPECT_THAT(ui.WordListTexts(), Contains(u"hound"));
  ASSERT_TRUE(ui.Enabled(TControl::Plus));
  form.ChangeOrder(1);
  EXPECT_EQ(form.CurOrder(), 2);
  EXPECT_THAT(ui.WordListTexts(), Contains(u"hunting dog"));

  // Many senses: several part-of-speech buttons and relation tabs.
  ASSERT_TRUE(form.SetLookupWord(u"set"));
  EXPECT_GE(ui.WordTypeButtons.size(), 3u);
  EXPECT_GE(ui.Tabs.size(), 6u);

  // A misspelling: the nearest words and the correction.
  EXPECT_FALSE(form.SetLookupWord(u"recieve"));
  EXPECT_EQ(ui.SelectedTabCaption(), u"Nearest");
  EXPECT_GT(ui.WordList.size(), 100u);
  ASSERT_TRUE(form.NotFoundPage());
  EXPECT_THAT(form.NotFoundPage()->Help.Corrections, Contains(u"receive"));

  EXPECT_EQ(ui.History, (Words{u"mice", u"beagle", u"set"}));
  form.PreviousButClick();
  EXPECT_EQ(form.LookupText(), u"set");
  EXPECT_EQ(form.LxDatabase().DataOpenCount(), 0);
  EXPECT_EQ(ui.BusyDepth, 0);
}

// The definitions panel over the dictionary named by LEXIVO_REAL_DB.
TEST(LxFormRealDbTest, DefinitionsPanel) {
  const std::string path = testing::RealDbOrSkip();
  if (path.empty()) return;
  using enum TDefItemKind;
  testing::TFakeWindowControls ui;
  TRecordingForm form(ui);
  form.LxDatabase().SetDatabaseFileName(path);
  const TDefinitionsLayout& l = form.Definitions();

  ui.SetKeyWordText(u"set");
  ASSERT_TRUE(form.LookupKeyWord());  // Enter
  EXPECT_GE(ItemsOf(l, Heading).size(), 3u);
  EXPECT_GE(ItemsOf(l, SenseNumber).size(), 40u);
  ExpectNumberedPerHeading(l);
  const int label = ItemsOf(l, SenseNumber).at(3);
  form.SelectSense(label);
  ASSERT_NE(form.GetSelectedSynSet(), nullptr);
  const int box = static_cast<int>(&DefinitionOf(l, label) - l.Items.data());
  ASSERT_TRUE(form.CopyDefinitionItem(box, u""));
  EXPECT_EQ(ui.Clipboard, l.Items[static_cast<size_t>(box)].Text);
  EXPECT_FALSE(ui.Clipboard.empty());

  form.UsageFilter().SetEnglishLanguage(TWordUsage::EngUK);
  ASSERT_TRUE(form.SetLookupWord(u"colour"));
  EXPECT_TRUE(TextsOf(l, VariantLabel).empty());
  const Words uk = TextsOf(l, Definition);
  form.UsageFilter().SetEnglishLanguage(TWordUsage::EngUS);
  ASSERT_TRUE(form.SetLookupWord(u"colour"));
  const Words variants = TextsOf(l, VariantLabel);
  ASSERT_FALSE(variants.empty());
  for (const std::u16string& v : variants) EXPECT_EQ(v, u" (US: color) ");
  const Words us = TextsOf(l, Definition);
  ASSERT_EQ(uk.size(), us.size());
  int respelled = 0;
  for (size_t k = 0; k < us.size(); ++k) {
    if (us[k].find(u"color") == std::u16string::npos) continue;
    EXPECT_NE(uk[k].find(u"colour"), std::u16string::npos) << U8(uk[k]);
    ++respelled;
  }
  EXPECT_GT(respelled, 0);

  ASSERT_TRUE(form.SetLookupWord(u"mice"));
  EXPECT_TRUE(TextsOf(l, Heading).at(0).starts_with(u"Noun: mouse")) << U8(TextsOf(l, Heading).at(0));

  EXPECT_FALSE(form.SetLookupWord(u"recieve"));
  ASSERT_FALSE(l.Items.empty());
  EXPECT_EQ(l.Items[0].Text, u"Word not found: recieve");
  const std::vector<int> links = ItemsOf(l, Link);
  EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                          [&](int i) { return l.Items[static_cast<size_t>(i)].LinkTarget == u"receive"; }));
  EXPECT_EQ(form.LxDatabase().DataOpenCount(), 0);
}

}  // namespace
}  // namespace lexivo
