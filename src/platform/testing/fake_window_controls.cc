/*
 * Implements the recording fake's out-of-line members. Each setter writes the public fields a test
 * reads and resets the state the interface says it resets: new edit text puts the caret at the
 * end, and new tabs, word-list items or type-ahead rows select none. Calls that take a position go
 * through Checked, so a broken REQUIRES clause throws std::out_of_range. Popping the busy cursor
 * too often, or showing the type-ahead list without rows, throws std::logic_error.
 */
#include "platform/testing/fake_window_controls.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lexivo::testing {
namespace {

// A test that breaks a REQUIRES clause fails loudly instead of reading out of bounds.
size_t Checked(int i, size_t size, const char* what) {
  // The negative test comes before the cast, so -1 cannot wrap to a huge size_t and slip past the
  // size check.
  if (i < 0 || static_cast<size_t>(i) >= size) throw std::out_of_range(what);
  return static_cast<size_t>(i);
}

}  // namespace

TFakeWindowControls::TFakeWindowControls() {
  EnabledFlags.fill(true);
  VisibleFlags.fill(true);
  Widths.fill(75);
  // Every control starts 75 pixels wide except the part-of-speech panel, which gets 600.
  Widths[Index(TControl::WordTypePanel)] = 600;
}

void TFakeWindowControls::SetKeyWordText(std::u16string_view text) {
  Text = text;
  // Caret -1 stands for the end of the text, and any earlier select-all no longer applies to the
  // new text.
  Caret = -1;
  AllSelected = false;
}

int TFakeWindowControls::KeyWordCaret() const {
  const int n = static_cast<int>(Text.size());
  // An unset or out-of-range caret reports the text length: with "cat", Caret -1 or 5 gives 3, and
  // Caret 1 gives 1.
  return Caret < 0 || Caret > n ? n : Caret;
}

std::u16string TFakeWindowControls::HistoryItem(int i) const {
  return History[Checked(i, History.size(), "history item")];
}

void TFakeWindowControls::MoveHistoryItem(int from, int to) {
  const size_t f = Checked(from, History.size(), "history move from");
  const size_t t = Checked(to, History.size(), "history move to");
  // The item is taken out before the erase, and `t` then indexes the shortened list: moving 0 to 2
  // in [a, b, c] gives [b, c, a].
  std::u16string item = std::move(History[f]);
  History.erase(History.begin() + static_cast<std::ptrdiff_t>(f));
  History.insert(History.begin() + static_cast<std::ptrdiff_t>(t), std::move(item));
}

void TFakeWindowControls::DeleteHistoryItem(int i) {
  History.erase(History.begin() + static_cast<std::ptrdiff_t>(Checked(i, History.size(), "history delete")));
  // This keeps the highlight inside the list; deleting the only item leaves HistoryCount() - 1,
  // which is -1 (none).
  if (Highlighted >= HistoryCount()) Highlighted = HistoryCount() - 1;
}

void TFakeWindowControls::SetTabs(const std::vector<std::u16string>& captions) {
  Tabs = captions;
  SelectedTabIndex = -1;
}

std::u16string TFakeWindowControls::TabCaption(int i) const { return Tabs[Checked(i, Tabs.size(), "tab")]; }

void TFakeWindowControls::SetSelectedTab(int i) {
  // Any negative value selects no tab; only non-negative values are checked against the tabs.
  SelectedTabIndex = i < 0 ? -1 : static_cast<int>(Checked(i, Tabs.size(), "selected tab"));
}

void TFakeWindowControls::SetWordListItems(std::vector<TWordListItem> items) {
  WordList = std::move(items);
  WordListSelection = -1;
  TopIndex = 0;
}

std::u16string TFakeWindowControls::WordListItem(int i) const {
  return WordList[Checked(i, WordList.size(), "word list item")].Text;
}

void TFakeWindowControls::SetWordListSelected(int i) {
  WordListSelection = i < 0 ? -1 : static_cast<int>(Checked(i, WordList.size(), "word list selection"));
}

void TFakeWindowControls::SetWordListTopIndex(int i) {
  // The top index is clamped to [0, count - 1], and an empty list gives 0; with 5 rows, 9 becomes
  // 4.
  TopIndex = std::clamp(i, 0, std::max(0, WordListCount() - 1));
}

void TFakeWindowControls::SetWordTypeButtons(const std::vector<TWordTypeButton>& buttons) {
  WordTypeButtons = buttons;
  DownWordType.reset();
}

void TFakeWindowControls::PushBusyCursor() {
  ++BusyDepth;
  // BusyPushes is never decremented, so it counts every push over the test, while BusyDepth tracks
  // the current nesting.
  ++BusyPushes;
}

void TFakeWindowControls::PopBusyCursor() {
  if (BusyDepth == 0) throw std::logic_error("busy cursor popped more often than pushed");
  --BusyDepth;
}

void TFakeWindowControls::SetSuggestRows(const std::vector<std::u16string>& rows) {
  SuggestRows = rows;
  SuggestHighlight = -1;
  SuggestTop = 0;
}

void TFakeWindowControls::ShowSuggestBox(int visible_rows) {
  if (visible_rows <= 0) throw std::logic_error("type-ahead list shown without rows");
  SuggestShowing = true;
  SuggestVisibleRows = visible_rows;
}

void TFakeWindowControls::SetSuggestHighlight(int row) {
  SuggestHighlight = row < 0 ? -1 : static_cast<int>(Checked(row, SuggestRows.size(), "type-ahead highlight"));
}

void TFakeWindowControls::SetSuggestTopRow(int row) {
  // Unlike the highlight, the top row has no -1 form; any negative value throws.
  SuggestTop = static_cast<int>(Checked(row, SuggestRows.size(), "type-ahead top row"));
}

void TFakeWindowControls::StartTypeAheadTimer(int ms) {
  TypeAheadTimerRunning = true;
  TypeAheadDelayMs = ms;
}

std::vector<std::u16string> TFakeWindowControls::WordListTexts() const {
  std::vector<std::u16string> out;
  out.reserve(WordList.size());
  for (const TWordListItem& item : WordList) out.push_back(item.Text);
  return out;
}

std::u16string TFakeWindowControls::SelectedTabCaption() const {
  return SelectedTabIndex < 0 ? std::u16string() : Tabs.at(static_cast<size_t>(SelectedTabIndex));
}

int TFakeWindowControls::FindTab(std::u16string_view caption) const {
  const auto it = std::find(Tabs.begin(), Tabs.end(), caption);
  return it == Tabs.end() ? -1 : static_cast<int>(it - Tabs.begin());
}

int TFakeWindowControls::FindWordListItem(std::u16string_view text) const {
  for (size_t i = 0; i < WordList.size(); ++i)
    if (WordList[i].Text == text) return static_cast<int>(i);
  return -1;
}

}  // namespace lexivo::testing
