// TQtWindowControls: the dictionary window's controls (platform/window_controls.h) over
// Qt widgets that the window built. It owns only what no layout holds: the type-ahead
// list (a frameless tool-tip window that never takes the focus or the activation; a
// child of the window, so it goes with it), the
// type-ahead delay timer and the busy-cursor depth. What the user does with the widgets
// reaches the window logic through the owner's signal connections, not through here;
// the few events that start here (the timer, the type-ahead list's clicks, posted
// messages) go to the callbacks below.
//
// Widgets stay owned by their Qt parents; they must outlive this object.
// GUI thread only.
#ifndef LEXIVO_QT_QT_WINDOW_CONTROLS_H_
#define LEXIVO_QT_QT_WINDOW_CONTROLS_H_

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include "platform/window_controls.h"
#include "qt/key_word_box.h"

namespace lexivo {

// The widgets of the window, by the controls' names.
struct TQtControlWidgets {
  QWidget* Window = nullptr;  // the top-level window
  TKeyWordBox* KeyWord = nullptr;
  QPushButton* SearchButton = nullptr;
  QPushButton* SpeechBut = nullptr;
  QPushButton* XRefBut = nullptr;
  QPushButton* DownBut = nullptr;
  QPushButton* PreviousBut = nullptr;
  QPushButton* ForwardBut = nullptr;
  QPushButton* CopyButton = nullptr;
  QScrollArea* DefPanel = nullptr;  // the definitions panel's scroll area
  QWidget* InfoPanel = nullptr;
  QTabBar* ViewTabs = nullptr;
  QListWidget* Synonyms = nullptr;
  QWidget* PlusMinus = nullptr;
  QPushButton* Plus = nullptr;
  QPushButton* Minus = nullptr;
  QWidget* BottomPanel = nullptr;
  QWidget* WordTypePanel = nullptr;  // holds the part-of-speech buttons at their places
  QWidget* SpellPanel = nullptr;     // holds the spelling button, beside the relation tabs
};

class TQtWindowControls : public TWindowControls {
 public:
  // REQUIRES: every widget of `widgets` is set.
  explicit TQtWindowControls(const TQtControlWidgets& widgets);
  ~TQtWindowControls() override;
  TQtWindowControls(const TQtWindowControls&) = delete;
  TQtWindowControls& operator=(const TQtWindowControls&) = delete;

  std::u16string KeyWordText() const override;
  void SetKeyWordText(std::u16string_view text) override;
  void SelectAllKeyWord() override;
  int KeyWordCaret() const override;
  void FocusKeyWord() override;
  bool KeyWordFocused() const override;

  int HistoryCount() const override;
  std::u16string HistoryItem(int i) const override;
  void AddHistoryItem(std::u16string_view text) override;
  void MoveHistoryItem(int from, int to) override;
  void DeleteHistoryItem(int i) override;
  bool HistoryDroppedDown() const override;
  int HistoryHighlighted() const override;

  void SetEnabled(TControl c, bool enabled) override;
  bool Enabled(TControl c) const override;
  void SetVisible(TControl c, bool visible) override;
  bool Visible(TControl c) const override;
  int ControlWidth(TControl c) const override;

  void SetTabs(const std::vector<std::u16string>& captions) override;
  int TabCount() const override;
  std::u16string TabCaption(int i) const override;
  int SelectedTab() const override { return FSelectedTab; }
  void SetSelectedTab(int i) override;

  void SetWordListItems(std::vector<TWordListItem> items) override;
  int WordListCount() const override;
  std::u16string WordListItem(int i) const override;
  int WordListSelected() const override;
  void SetWordListSelected(int i) override;
  void SetWordListTopIndex(int i) override;
  int WordListVisibleRows() const override;
  bool WordListFocused() const override;

  void SetWordTypeButtons(const std::vector<TWordTypeButton>& buttons) override;
  void SetWordTypeButtonDown(std::optional<TWordType> down) override;

  bool MainPageShowing() const override { return true; }
  void ScrollDefinitions(TScrollRequest request) override;
  void ScrollDefinitionsTo(int top) override;

  void PostMessage(uint32_t msg) override;
  void PushBusyCursor() override;
  void PopBusyCursor() override;
  void CloseWindow(TModalResult result) override;
  void SetClipboardText(std::u16string_view text) override;
  void SetCopyButtonCaption(std::u16string_view caption) override;

  void SetSuggestRows(const std::vector<std::u16string>& rows) override;
  void ShowSuggestBox(int visible_rows) override;
  void HideSuggestBox() override;
  void SetSuggestHighlight(int row) override;
  void SetSuggestTopRow(int row) override;
  void StartTypeAheadTimer(int ms) override;
  void StopTypeAheadTimer() override;

  // The tab the user chose with the mouse or the keyboard: the logic's selection follows
  // the tab bar. Returns true when it changed.
  bool TakeTabChoice(int i);
  // The result the window was closed with (None while open).
  TModalResult ModalResult() const { return FModalResult; }
  // Forgets the result before the window is shown again.
  void ClearModalResult() { FModalResult = TModalResult::None; }
  // The type-ahead list, for tests and the window's geometry handling.
  QListWidget* SuggestList() const { return FSuggestList; }
  bool SuggestShowing() const;

  // A posted message arrives (after the event that posted it finished).
  std::function<void(uint32_t)> OnMessage;
  // The type-ahead delay ran out.
  std::function<void()> OnTypeAheadTimer;
  // A click or double click on a row of the type-ahead list.
  std::function<void(int row)> OnSuggestClick;
  std::function<void(int row)> OnSuggestDoubleClick;
  // A part-of-speech button was pressed.
  std::function<void(TWordType)> OnWordTypeButton;

 private:
  QWidget* Widget(TControl c) const;
  // Runs `change` on the history list and keeps the edit text, caret and selection:
  // QComboBox copies its current item into the edit field whenever the item changes.
  template <typename F>
  void KeepingEditText(F change);

  TQtControlWidgets W;
  QListWidget* FSuggestList;  // owned by the window
  QTimer FTypeAheadTimer;
  int FSelectedTab = -1;
  int FBusyDepth = 0;
  TModalResult FModalResult = TModalResult::None;
  std::vector<std::pair<TWordType, QPushButton*>> FWordTypeButtons;
};

}  // namespace lexivo

#endif  // LEXIVO_QT_QT_WINDOW_CONTROLS_H_
