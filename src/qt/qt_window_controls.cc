/*
 * Carries the window logic's control requests over to the Qt widgets handed in TQtControlWidgets:
 * the edit box and its history, the relation tabs, the word list, the part-of-speech buttons, the
 * definitions scroll bar, the type-ahead popup, the cursor, the clipboard and queued messages.
 * Many setters block signals while they change a widget, so changes made for the logic do not come
 * back to it as user actions. User actions reach the logic through the On* callbacks. The logic's
 * own view of some state is kept here: the selected tab, how deep the busy cursor is nested, the
 * word-type buttons and the modal result.
 */
#include "qt/qt_window_controls.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalBlocker>

#include "qt/qt_text.h"

namespace lexivo {

namespace {

// What each relation tab lists, for its tool tip: the captions are short names.
QString TabHint(std::u16string_view caption) {
  // A linear search by exact caption; a caption not listed gets an empty string, which means no
  // tool tip.
  static const std::pair<std::u16string_view, const char*> kHints[] = {
      {u"Nearest", "Words near it in alphabetical order"},
      {u"Synonyms", "Words with the same meaning"},
      {u"Antonyms", "Words with the opposite meaning"},
      {u"Attribs", "The quality an adjective describes, or the adjectives for a quality"},
      {u"Derived", "Words formed from it, or that it is formed from"},
      {u"Parts", "Its parts and members"},
      {u"Type of", "More general words: it is a type of these"},
      {u"Types", "More specific words: the types of it"},
      {u"Part of", "The wholes it is a part or member of"},
      {u"Participle", "The verb it is a participle of"},
      {u"See also", "Related words"},
      {u"Topic", "The subject or region a sense belongs to"},
      {u"OnTopic", "The words that belong to this subject or region"},
      {u"Similar", "Adjectives of similar meaning"},
  };
  for (const auto& [name, hint] : kHints)
    if (name == caption) return QString::fromUtf8(hint);
  return {};
}

}  // namespace

// The suggest list has the window as its parent, so it is deleted with the window, while its
// window flags make it a separate top-level popup.
TQtWindowControls::TQtWindowControls(const TQtControlWidgets& widgets)
    : W(widgets), FSuggestList(new QListWidget(widgets.Window)) {
  // A tool-tip window is not managed by the window manager: no task-bar entry, and it
  // never takes the focus, so typing goes on in the edit box (Qt::Popup would grab the
  // keyboard).
  FSuggestList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  FSuggestList->setAttribute(Qt::WA_ShowWithoutActivating);
  FSuggestList->setFocusPolicy(Qt::NoFocus);
  // Every row gets the same size hint in SetSuggestRows, so the view can skip measuring each row.
  FSuggestList->setUniformItemSizes(true);
  FSuggestList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FSuggestList->setFont(W.KeyWord->font());
  // The list is the connection's context, so the connection ends when the list is deleted; the
  // logic gets the row index, not the item.
  QObject::connect(FSuggestList, &QListWidget::itemClicked, FSuggestList, [this](QListWidgetItem* item) {
    if (OnSuggestClick) OnSuggestClick(FSuggestList->row(item));
  });
  QObject::connect(FSuggestList, &QListWidget::itemDoubleClicked, FSuggestList, [this](QListWidgetItem* item) {
    if (OnSuggestDoubleClick) OnSuggestDoubleClick(FSuggestList->row(item));
  });
  // Single shot: one timeout for each start, and starting it again before then puts the timeout
  // off.
  FTypeAheadTimer.setSingleShot(true);
  QObject::connect(&FTypeAheadTimer, &QTimer::timeout, [this] {
    if (OnTypeAheadTimer) OnTypeAheadTimer();
  });
}

// Override cursors that were pushed and never popped are undone, so the application is not left
// with the wait cursor.
TQtWindowControls::~TQtWindowControls() {
  while (FBusyDepth > 0) PopBusyCursor();
}

// --- Edit box and history ---

std::u16string TQtWindowControls::KeyWordText() const { return W.KeyWord->Edit()->text().toStdU16String(); }

void TQtWindowControls::SetKeyWordText(std::u16string_view text) {
  W.KeyWord->Edit()->setText(ToQ(text));
  // The caret goes to the end with nothing selected.
  W.KeyWord->Edit()->end(false);
}

void TQtWindowControls::SelectAllKeyWord() { W.KeyWord->Edit()->selectAll(); }

int TQtWindowControls::KeyWordCaret() const { return W.KeyWord->Edit()->cursorPosition(); }

void TQtWindowControls::FocusKeyWord() { W.KeyWord->Edit()->setFocus(Qt::OtherFocusReason); }

bool TQtWindowControls::KeyWordFocused() const { return W.KeyWord->Edit()->hasFocus(); }

template <typename F>
void TQtWindowControls::KeepingEditText(F change) {
  QLineEdit* edit = W.KeyWord->Edit();
  const QString text = edit->text();
  const int caret = edit->cursorPosition();
  const int selection_start = edit->selectionStart();
  const int selection_length = edit->selectionLength();
  {
    const QSignalBlocker block_box(W.KeyWord);
    const QSignalBlocker block_edit(edit);
    change();
    W.KeyWord->setCurrentIndex(-1);
    edit->setText(text);
  }
  if (selection_start >= 0)
    edit->setSelection(selection_start, selection_length);
  else
    edit->setCursorPosition(caret);
}

int TQtWindowControls::HistoryCount() const { return W.KeyWord->count(); }

std::u16string TQtWindowControls::HistoryItem(int i) const { return W.KeyWord->itemText(i).toStdU16String(); }

void TQtWindowControls::AddHistoryItem(std::u16string_view text) {
  KeepingEditText([&] { W.KeyWord->addItem(ToQ(text)); });
}

// `to` indexes the list after the removal: moving 0 to 2 in [a,b,c,d] gives [b,c,a,d].
void TQtWindowControls::MoveHistoryItem(int from, int to) {
  KeepingEditText([&] {
    const QString item = W.KeyWord->itemText(from);
    W.KeyWord->removeItem(from);
    W.KeyWord->insertItem(to, item);
  });
}

void TQtWindowControls::DeleteHistoryItem(int i) {
  KeepingEditText([&] { W.KeyWord->removeItem(i); });
}

bool TQtWindowControls::HistoryDroppedDown() const { return W.KeyWord->DroppedDown(); }

int TQtWindowControls::HistoryHighlighted() const { return W.KeyWord->Highlighted(); }

// --- Buttons and panels ---

QWidget* TQtWindowControls::Widget(TControl c) const {
  // A value outside the listed cases falls back to the window itself.
  switch (c) {
    case TControl::KeyWord: return W.KeyWord;
    case TControl::SearchButton: return W.SearchButton;
    case TControl::SpeechBut: return W.SpeechBut;
    case TControl::XRefBut: return W.XRefBut;
    case TControl::DownBut: return W.DownBut;
    case TControl::PreviousBut: return W.PreviousBut;
    case TControl::ForwardBut: return W.ForwardBut;
    case TControl::CopyButton: return W.CopyButton;
    case TControl::DefPanel: return W.DefPanel;
    case TControl::InfoPanel: return W.InfoPanel;
    case TControl::ViewTabs: return W.ViewTabs;
    case TControl::Synonyms: return W.Synonyms;
    case TControl::PlusMinus: return W.PlusMinus;
    case TControl::Plus: return W.Plus;
    case TControl::Minus: return W.Minus;
    case TControl::BottomPanel: return W.BottomPanel;
    case TControl::WordTypePanel: return W.WordTypePanel;
    case TControl::SpellPanel: return W.SpellPanel;
  }
  return W.Window;
}

void TQtWindowControls::SetEnabled(TControl c, bool enabled) { Widget(c)->setEnabled(enabled); }

// The control's own flag, not whether its parents are enabled.
bool TQtWindowControls::Enabled(TControl c) const { return !Widget(c)->testAttribute(Qt::WA_Disabled); }

void TQtWindowControls::SetVisible(TControl c, bool visible) { Widget(c)->setVisible(visible); }

// Whether the control is meant to show: a hidden window hides its controls too, but the
// logic asks about the control itself.
bool TQtWindowControls::Visible(TControl c) const { return !Widget(c)->isHidden(); }

int TQtWindowControls::ControlWidth(TControl c) const {
  // The frame is taken off both sides: width 300 with a 1-pixel frame gives 298.
  if (c == TControl::DefPanel) return W.DefPanel->width() - 2 * W.DefPanel->frameWidth();
  return Widget(c)->width();
}

// --- Relation tabs ---

void TQtWindowControls::SetTabs(const std::vector<std::u16string>& captions) {
  // Signals are blocked, so emptying and refilling the bar does not report a tab change. Tabs are
  // removed from the last one, and after the rebuild the logic has no tab selected, even though
  // the bar shows one.
  const QSignalBlocker block(W.ViewTabs);
  while (W.ViewTabs->count() > 0) W.ViewTabs->removeTab(W.ViewTabs->count() - 1);
  for (const std::u16string& caption : captions)
    W.ViewTabs->setTabToolTip(W.ViewTabs->addTab(ToQ(caption)), TabHint(caption));
  FSelectedTab = -1;
}

int TQtWindowControls::TabCount() const { return W.ViewTabs->count(); }

std::u16string TQtWindowControls::TabCaption(int i) const { return W.ViewTabs->tabText(i).toStdU16String(); }

void TQtWindowControls::SetSelectedTab(int i) {
  // An index out of range records no selection and leaves the bar as it is.
  FSelectedTab = i < 0 || i >= W.ViewTabs->count() ? -1 : i;
  // A tab bar always shows one tab as current; with none selected it keeps showing the
  // last one, and choosing that one again still reaches the logic (TakeTabChoice).
  if (FSelectedTab >= 0) {
    const QSignalBlocker block(W.ViewTabs);
    W.ViewTabs->setCurrentIndex(FSelectedTab);
  }
}

bool TQtWindowControls::TakeTabChoice(int i) {
  // A choice counts only if it is a valid tab other than the logic's selection. For example, with
  // FSelectedTab at -1 and the bar still showing tab 2, clicking tab 2 is taken, since -1 is not
  // 2.
  if (i < 0 || i >= W.ViewTabs->count() || i == FSelectedTab) return false;
  FSelectedTab = i;
  if (W.ViewTabs->currentIndex() != i) {
    const QSignalBlocker block(W.ViewTabs);
    W.ViewTabs->setCurrentIndex(i);
  }
  return true;
}

// --- Word list ---

void TQtWindowControls::SetWordListItems(std::vector<TWordListItem> items) {
  const QSignalBlocker block(W.Synonyms);
  // Repainting is held off while the list is refilled, and signals are blocked, so clearing it and
  // resetting the current row do not look like a user's selection.
  W.Synonyms->setUpdatesEnabled(false);
  W.Synonyms->clear();
  QFont bold = W.Synonyms->font();
  bold.setBold(true);
  for (const TWordListItem& item : items) {
    auto* row = new QListWidgetItem(ToQ(item.Text), W.Synonyms);
    if (item.Bold) row->setFont(bold);
  }
  W.Synonyms->setCurrentRow(-1);
  // A new list starts at its top, not where the last one was scrolled to.
  W.Synonyms->scrollToTop();
  W.Synonyms->setUpdatesEnabled(true);
}

int TQtWindowControls::WordListCount() const { return W.Synonyms->count(); }

std::u16string TQtWindowControls::WordListItem(int i) const { return W.Synonyms->item(i)->text().toStdU16String(); }

int TQtWindowControls::WordListSelected() const {
  const QListWidgetItem* current = W.Synonyms->currentItem();
  // A row can be current without being selected; that case counts as no selection.
  return current && current->isSelected() ? W.Synonyms->row(current) : -1;
}

void TQtWindowControls::SetWordListSelected(int i) {
  const QSignalBlocker block(W.Synonyms);
  if (i < 0 || i >= W.Synonyms->count()) {
    W.Synonyms->clearSelection();
    W.Synonyms->setCurrentRow(-1);
    return;
  }
  // ClearAndSelect leaves exactly one row selected, and the scroll brings it into view.
  W.Synonyms->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
  W.Synonyms->scrollToItem(W.Synonyms->item(i));
}

void TQtWindowControls::SetWordListTopIndex(int i) {
  if (W.Synonyms->count() == 0) return;
  // For example, 10 items with i = 15 scroll to row 9; an empty list is left alone.
  i = std::clamp(i, 0, W.Synonyms->count() - 1);
  W.Synonyms->scrollToItem(W.Synonyms->item(i), QAbstractItemView::PositionAtTop);
}

int TQtWindowControls::WordListVisibleRows() const {
  // The row height comes from the first row, or from the font when the list is empty. A 200-pixel
  // viewport with 18-pixel rows gives 11 rows, and the result is never below 1.
  const int row = W.Synonyms->count() > 0 ? W.Synonyms->sizeHintForRow(0) : W.Synonyms->fontMetrics().height();
  return std::max(1, W.Synonyms->viewport()->height() / std::max(1, row));
}

bool TQtWindowControls::WordListFocused() const { return W.Synonyms->hasFocus(); }

// --- Part-of-speech buttons ---

void TQtWindowControls::SetWordTypeButtons(const std::vector<TWordTypeButton>& buttons) {
  // Later: the click that led here may still be running in one of them.
  for (auto& [type, button] : FWordTypeButtons) {
    // The old button is hidden now, so it leaves the panel at once, and deleted later.
    button->hide();
    button->deleteLater();
  }
  FWordTypeButtons.clear();
  // A button is at least as tall as the Copy button's size hint and is centred in the panel. A
  // 30-pixel panel with a hint of 24 gives max(24, 26) = 26, placed at (30 - 26) / 2 = 2.
  const int height = std::max(W.CopyButton->sizeHint().height(), W.WordTypePanel->height() - 4);
  for (const TWordTypeButton& b : buttons) {
    auto* button = new QPushButton(ToQ(b.Caption), W.WordTypePanel);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where the user types
    button->setGeometry(b.Left, (W.WordTypePanel->height() - height) / 2, b.Width, height);
    const TWordType type = b.Type;
    // The type is captured by value, and the button is the context, so the connection ends with
    // the button.
    QObject::connect(button, &QPushButton::clicked, button, [this, type] {
      if (OnWordTypeButton) OnWordTypeButton(type);
    });
    button->show();
    FWordTypeButtons.emplace_back(type, button);
  }
}

void TQtWindowControls::SetWordTypeButtonDown(std::optional<TWordType> down) {
  // With nothing given, no button matches, so all of them come up.
  for (auto& [type, button] : FWordTypeButtons) button->setChecked(down == type);
}

// --- Definitions, messages, cursor, clipboard ---

void TQtWindowControls::ScrollDefinitions(TScrollRequest request) {
  QScrollBar* bar = W.DefPanel->verticalScrollBar();
  // triggerAction moves by the scroll bar's own single or page step, just as a click on the bar
  // would.
  switch (request) {
    case TScrollRequest::LineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case TScrollRequest::LineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case TScrollRequest::PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case TScrollRequest::PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
  }
}

// QAbstractSlider clamps the value to the bar's range.
void TQtWindowControls::ScrollDefinitionsTo(int top) { W.DefPanel->verticalScrollBar()->setValue(top); }

// The callback runs later from the event loop, after the current handler has returned.
void TQtWindowControls::PostMessage(uint32_t msg) {
  // The window is the context: a message still queued when it goes is dropped.
  QMetaObject::invokeMethod(
      W.Window,
      [this, msg] {
        if (OnMessage) OnMessage(msg);
      },
      Qt::QueuedConnection);
}

void TQtWindowControls::PushBusyCursor() {
  // Each push nests one Qt override cursor; the depth lets PopBusyCursor never undo more than was
  // pushed.
  ++FBusyDepth;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TQtWindowControls::PopBusyCursor() {
  if (FBusyDepth == 0) return;
  --FBusyDepth;
  QApplication::restoreOverrideCursor();
}

void TQtWindowControls::CloseWindow(TModalResult result) {
  // The result is stored before closing, so it is already set while the close is handled.
  FModalResult = result;
  W.Window->close();
}

void TQtWindowControls::SetClipboardText(std::u16string_view text) {
  QGuiApplication::clipboard()->setText(ToQ(text));
}

void TQtWindowControls::SetCopyButtonCaption(std::u16string_view caption) { W.CopyButton->setText(ToQ(caption)); }

// --- Type-ahead list ---

void TQtWindowControls::SetSuggestRows(const std::vector<std::u16string>& rows) {
  FSuggestList->clear();
  // The rows are as tall as accented capitals. ShowSuggestBox uses the same measure, so the box's
  // height fits its rows.
  const int row_height = QFontMetrics(W.KeyWord->font()).boundingRect(QStringLiteral("ÇÉ")).height();
  for (const std::u16string& row : rows) {
    auto* item = new QListWidgetItem(ToQ(row), FSuggestList);
    item->setSizeHint(QSize(0, row_height));
    if (row == u"-") item->setFlags(Qt::NoItemFlags);  // the separator is never chosen
  }
  // A new list starts at its top with nothing highlighted.
  FSuggestList->setCurrentRow(-1);
  FSuggestList->scrollToTop();
}

void TQtWindowControls::ShowSuggestBox(int visible_rows) {
  const int row_height = QFontMetrics(W.KeyWord->font()).boundingRect(QStringLiteral("ÇÉ")).height();
  // The box sits 2 pixels below the combo, in screen coordinates, and is as wide as the combo. For
  // example, 8 rows of 16 pixels with a 1-pixel frame make 8 × 16 + 2 = 130 pixels.
  const QPoint top_left = W.KeyWord->mapToGlobal(QPoint(0, W.KeyWord->height() + 2));
  const int frame = 2 * FSuggestList->frameWidth();
  FSuggestList->setGeometry(top_left.x(), top_left.y(), W.KeyWord->width(), visible_rows * row_height + frame);
  FSuggestList->show();
  FSuggestList->raise();
}

void TQtWindowControls::HideSuggestBox() { FSuggestList->hide(); }

bool TQtWindowControls::SuggestShowing() const { return FSuggestList->isVisible(); }

void TQtWindowControls::SetSuggestHighlight(int row) {
  // A row out of range clears the highlight.
  if (row < 0 || row >= FSuggestList->count()) {
    FSuggestList->clearSelection();
    FSuggestList->setCurrentRow(-1);
    return;
  }
  FSuggestList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TQtWindowControls::SetSuggestTopRow(int row) {
  // A row out of range is ignored.
  if (row >= 0 && row < FSuggestList->count())
    FSuggestList->scrollToItem(FSuggestList->item(row), QAbstractItemView::PositionAtTop);
}

// Starting a timer that is already running starts it over with `ms`.
void TQtWindowControls::StartTypeAheadTimer(int ms) { FTypeAheadTimer.start(ms); }

void TQtWindowControls::StopTypeAheadTimer() { FTypeAheadTimer.stop(); }

}  // namespace lexivo
