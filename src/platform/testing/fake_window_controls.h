// TFakeWindowControls: window controls without a desktop, for tests. It keeps what the
// window did (texts, enabled and visible flags, tabs, word-list rows, posted messages,
// scroll requests, the clipboard, the result the window closed with) in public fields,
// so that a test reads like a user session: set the edit text, press a key, check the
// list. Every control starts enabled and visible; the window sets its own start state.
//
// Not thread-safe.
#ifndef LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_CONTROLS_H_
#define LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_CONTROLS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_controls.h"

namespace lexivo::testing {

class TFakeWindowControls : public TWindowControls {
 public:
  TFakeWindowControls();

  std::u16string KeyWordText() const override { return Text; }
  void SetKeyWordText(std::u16string_view text) override;
  void SelectAllKeyWord() override { AllSelected = true; }
  int KeyWordCaret() const override;
  void FocusKeyWord() override { ++KeyWordFocusCount; }
  bool KeyWordFocused() const override { return KeyWordHasFocus; }

  int HistoryCount() const override { return static_cast<int>(History.size()); }
  std::u16string HistoryItem(int i) const override;
  void AddHistoryItem(std::u16string_view text) override { History.emplace_back(text); }
  void MoveHistoryItem(int from, int to) override;
  void DeleteHistoryItem(int i) override;
  bool HistoryDroppedDown() const override { return DroppedDown; }
  int HistoryHighlighted() const override { return Highlighted; }

  void SetEnabled(TControl c, bool enabled) override { EnabledFlags[Index(c)] = enabled; }
  bool Enabled(TControl c) const override { return EnabledFlags[Index(c)]; }
  void SetVisible(TControl c, bool visible) override { VisibleFlags[Index(c)] = visible; }
  bool Visible(TControl c) const override { return VisibleFlags[Index(c)]; }
  int ControlWidth(TControl c) const override { return Widths[Index(c)]; }

  void SetTabs(const std::vector<std::u16string>& captions) override;
  int TabCount() const override { return static_cast<int>(Tabs.size()); }
  std::u16string TabCaption(int i) const override;
  int SelectedTab() const override { return SelectedTabIndex; }
  void SetSelectedTab(int i) override;

  void SetWordListItems(std::vector<TWordListItem> items) override;
  int WordListCount() const override { return static_cast<int>(WordList.size()); }
  std::u16string WordListItem(int i) const override;
  int WordListSelected() const override { return WordListSelection; }
  void SetWordListSelected(int i) override;
  void SetWordListTopIndex(int i) override;
  int WordListVisibleRows() const override { return VisibleRows; }
  bool WordListFocused() const override { return ListFocused; }

  void SetWordTypeButtons(const std::vector<TWordTypeButton>& buttons) override;
  void SetWordTypeButtonDown(std::optional<TWordType> down) override { DownWordType = down; }

  bool MainPageShowing() const override { return MainPage; }
  void ScrollDefinitions(TScrollRequest request) override { Scrolls.push_back(request); }
  void ScrollDefinitionsTo(int top) override { DefinitionsTop = top; }

  void PostMessage(uint32_t msg) override { Posted.push_back(msg); }
  void PushBusyCursor() override;
  void PopBusyCursor() override;
  void CloseWindow(TModalResult result) override { ClosedWith = result; }
  void SetClipboardText(std::u16string_view text) override { Clipboard = text; }
  void SetCopyButtonCaption(std::u16string_view caption) override { CopyCaption = caption; }

  void SetSuggestRows(const std::vector<std::u16string>& rows) override;
  void ShowSuggestBox(int visible_rows) override;
  void HideSuggestBox() override { SuggestShowing = false; }
  void SetSuggestHighlight(int row) override;
  void SetSuggestTopRow(int row) override;
  void StartTypeAheadTimer(int ms) override;
  void StopTypeAheadTimer() override { TypeAheadTimerRunning = false; }

  // Test helpers.
  // The texts of the word list's rows.
  std::vector<std::u16string> WordListTexts() const;
  // The caption of the selected tab, or "" when none is selected.
  std::u16string SelectedTabCaption() const;
  // The position of the tab with `caption`, or -1.
  int FindTab(std::u16string_view caption) const;
  // The position of the word-list row with `text`, or -1.
  int FindWordListItem(std::u16string_view text) const;

  std::u16string Text;
  int Caret = -1;  // -1: at the end of the text
  bool AllSelected = false;
  int KeyWordFocusCount = 0;
  std::vector<std::u16string> History;
  bool DroppedDown = false;
  int Highlighted = -1;
  std::array<bool, kControlCount> EnabledFlags;
  std::array<bool, kControlCount> VisibleFlags;
  std::array<int, kControlCount> Widths;
  std::vector<std::u16string> Tabs;
  int SelectedTabIndex = -1;
  std::vector<TWordListItem> WordList;
  int WordListSelection = -1;
  int TopIndex = 0;
  int VisibleRows = 10;
  bool ListFocused = false;
  bool KeyWordHasFocus = true;
  std::vector<TWordTypeButton> WordTypeButtons;
  std::optional<TWordType> DownWordType;
  bool MainPage = true;
  std::vector<TScrollRequest> Scrolls;
  int DefinitionsTop = 0;
  std::vector<uint32_t> Posted;
  int BusyDepth = 0;
  int BusyPushes = 0;
  std::optional<TModalResult> ClosedWith;
  std::u16string Clipboard;
  std::u16string CopyCaption = u"&Copy";
  std::vector<std::u16string> SuggestRows;
  bool SuggestShowing = false;
  int SuggestVisibleRows = 0;
  int SuggestHighlight = -1;
  int SuggestTop = 0;
  bool TypeAheadTimerRunning = false;
  int TypeAheadDelayMs = 0;  // of the last start

 private:
  static size_t Index(TControl c) { return static_cast<size_t>(c); }
};

}  // namespace lexivo::testing

#endif  // LEXIVO_PLATFORM_TESTING_FAKE_WINDOW_CONTROLS_H_
