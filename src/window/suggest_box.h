// The type-ahead list of the dictionary window's edit box.
//
// TSuggestBox: the rows of the borderless list under the edit box, which one is
// highlighted and which one is at the top. The separator row "-" (between the words that
// begin with the typed text and the other suggestions) is never highlighted.
//
// TLxComboBox: the type-ahead part of the edit box. A short time after the last typed
// character it asks its row source for the suggestions for the trimmed edit text and
// shows them; the arrow and page keys move through them, Enter or a double click puts
// the chosen word into the edit box and asks the window to look it up. Esc, a Ctrl or
// Alt shortcut, blank text, leaving the edit box and any move of the window close the
// list, and every close cancels a pending fill, so the list never appears after the user
// went on.
//
// Both act through TWindowControls (the list, the delay timer, the edit text). Not
// thread-safe: used from the window's thread only.
#ifndef LEXIVO_WINDOW_SUGGEST_BOX_H_
#define LEXIVO_WINDOW_SUGGEST_BOX_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_controls.h"

namespace lexivo {

class TSuggestBox {
 public:
  // The list shows at most this many rows; the rest scroll.
  static constexpr int kMaxVisibleRows = 10;

  // `controls` must outlive the box.
  explicit TSuggestBox(TWindowControls& controls) : FControls(controls) {}

  // Replaces the rows: none highlighted, the first at the top.
  void SetRows(std::vector<std::u16string> rows);
  const std::vector<std::u16string>& Rows() const { return FRows; }
  // Shows the list under the edit box (or places it again); without rows, hides it.
  void Show();
  void Hide();
  bool Showing() const { return FShowing; }
  // How many rows the list shows at once: min(rows, 10).
  int VisibleRows() const;
  int TopRow() const { return FTop; }
  // The highlighted row, or -1.
  int Highlighted() const { return FHighlighted; }
  // Highlights `row`; a separator or a row out of range leaves the highlight as it is.
  void Highlight(int row);
  // The next row below the highlighted one that is not a separator (the first row when
  // none is highlighted); nothing changes on the last row.
  void HighlightNext();
  // The row above the highlighted one that is not a separator. Returns false, changing
  // nothing, when there is none or no row is highlighted.
  bool HighlightPrevious();
  // Scrolls by a page (`pages` = 1 down, -1 up) and highlights the top visible row (the
  // row after it when that is a separator).
  void Page(int pages);

  static bool IsSeparator(std::u16string_view row) { return row == u"-"; }

 private:
  void SetHighlight(int row);
  void SetTop(int row);

  TWindowControls& FControls;
  std::vector<std::u16string> FRows;
  bool FShowing = false;
  int FHighlighted = -1;
  int FTop = 0;
};

class TLxComboBox {
 public:
  // The type-ahead delay after the last typed character.
  static constexpr int kTypeAheadDelayMs = 200;
  // Typed text with any of these is a search pattern, not the start of a word.
  static constexpr std::u16string_view kPatternChars = u"*?#@[$\\{+^";

  // The suggestions for a trimmed typed text of two or more characters, separators
  // included; may throw ELxError.
  using TRowSource = std::function<std::vector<std::u16string>(std::u16string_view)>;

  // `controls` must outlive the combo box.
  explicit TLxComboBox(TWindowControls& controls) : FControls(controls), FSuggestBox(controls) {}
  TLxComboBox(const TLxComboBox&) = delete;
  TLxComboBox& operator=(const TLxComboBox&) = delete;

  // Fills the list (the window passes its suggestion flow's MatchItems). Unset: no list.
  TRowSource RowSource;
  // Whether the list may be filled now: the window is visible and the edit box has the
  // focus. Unset: always.
  std::function<bool()> CanUpdate;
  // A row was accepted and is now the edit text: the window looks it up.
  std::function<void()> OnSelect;
  // The user wants the type-ahead list at all.
  bool WantShowSuggestions = true;

  // A key down in the edit box, before the window's own handling. While the list shows,
  // Esc, Up, Down, Page Up and Page Down act on it and return true (the window then does
  // nothing else with the key); otherwise returns false.
  bool KeyDown(TEditKey key);
  // A character typed into the edit box, after the box took it (the edit text already
  // holds it). `ctrl_or_alt`: Ctrl or Alt was held. Enter accepts the highlighted row
  // and Esc closes the list; returns true when a row was accepted or the list closed by
  // these two, so that the window does nothing else with them. Any other character
  // closes the list for blank text or a shortcut, or (re)starts the delay.
  bool KeyPress(char16_t c, bool ctrl_or_alt);
  // The delay ran out: fills and shows the list, or closes it. Ignored unless the delay
  // was running. Never throws: a database that cannot be read gives no list.
  void TimerFired();
  // A click on row `row` of the showing list highlights it.
  void ListClick(int row);
  // A double click on row `row` of the showing list accepts it.
  void ListDoubleClick(int row);
  // The edit box lost the focus; `to_list`: it went to the list itself.
  void KeyWordExit(bool to_list);

  // Empties the suggestions and closes the list.
  void ClearMatchItems();
  // The Search button: when the list shows with a highlighted row, accepts that row and
  // returns true (the button does nothing else); otherwise closes the list and returns
  // false.
  bool OKCloseSuggest();
  // Stops the delay and hides the list: the window moved, was resized, changed its
  // showing state, dropped the history down, or the edit box lost the focus.
  void CloseSuggest();
  // Whether the list was showing; closes it.
  bool WasShowingClose();
  // Closes the list and forgets the suggestions; the next fill asks for them afresh.
  void FreeSuggest();

  const std::vector<std::u16string>& MatchItems() const { return FMatchItems; }
  const TSuggestBox& SuggestBox() const { return FSuggestBox; }
  bool TimerRunning() const { return FTimerRunning; }

 private:
  // Refills the suggestions for the trimmed edit text unless it is the text they are for.
  void UpdateSuggestions();
  void SetMatchItems(std::vector<std::u16string> items);
  // Puts row `row` into the edit box and fires OnSelect; a separator or no row only
  // closes the list. Returns whether a row was accepted.
  bool Accept(int row);
  void StopTimer();

  TWindowControls& FControls;
  TSuggestBox FSuggestBox;
  std::vector<std::u16string> FMatchItems;
  bool FTimerRunning = false;
  // The edit text when the list's rows were last copied from the suggestions.
  std::u16string FLastText;
  // The trimmed text the suggestions were made for ("" when they were not).
  std::u16string FLastKeyWordTyped;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SUGGEST_BOX_H_
