/*
 * Implements the type-ahead list. TSuggestBox keeps the rows, the highlighted row and the top row,
 * and mirrors each change into TWindowControls. TLxComboBox turns key presses, clicks and the
 * delay timer into fills, highlight moves and acceptances. A typed character (re)starts the timer;
 * TimerFired then asks RowSource, through UpdateSuggestions, for the trimmed text, and shows or
 * closes the list. Accept writes the chosen row into the edit box and calls OnSelect. Every close
 * clears FTimerRunning, so a timer tick that arrives after a close is ignored.
 */
#include "window/suggest_box.h"

#include <algorithm>
#include <utility>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

// --- TSuggestBox ---

void TSuggestBox::SetRows(std::vector<std::u16string> rows) {
  FRows = std::move(rows);
  // A new set of rows drops the old highlight, because its index could now name another word or a
  // separator.
  FHighlighted = -1;
  FTop = 0;
  FControls.SetSuggestRows(FRows);
}

void TSuggestBox::Show() {
  // An empty list is never shown: Show turns into Hide.
  if (FRows.empty()) {
    Hide();
    return;
  }
  FShowing = true;
  FControls.ShowSuggestBox(VisibleRows());
}

void TSuggestBox::Hide() {
  // Already hidden: the control is not called again.
  if (!FShowing) return;
  FShowing = false;
  FControls.HideSuggestBox();
}

// For example, 6 rows show 6, and 25 rows show 10 and scroll.
int TSuggestBox::VisibleRows() const { return std::min(static_cast<int>(FRows.size()), kMaxVisibleRows); }

void TSuggestBox::Highlight(int row) {
  // Separators and out-of-range rows are ignored. This keeps FHighlighted either -1 or the index
  // of a non-separator row.
  if (row >= 0 && row < static_cast<int>(FRows.size()) && !IsSeparator(FRows[static_cast<size_t>(row)]))
    SetHighlight(row);
}

void TSuggestBox::HighlightNext() {
  // Starting at FHighlighted + 1 makes a highlight of -1 start at row 0. If only separators remain
  // below, nothing changes.
  for (int i = FHighlighted + 1; i < static_cast<int>(FRows.size()); ++i) {
    if (!IsSeparator(FRows[static_cast<size_t>(i)])) {
      SetHighlight(i);
      return;
    }
  }
}

bool TSuggestBox::HighlightPrevious() {
  // From -1 the loop does not run, so Up with nothing highlighted returns false.
  for (int i = FHighlighted - 1; i >= 0; --i) {
    if (!IsSeparator(FRows[static_cast<size_t>(i)])) {
      SetHighlight(i);
      return true;
    }
  }
  return false;
}

void TSuggestBox::Page(int pages) {
  const int n = static_cast<int>(FRows.size());
  if (n == 0) return;
  const int page = VisibleRows();
  // page never exceeds n, so the clamp range 0..n - page is never empty. With 25 rows at top 10,
  // PageDown gives min(20, 15) = 15.
  SetTop(std::clamp(FTop + pages * page, 0, n - page));
  int row = FTop;
  while (row < n && IsSeparator(FRows[static_cast<size_t>(row)])) ++row;
  if (row < n) SetHighlight(row);
}

void TSuggestBox::SetHighlight(int row) {
  // With 10 visible rows at top 0, highlighting row 10 moves the top to 10 - 10 + 1 = 1.
  FHighlighted = row;
  FControls.SetSuggestHighlight(row);
  // Keep the highlighted row in view.
  if (row < FTop)
    SetTop(row);
  else if (row >= FTop + VisibleRows())
    SetTop(row - VisibleRows() + 1);
}

void TSuggestBox::SetTop(int row) {
  // An unchanged top skips the control call.
  if (row == FTop) return;
  FTop = row;
  FControls.SetSuggestTopRow(row);
}

// --- TLxComboBox ---

bool TLxComboBox::KeyDown(TEditKey key) {
  // Without the list every key goes to the window, which then does its own handling.
  if (!FSuggestBox.Showing()) return false;
  switch (key) {
    case TEditKey::Escape:
      CloseSuggest();
      return true;
    case TEditKey::PageUp:
      FSuggestBox.Page(-1);
      return true;
    case TEditKey::PageDown:
      FSuggestBox.Page(1);
      return true;
    case TEditKey::Up:
      // Up on the first highlighted row, or with nothing highlighted, has nowhere to go: it closes
      // the list and leaves the typed text.
      if (!FSuggestBox.HighlightPrevious()) CloseSuggest();
      return true;
    case TEditKey::Down:
      FSuggestBox.HighlightNext();
      return true;
    default:
      return false;
  }
}

bool TLxComboBox::KeyPress(char16_t c, bool ctrl_or_alt) {
  // Any character first cancels a pending fill; only a plain character in non-blank text restarts
  // it below.
  StopTimer();
  if (c == u'\r' || c == u'\n') {
    if (!FSuggestBox.Showing()) return false;
    // Returns whether a row was accepted. With nothing highlighted, Accept only closes the list
    // and returns false, so the window runs its own search.
    return Accept(FSuggestBox.Highlighted());
  }
  if (c == 0x1B) {
    if (!FSuggestBox.Showing()) return false;
    CloseSuggest();
    return true;
  }
  // Restarting the timer on each character means fast typing asks only for the final text.
  if (ctrl_or_alt || Trim(FControls.KeyWordText()).empty()) {
    CloseSuggest();
  } else if (WantShowSuggestions) {
    // Set before the timer starts so that TimerFired accepts the coming tick.
    FTimerRunning = true;
    FControls.StartTypeAheadTimer(kTypeAheadDelayMs);
  }
  return false;
}

