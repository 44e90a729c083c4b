// TWindowControls: the controls of the dictionary window as its logic sees them: the
// edit box with its history drop-down, the buttons and panels, the relation tabs, the
// word list, the part-of-speech buttons, the cursor, the clipboard, and the messages the
// window posts to itself. The window logic (window/lx_form.h) talks to the desktop only
// through this; the Qt front end implements it with widgets, tests with a recording fake
// (platform/testing/fake_window_controls.h).
//
// Positions are 0-based; -1 means "none". Setting a property to the value it already has
// is harmless. Implementations are used from the window's thread only and need not be
// thread-safe; none of the operations throws.
#ifndef LEXIVO_PLATFORM_WINDOW_CONTROLS_H_
#define LEXIVO_PLATFORM_WINDOW_CONTROLS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

// The controls that can be enabled, disabled, shown or hidden, by their component names.
// A new control goes before SpellPanel, which stays last: kControlCount counts from it.
enum class TControl : uint8_t {
  KeyWord, SearchButton, SpeechBut, XRefBut, DownBut, PreviousBut, ForwardBut, CopyButton,
  DefPanel, InfoPanel, ViewTabs, Synonyms, PlusMinus, Plus, Minus, BottomPanel, WordTypePanel,
  SpellPanel  // holds the spelling button; shown while the list holds the nearest words
};
constexpr int kControlCount = static_cast<int>(TControl::SpellPanel) + 1;

// Scroll requests for the definitions panel.
enum class TScrollRequest : uint8_t { LineUp, LineDown, PageUp, PageDown };

// The result a window closes with; a modal caller reads it.
enum class TModalResult : int { None = 0, Ok = 1, Cancel = 2 };

// The keys the edit box hands to the window before it handles them itself.
enum class TEditKey : uint8_t { Other, Enter, Delete, Backspace, PageUp, PageDown, Up, Down, Escape };

// One row of the word list: its text and whether it is drawn in bold (a basic word).
struct TWordListItem {
  std::u16string Text;
  bool Bold = false;
  bool operator==(const TWordListItem&) const = default;
};

// One part-of-speech button: the part of speech (the button's tag), its caption with an
// "&" before the accelerator, and its place on the bottom panel.
struct TWordTypeButton {
  TWordType Type = TWordType::Noun;
  std::u16string Caption;
  int Left = 0;
  int Width = 0;
  bool operator==(const TWordTypeButton&) const = default;
};

class TWindowControls {
 public:
  virtual ~TWindowControls() = default;

  // The edit box. Setting the text moves the caret to its end and fires the box's
  // change event as typing does.
  virtual std::u16string KeyWordText() const = 0;
  virtual void SetKeyWordText(std::u16string_view text) = 0;
  virtual void SelectAllKeyWord() = 0;
  // The caret as a position in the text (0 .. length).
  virtual int KeyWordCaret() const = 0;
  virtual void FocusKeyWord() = 0;
  // Whether the edit box has the keyboard focus in a window on show.
  virtual bool KeyWordFocused() const = 0;

  // The edit box's drop-down list: the history, oldest first.
  virtual int HistoryCount() const = 0;
  // REQUIRES: 0 <= i < HistoryCount().
  virtual std::u16string HistoryItem(int i) const = 0;
  virtual void AddHistoryItem(std::u16string_view text) = 0;
  // Moves item `from` to position `to`. REQUIRES: both are valid positions.
  virtual void MoveHistoryItem(int from, int to) = 0;
  // REQUIRES: 0 <= i < HistoryCount().
  virtual void DeleteHistoryItem(int i) = 0;
  virtual bool HistoryDroppedDown() const = 0;
  // The highlighted item of the open drop-down, or -1.
  virtual int HistoryHighlighted() const = 0;

  virtual void SetEnabled(TControl c, bool enabled) = 0;
  virtual bool Enabled(TControl c) const = 0;
  virtual void SetVisible(TControl c, bool visible) = 0;
  virtual bool Visible(TControl c) const = 0;
  // Width of a control in device-independent pixels.
  virtual int ControlWidth(TControl c) const = 0;

  // The relation tabs. Replacing the captions selects no tab; selecting -1 selects none.
  // Neither fires the tabs' change event.
  virtual void SetTabs(const std::vector<std::u16string>& captions) = 0;
  virtual int TabCount() const = 0;
  // REQUIRES: 0 <= i < TabCount().
  virtual std::u16string TabCaption(int i) const = 0;
  virtual int SelectedTab() const = 0;
  virtual void SetSelectedTab(int i) = 0;

  // The word list. Filling it replaces every item in one update and selects none.
  virtual void SetWordListItems(std::vector<TWordListItem> items) = 0;
  virtual int WordListCount() const = 0;
  // REQUIRES: 0 <= i < WordListCount().
  virtual std::u16string WordListItem(int i) const = 0;
  virtual int WordListSelected() const = 0;
  virtual void SetWordListSelected(int i) = 0;
  // The first visible row (clamped by the list), and how many rows the list shows.
  virtual void SetWordListTopIndex(int i) = 0;
  virtual int WordListVisibleRows() const = 0;
  virtual bool WordListFocused() const = 0;

  // The part-of-speech buttons of the bottom panel, all up; then the one that is down
  // (at most one, or none).
  virtual void SetWordTypeButtons(const std::vector<TWordTypeButton>& buttons) = 0;
  virtual void SetWordTypeButtonDown(std::optional<TWordType> down) = 0;

  // Whether the page tabs show the main (definitions) sheet.
  virtual bool MainPageShowing() const = 0;
  virtual void ScrollDefinitions(TScrollRequest request) = 0;
  // Scrolls the definitions so that the layout's line at `top` is the first one shown.
  virtual void ScrollDefinitionsTo(int top) = 0;

  // Queues `msg` for the window; it arrives through the window's message handler after
  // the current event has finished.
  virtual void PostMessage(uint32_t msg) = 0;
  // The busy cursor nests: it shows from the first push until the matching last pop.
  virtual void PushBusyCursor() = 0;
  virtual void PopBusyCursor() = 0;
  virtual void CloseWindow(TModalResult result) = 0;
  virtual void SetClipboardText(std::u16string_view text) = 0;
  // The copy button's caption, with "&" before its accelerator.
  virtual void SetCopyButtonCaption(std::u16string_view caption) = 0;

  // The type-ahead list: a borderless list under the edit box that never takes the focus
  // or the activation from the window (window/suggest_box.h drives it).
  // Replaces its rows; none is highlighted and the first row is at the top.
  virtual void SetSuggestRows(const std::vector<std::u16string>& rows) = 0;
  // Shows the list, or places it again when it is showing: the edit box's left and
  // right, its top 2 pixels below the edit box, `visible_rows` rows high in the edit
  // box's font (a row as tall as "ÇÉ"; the other rows scroll), topmost. The edit box
  // keeps the focus, its caret and its selection.
  virtual void ShowSuggestBox(int visible_rows) = 0;
  virtual void HideSuggestBox() = 0;
  // Highlights row `row` (-1: none).
  virtual void SetSuggestHighlight(int row) = 0;
  // Scrolls the list so that row `row` is the first visible one.
  virtual void SetSuggestTopRow(int row) = 0;
  // The type-ahead delay: a single-shot timer on the window's thread. Starting it while
  // it runs starts it afresh; when it runs out, the front end calls
  // TLxComboBox::TimerFired().
  virtual void StartTypeAheadTimer(int ms) = 0;
  virtual void StopTypeAheadTimer() = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_PLATFORM_WINDOW_CONTROLS_H_