void TLxComboBox::TimerFired() {
  // A tick queued before a close finds FTimerRunning false and is dropped.
  if (!FTimerRunning) return;
  StopTimer();
  // One character is too short to fill. CanUpdate, when set, can veto a fill, for example while
  // the window is hidden or the edit box lacks the focus.
  if (Trim(FControls.KeyWordText()).size() <= 1 || (CanUpdate && !CanUpdate())) {
    // A list filled for earlier text is not shown under a box the user has left.
    CloseSuggest();
    return;
  }
  UpdateSuggestions();
  // When the trimmed text is unchanged, FMatchItems still holds the previous fill, so the list
  // reappears without asking RowSource again.
  if (FMatchItems.empty())
    CloseSuggest();
  else
    FSuggestBox.Show();
}

void TLxComboBox::UpdateSuggestions() {
  const std::u16string t = Trim(FControls.KeyWordText());
  // For example, "co " after "co" trims to the same text and keeps the suggestions.
  if (t == FLastKeyWordTyped) return;
  // Clearing also forgets FLastKeyWordTyped, so deleting a pattern character asks RowSource again
  // for the text before it.
  if (t.size() <= 1 || t.find_first_of(kPatternChars) != std::u16string::npos || !RowSource) {
    ClearMatchItems();
    return;
  }
  std::vector<std::u16string> items;
  try {
    items = RowSource(t);
  } catch (const ELxError&) {
    // The lookup reports the broken dictionary; typing goes on without a list.
    ClearMatchItems();
    return;
  }
  SetMatchItems(std::move(items));
  // Recorded only after a successful fill. A failed fill clears it, so the same text is asked for
  // again on the next fill.
  FLastKeyWordTyped = t;
}

void TLxComboBox::SetMatchItems(std::vector<std::u16string> items) {
  FMatchItems = std::move(items);
  const std::u16string text = FControls.KeyWordText();
  // The box's rows, and with them its highlight, are replaced only when the edit text or the items
  // changed.
  if (text != FLastText || FSuggestBox.Rows() != FMatchItems) {
    FLastText = text;
    FSuggestBox.SetRows(FMatchItems);
  }
}

void TLxComboBox::ListClick(int row) {
  if (FSuggestBox.Showing()) FSuggestBox.Highlight(row);
}

void TLxComboBox::ListDoubleClick(int row) {
  if (FSuggestBox.Showing()) Accept(row);
}

void TLxComboBox::KeyWordExit(bool to_list) {
  // When the focus moves into the list itself, the list stays open.
  if (!to_list) CloseSuggest();
}

void TLxComboBox::ClearMatchItems() {
  // The emptied list is for no text: typing the last text again fills it again.
  FLastKeyWordTyped.clear();
  SetMatchItems({});
  CloseSuggest();
}

bool TLxComboBox::OKCloseSuggest() {
  // Only a highlighted row of a showing list is accepted; otherwise the list just closes.
  if (FSuggestBox.Showing() && FSuggestBox.Highlighted() >= 0) {
    Accept(FSuggestBox.Highlighted());
    return true;
  }
  CloseSuggest();
  return false;
}

void TLxComboBox::CloseSuggest() {
  StopTimer();
  FSuggestBox.Hide();
}

bool TLxComboBox::WasShowingClose() {
  // Read before CloseSuggest, which clears it.
  const bool showing = FSuggestBox.Showing();
  CloseSuggest();
  return showing;
}

void TLxComboBox::FreeSuggest() {
  CloseSuggest();
  // Clearing FLastKeyWordTyped and FLastText makes the next fill ask RowSource and replace the
  // rows, even for the same text.
  FMatchItems.clear();
  FLastKeyWordTyped.clear();
  FLastText.clear();
  FSuggestBox.SetRows({});
}

bool TLxComboBox::Accept(int row) {
  const std::vector<std::u16string>& rows = FSuggestBox.Rows();
  const bool valid =
      row >= 0 && row < static_cast<int>(rows.size()) && !TSuggestBox::IsSeparator(rows[static_cast<size_t>(row)]);
  // Closed first: the edit box's change event must not find the list still open.
  const std::u16string word = valid ? rows[static_cast<size_t>(row)] : std::u16string();
  CloseSuggest();
  // OnSelect comes last, once the chosen word is already the edit text.
  if (valid) FControls.SetKeyWordText(word);
  if (valid && OnSelect) OnSelect();
  return valid;
}

void TLxComboBox::StopTimer() {
  // The control is called only while a timer is running, so repeated closes cost nothing.
  if (!FTimerRunning) return;
  FTimerRunning = false;
  FControls.StopTypeAheadTimer();
}

}  // namespace lexivo
