/*
 * Runs the lookup window's logic over an abstract set of controls, a database and a usage filter.
 * A typed word, a click or a posted kLookupKeyWord message reaches LookupKeyWord, which trims the
 * edit text into FLookupText; DoLookupInputWord then queries FLxDatabase, lays out the
 * definitions, fills the word list with synonyms or a fallback relation, builds the relation tabs
 * and records the word in the history. FLastRecentIndex is the position in the history, and
 * FUseHistory, set by Previous and Forward just before a lookup, is cleared at the end of that
 * lookup. FCurrentSynType and FCurOrder describe the word list; FSelectedSenseLabel indexes
 * FDefinitions.Items.
 */
#include "window/lx_form.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "lexical/errors.h"
#include "util/text.h"
#include "window/form_util.h"
#include "window/messages.h"
#include "window/sound_container.h"

namespace lexivo {
namespace {

// Text that leaves the window (clipboard, list words) has these turned into plain blanks.
constexpr char16_t kNoBreakSpace = u'\u00A0';
// Caption of the first tab; tabs are told apart by caption text, so this must match what
// ShowRelationTabs puts first.
constexpr std::u16string_view kNearestCaption = u"Nearest";
// Rows that bracket the nearest-words list; double-clicking one moves the list on from the word
// next to it.
constexpr std::u16string_view kEllipsisRow = u"..";

// Runs `f` when the scope ends, also by an exception.
template <typename F>
class TScopeExit {
 public:
  explicit TScopeExit(F f) : f_(std::move(f)) {}
  ~TScopeExit() { f_(); }
  // Copying is forbidden so that the action can never run twice.
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F f_;
};

// The relations that have higher orders, for which the Plus/Minus buttons apply.
bool IsOrderedKind(TSynType t) {
  using enum TSynType;
  return t == Antonym || t == Parts || t == TypeOf || t == Types || t == PartOf || t == SeeAlso || t == Similar;
}

std::u16string NoBreakSpacesToBlanks(std::u16string s) {
  std::replace(s.begin(), s.end(), kNoBreakSpace, u' ');
  return s;
}

// A word-list row without its usage label (" [...]") and its trailing "*".
std::u16string ListRowWord(std::u16string s) {
  // The label is cut before the star is dropped, e.g. "dog* [US]" gives "dog*" and then "dog".
  const size_t label = s.find(u" [");
  if (label != std::u16string::npos) s.resize(label);
  if (!s.empty() && s.back() == u'*') s.pop_back();
  return s;
}

// A synonym as the sense-number hint and the word list show it, without its usage label.
std::u16string SynonymKey(std::u16string_view s) { return Trim(s.substr(0, s.find(u'['))); }

}  // namespace

// The combo's callbacks are set here: suggestions come from FSuggestionFlow, and updates happen
// only while the edit box has focus. A chosen suggestion posts kLookupKeyWord, so the lookup runs
// later from HandleMessage and not inside the combo's own handler. With no entry yet, the
// navigation and order buttons start disabled and the entry panels start hidden.
TLxForm::TLxForm(TWindowControls& controls, const TFontMetrics& metrics)
    : FControls(controls), FMetrics(metrics), FSuggestionFlow(FLxDatabase, FUsageFilter) {
  FKeyWordCombo.RowSource = [this](std::u16string_view t) { return FSuggestionFlow.MatchItems(t); };
  FKeyWordCombo.CanUpdate = [this] { return FControls.KeyWordFocused(); };
  FKeyWordCombo.OnSelect = [this] { FControls.PostMessage(kLookupKeyWord); };
  for (TControl c : {TControl::SearchButton, TControl::SpeechBut, TControl::XRefBut, TControl::PreviousBut,
                     TControl::ForwardBut, TControl::Minus})
    FControls.SetEnabled(c, false);
  for (TControl c : {TControl::PlusMinus, TControl::InfoPanel, TControl::WordTypePanel, TControl::DownBut})
    FControls.SetVisible(c, false);
}

// --- Lookup flow and history ---

bool TLxForm::SetLookupWord(std::u16string_view s) {
  // The word is cut to kMaxKeyWordLength before it goes into the box and is selected, so the next
  // keystroke replaces it; the return value is whether it was found.
  FControls.SetKeyWordText(CutAt(s, kMaxKeyWordLength));
  FControls.SelectAllKeyWord();
  return LookupKeyWord();
}

bool TLxForm::LookupKeyWord() {
  // The type-ahead list is closed before the lookup, and the busy cursor lasts for the whole of
  // it.
  CloseSuggestions();
  TBusyCursor busy(FControls);
  // Runs even when the lookup throws: Search is disabled again and any definition selection is
  // dropped, so the Copy button falls back to the list or the looked-up word.
  TScopeExit done([this] {
    FControls.SetEnabled(TControl::SearchButton, false);
    SelectedEdit = nullptr;
  });
  FLookupText = Trim(CutAt(FControls.KeyWordText(), kMaxKeyWordLength));
  return DoLookupInputWord();
}

void TLxForm::SearchButtonClick() {
  // OKCloseSuggest is true when a highlighted suggestion took the click; that suggestion posts its
  // own lookup.
  if (FKeyWordCombo.OKCloseSuggest()) return;  // the highlighted suggestion took the click
  FControls.SelectAllKeyWord();
  LookupKeyWord();
}

bool TLxForm::DoLookupInputWord() {
  // Speech is offered only for a non-empty word when sound is available.
  FControls.SetEnabled(TControl::SpeechBut, !FLookupText.empty() && SoundPronunciations);
  // Blank input empties the entry and counts as not found.
  if (FLookupText.empty()) {
    ClearEntry();
    return false;
  }
  // Declared before the database scope, so it runs after the file is closed and after AddToHistory
  // has read the flag; FUseHistory therefore covers just one lookup.
  TScopeExit end_of_lookup([this] { FUseHistory = false; });
  TDataFileOpen open(FLxDatabase);
  // Each lookup starts on the synonyms at order 1, with no not-found page.
  FNotFoundPage.reset();
  FCurrentSynType = TSynType::Synonym;
  FCurOrder = 1;
  // The morpher is reconfigured only when the English variety has changed since it was last set.
  if (FMorpherLanguage != FUsageFilter.EnglishLanguage()) {
    FUsageFilter.ApplyToMorpher(FLxDatabase.Morpher());
    FMorpherLanguage = FUsageFilter.EnglishLanguage();
  }
  FLxDatabase.SetLookupWord(FLookupText);
  TWordLookup& result = FLxDatabase.WordLookup();
  ShowDefinitions();
  ShowWordTypeButtons(result.WordTypes(), result.Count() > 0);
  // With the synonyms part hidden, neither the word list nor the tabs are touched.
  if (!FNoSynsVisible) {
    if (!result.Synonyms().empty()) {
      FillWordList(result.Synonyms(), -1);
    } else {
      // Without synonyms, the word list shows the first relation in FallbackRelationOrder that the
      // result has; with none, it is emptied.
      const auto kind = std::find_if(std::begin(FallbackRelationOrder), std::end(FallbackRelationOrder),
                                     [&](TSynType t) { return HasSynType(result.RelatedTypes(), t); });
      if (kind != std::end(FallbackRelationOrder)) {
        FCurrentSynType = *kind;
        ShowRelation(*kind);
      } else {
        FillWordList({}, -1);
      }
    }
    ShowRelationTabs();
  }
  if (result.Count() > 0) {
    // Previous is enabled here, before AddToHistory, when earlier entries exist; AddToHistory
    // disables it again if the word ends up at position 0.
    if (FControls.HistoryCount() > 0) FControls.SetEnabled(TControl::PreviousBut, true);
    AddToHistory();
    return true;
  }
  if (!FNoSynsVisible) {
    // A word that is not found switches to the first tab (Nearest) and lists the words nearest to
    // it.
    FControls.SetSelectedTab(FControls.TabCount() > 0 ? 0 : -1);
    ShowNearestWords(u"");
    UpdateOrderButtons();
  }
  ShowWordNotFound(FLookupText);
  // A word that is not found enters the history only during history navigation, where only the
  // position is moved.
  if (FUseHistory) AddToHistory();
  return false;
}

void TLxForm::ClearEntry() {
  FControls.SetTabs({});
  FControls.SetEnabled(TControl::SearchButton, false);
  SelectedEdit = nullptr;
  FControls.SetVisible(TControl::PlusMinus, false);
  FControls.SelectAllKeyWord();
  ClearDefinitions();
  FControls.SetWordListItems({});
  FNotFoundPage.reset();
  // No entry: no part-of-speech buttons of the last one.
  FControls.SetVisible(TControl::WordTypePanel, false);
}

// The info line is moved out and put back so that it survives replacing the layout with the
// not-found page; the page itself is kept even when the definitions panel is hidden.
void TLxForm::ShowWordNotFound(std::u16string_view word) {
  TNotFoundPage page;
  page.Heading = u"Word not found: " + std::u16string(word);
  page.Help = FSuggestionFlow.NotFoundHelp(word);
  if (!FNoDefsVisible) {
    TInfoLine info = std::move(FDefinitions.Info);
    FDefinitions = BuildNotFoundLayout(word, page.Help, FMetrics);
    FDefinitions.ClientWidth = DefsWidth();
    FDefinitions.Info = std::move(info);
  }
  FNotFoundPage = std::move(page);
  FLxDatabase.WordLookup().Reset();
}

// Outside navigation, the entry that was current moves to the end, and an existing copy of the
// word is deleted and appended again. E.g. [dog, house, set] with "house" looked up afresh gives
// [dog, set, house] at position 2; during navigation, only the position becomes 1. Past
// kHistoryLimit, the oldest entries are dropped and the position is shifted down with them.
void TLxForm::AddToHistory() {
  // Blank text adds nothing; Previous only loses its enabled state when the position is already at
  // the start.
  if (Trim(FLookupText).empty()) {
    if (FLastRecentIndex == 0) FControls.SetEnabled(TControl::PreviousBut, false);
    return;
  }
  FAddedHistory = true;
  const int old_position = FLastRecentIndex;
  FLastRecentIndex = -1;
  const int count = FControls.HistoryCount();
  if (!FUseHistory && old_position >= 0 && old_position < count - 1)
    FControls.MoveHistoryItem(old_position, count - 1);
  for (int i = 0; i < FControls.HistoryCount(); ++i) {
    if (FControls.HistoryItem(i) != FLookupText) continue;
    if (FUseHistory) {
      FLastRecentIndex = i;
    } else {
      FControls.DeleteHistoryItem(i);
      // The edit text is set again after the deletion so that it still shows the word.
      FControls.SetKeyWordText(FLookupText);
    }
    break;
  }
  if (FLastRecentIndex == -1) {
    FControls.AddHistoryItem(FLookupText);
    FLastRecentIndex = FControls.HistoryCount() - 1;
    while (FControls.HistoryCount() > kHistoryLimit) {
      FControls.DeleteHistoryItem(0);
      --FLastRecentIndex;
    }
  }
  if (FLastRecentIndex == 0) FControls.SetEnabled(TControl::PreviousBut, false);
  FControls.SelectAllKeyWord();
}

// When the current entry is not the shown word (e.g. a word that was not found and not recorded),
// Previous goes back to that entry; otherwise to the one before it. E.g. position 2 "set" while
// showing "set" gives 1 "house".
void TLxForm::PreviousButClick() {
  if (FLastRecentIndex < 0 || FLastRecentIndex >= FControls.HistoryCount()) return;
  const int target =
      FControls.HistoryItem(FLastRecentIndex) != FLookupText ? FLastRecentIndex : FLastRecentIndex - 1;
  if (target < 0) return;
  FControls.SetKeyWordText(FControls.HistoryItem(target));
  // This makes AddToHistory move the position instead of reordering the history.
  FUseHistory = true;
  LookupKeyWord();
}

void TLxForm::ForwardButClick() {
  // After the step, Forward stays enabled only while entries remain beyond the new position.
  if (FLastRecentIndex + 1 >= 0 && FLastRecentIndex + 1 < FControls.HistoryCount()) {
    FUseHistory = true;
    FControls.SetKeyWordText(FControls.HistoryItem(FLastRecentIndex + 1));
    LookupKeyWord();
  }
  FControls.SetEnabled(TControl::ForwardBut, FLastRecentIndex + 1 != FControls.HistoryCount());
}

// Search, Speech and Copy follow whether the box holds any non-blank text.
void TLxForm::KeyWordChange() {
  const bool has_text = !Trim(FControls.KeyWordText()).empty();
  FControls.SetEnabled(TControl::SearchButton, has_text);
  FControls.SetEnabled(TControl::SpeechBut, has_text && SoundPronunciations);
  FControls.SetEnabled(TControl::CopyButton, has_text);
}

void TLxForm::InitDatabase() {
  // The first key press loads the dictionary; a missing or broken file is reported by the
  // lookup itself, so typing goes on.
  try {
    FLxDatabase.InitDatabase();
  } catch (const ELxError&) {
  }
}

bool TLxForm::KeyWordKeyPress(char16_t c, bool ctrl_or_alt) {
  // Character 127 (DEL) is swallowed so it never reaches the box; word deletion is handled in
  // KeyWordKeyDown.
  if (c == 127) return true;
  return FKeyWordCombo.KeyPress(c, ctrl_or_alt);
}

bool TLxForm::KeyWordKeyDown(TEditKey key, bool ctrl) {
  // Every key down tries to load the dictionary, so the first one loads it before any suggestions
  // are needed.
  InitDatabase();
  if (FKeyWordCombo.KeyDown(key)) return true;  // the type-ahead list took it
  const bool dropped = FControls.HistoryDroppedDown();
  // Delete in the open history list removes the highlighted entry and shifts the position so that
  // it still names the same entry.
  if (key == TEditKey::Delete && dropped) {
    const int i = FControls.HistoryHighlighted();
    if (i >= 0 && i < FControls.HistoryCount()) {
      FControls.DeleteHistoryItem(i);
      // Keep the position pointing at the same entry (or the one before a deleted one).
      if (i <= FLastRecentIndex) --FLastRecentIndex;
      if (FLastRecentIndex < 0) FControls.SetEnabled(TControl::PreviousBut, false);
    }
    return false;
  }
  // Enter in the open history list copies the highlighted entry into the box and posts a lookup,
  // unless the result is blank.
  if (key == TEditKey::Enter && dropped) {
    const int i = FControls.HistoryHighlighted();
    if (i >= 0 && i < FControls.HistoryCount()) FControls.SetKeyWordText(FControls.HistoryItem(i));
    if (!Trim(FControls.KeyWordText()).empty()) FControls.PostMessage(kLookupKeyWord);
    return false;
  }
  // Ctrl+Backspace deletes back to the previous blank, quote, comma, hyphen or dot. E.g. "hot dog"
  // with the caret at 7: p falls from 6 to 4, where text[3] is a blank, leaving "hot ".
  if (key == TEditKey::Backspace && ctrl) {
    const std::u16string text = FControls.KeyWordText();
    const int caret = std::clamp(FControls.KeyWordCaret(), 0, static_cast<int>(text.size()));
    if (caret == 0) return true;  // nothing before the caret to delete
    int p = caret - 1;
    while (p > 0 && std::u16string_view(u" \"',-.").find(text[static_cast<size_t>(p) - 1]) == std::u16string_view::npos)
      --p;
    FControls.SetKeyWordText(p > 0 ? std::u16string_view(text).substr(0, static_cast<size_t>(p)) : u"");
    return true;
  }
  // Arrows and page keys scroll the definitions unless the word list has focus, another page is
  // shown, or the history list is open.
  if (!FControls.WordListFocused() && FControls.MainPageShowing() && !dropped) {
    std::optional<TScrollRequest> request;
    switch (key) {
      case TEditKey::PageDown: request = TScrollRequest::PageDown; break;
      case TEditKey::PageUp: request = TScrollRequest::PageUp; break;
      case TEditKey::Down: request = TScrollRequest::LineDown; break;
      case TEditKey::Up: request = TScrollRequest::LineUp; break;
      default: break;
    }
    if (request) {
      FControls.ScrollDefinitions(*request);
      return true;
    }
  }
  return false;
}

void TLxForm::KeyWordClick() {
  // Clicking the box looks up its word, except while the history list is open, whose click picks
  // an entry instead.
  if (!FControls.HistoryDroppedDown()) FControls.PostMessage(kLookupKeyWord);
}

// Negative notches scroll down, at two lines per notch; e.g. -3 gives six LineDown requests. The
// event is left to the word list or to another page.
bool TLxForm::FormMouseWheel(int notches) {
  if (FControls.WordListFocused() || !FControls.MainPageShowing()) return false;
  const TScrollRequest request = notches < 0 ? TScrollRequest::LineDown : TScrollRequest::LineUp;
  for (int i = 0, n = 2 * std::abs(notches); i < n; ++i) FControls.ScrollDefinitions(request);
  return true;
}

bool TLxForm::HandleMessage(uint32_t msg) {
  // Other messages are left to the caller.
  if (msg != kLookupKeyWord) return false;
  LookupKeyWord();
  FControls.FocusKeyWord();
  return true;
}

void TLxForm::CopyButtonClick() {
  // The callback runs before the action, including before a Replace closes the window.
  if (OnCopyClick) OnCopyClick();
  switch (FCopyButtonPressAction) {
    case TCopyButtonPressAction::cbpCopyClipboard:
      FControls.SetClipboardText(NoBreakSpacesToBlanks(GetSelectedText()));
      break;
    case TCopyButtonPressAction::cbpCloseAndReturn:
      FControls.CloseWindow(TModalResult::Ok);
      break;
    case TCopyButtonPressAction::cbpNoAction:
      break;
  }
}

// A selection inside a definition comes first, then the selected list row without its usage label
// and star, then the looked-up word.
std::u16string TLxForm::GetSelectedText() {
  if (SelectedEdit) return NoBreakSpacesToBlanks(SelectedEdit());
  const int selected = FControls.WordListSelected();
  if (selected < 0 || selected >= FControls.WordListCount()) return FLookupText;
  return ListRowWord(NoBreakSpacesToBlanks(FControls.WordListItem(selected)));
}

void TLxForm::SetCopyButtonClickAction(TCopyButtonPressAction value) {
  FCopyButtonPressAction = value;
  FControls.SetCopyButtonCaption(value == TCopyButtonPressAction::cbpCloseAndReturn ? u"&Replace" : u"&Copy");
}

// Punctuation and blanks are stripped from both ends, e.g. " (dog), " gives "dog".
std::u16string TLxForm::CleanSelectedWord(std::u16string_view s) const {
  constexpr std::u16string_view kPunctuation = u" !\"'(),.:;=";
  std::u16string t = Trim(s);
  while (!t.empty() && kPunctuation.find(t.back()) != std::u16string_view::npos) t.pop_back();
  size_t start = 0;
  while (start < t.size() && kPunctuation.find(t[start]) != std::u16string_view::npos) ++start;
  return NoBreakSpacesToBlanks(t.substr(start));
}

// The value is kept in 0..100: 0 hides the definitions, 100 hides the synonyms. An unchanged value
// does nothing.
void TLxForm::SetDefinitionsHeightPercent(int value) {
  value = std::clamp(value, 0, 100);
  if (value == FDefsHeightPercent) return;
  FDefsHeightPercent = value;
  FNoDefsVisible = value == 0;
  FNoSynsVisible = value == 100;
  SetControlPositions();
}

void TLxForm::SetControlPositions() {
  FControls.SetVisible(TControl::DefPanel, !FNoDefsVisible);
  FControls.SetVisible(TControl::ViewTabs, !FNoSynsVisible);
  FControls.SetVisible(TControl::Synonyms, !FNoSynsVisible);
  // Lets ShowDefinitions apply the positions once before its first layout.
  FHasSetControlPositions = true;
}

// --- Relation tabs and word list ---

std::optional<TSynType> TLxForm::KindOfCaption(std::u16string_view caption) {
  // Captions are matched against SynTypeNames over the enum range Antonym..Synonym; any other
  // caption yields nothing.
  for (int k = static_cast<int>(TSynType::Antonym); k <= static_cast<int>(TSynType::Synonym); ++k)
    if (caption == SynTypeNames[k]) return static_cast<TSynType>(k);
  return std::nullopt;
}

// Nearest always comes first. The Synonyms tab and the relations the result has are added in enum
// order, only when the word has definitions. The tab of FCurrentSynType is selected, otherwise
// Synonyms, otherwise none (-1). The order buttons are refreshed after the tabs, even on an
// exception.
void TLxForm::ShowRelationTabs() {
  if (FNoSynsVisible) return;
  TScopeExit order_buttons([this] { UpdateOrderButtons(); });
  std::vector<std::u16string> captions{std::u16string(kNearestCaption)};
  int select = -1;
  TWordLookup& result = FLxDatabase.WordLookup();
  if (!result.Definitions().empty()) {
    if (!result.Synonyms().empty()) {
      captions.emplace_back(SynTypeNames[static_cast<int>(TSynType::Synonym)]);
      select = static_cast<int>(captions.size()) - 1;
    }
    for (int k = static_cast<int>(TSynType::Antonym); k <= static_cast<int>(TSynType::Similar); ++k) {
      const auto kind = static_cast<TSynType>(k);
      if (!HasSynType(result.RelatedTypes(), kind)) continue;
      captions.emplace_back(SynTypeNames[k]);
      if (kind == FCurrentSynType) select = static_cast<int>(captions.size()) - 1;
    }
  }
  FControls.SetTabs(captions);
  FControls.SetSelectedTab(select);
}

void TLxForm::ViewTabsChange() {
  // A new tab always starts at the first order.
  FCurOrder = 1;
  const int tab = FControls.SelectedTab();
  if (tab >= 0 && tab < FControls.TabCount()) {
    const std::u16string caption = FControls.TabCaption(tab);
    if (caption == kNearestCaption) {
      ShowNearestWords(u"");
    } else if (const std::optional<TSynType> kind = KindOfCaption(caption)) {
      FCurrentSynType = *kind;
      ShowRelation(*kind);
    }
  }
  UpdateOrderButtons();
}

void TLxForm::ShowRelation(TSynType kind) {
  TBusyCursor busy(FControls);
  FCurOrder = 1;
  TDataFileOpen open(FLxDatabase);
  TWordLookup& result = FLxDatabase.WordLookup();
  FillWordList(result.RelatedWords(kind), -1);
  // Plus is enabled for ordered relations only when a higher order exists.
  if (IsOrderedKind(kind)) FControls.SetEnabled(TControl::Plus, result.RelatedHasRelated(kind));
}

// The filter may hide words; `select` indexes `words`, so it is mapped to the row the word gets,
// and a hidden word leaves nothing selected. Any sense highlighting from the previous list is
// cleared.
void TLxForm::FillWordList(const std::vector<TTaggedWord>& words, int select) {
  std::vector<TWordListItem> items;
  items.reserve(words.size());
  int select_row = -1;
  for (size_t i = 0; i < words.size(); ++i) {
    const TTaggedWord& w = words[i];
    std::optional<std::u16string> text = FUsageFilter.ListItemText(w.Word, w.Usage);
    if (!text) continue;
    if (static_cast<int>(i) == select) select_row = static_cast<int>(items.size());
    items.push_back({std::move(*text), BoldBasicWords && IsBasicWord(w)});
  }
  FControls.SetWordListItems(std::move(items));
  FControls.SetWordListSelected(select_row);
  HighlightSenses(u"");
}

// Loads the database if needed and lists the closest words with a ".." row at each end; the
// leading row shifts the found position by one. The selected row is centred, e.g. row 20 with 10
// visible rows gives top row 15.
void TLxForm::ShowNearestWords(std::u16string_view word) {
  FCurrentSynType = TSynType::Nearest;
  TDataFileOpen open(FLxDatabase);
  FLxDatabase.InitDatabase();
  std::vector<TTaggedWord> list;
  const int position = FLxDatabase.IndexLookup().GetClosestWords(list, NumberOfNearestWords, word, false);
  list.insert(list.begin(), TTaggedWord{std::u16string(kEllipsisRow), 0});
  list.push_back(TTaggedWord{std::u16string(kEllipsisRow), 0});
  FillWordList(list, position < 0 ? -1 : position + 1);
  const int selected = FControls.WordListSelected();
  if (selected >= 0) FControls.SetWordListTopIndex(std::max(0, selected - FControls.WordListVisibleRows() / 2));
}

// The Nearest tab is simply refreshed. Orders below 1 are refused, and FCurOrder changes only
// after the words of the new order were fetched, so a failed fetch leaves it as it was.
void TLxForm::ChangeOrder(int step) {
  const int tab = FControls.SelectedTab();
  if (tab < 0 || tab >= FControls.TabCount()) return;
  const std::u16string caption = FControls.TabCaption(tab);
  if (caption == kNearestCaption) {
    ShowNearestWords(u"");
    return;
  }
  const std::optional<TSynType> kind = KindOfCaption(caption);
  if (!kind || FCurOrder + step < 1) return;
  FCurrentSynType = *kind;
  TBusyCursor busy(FControls);
  TDataFileOpen open(FLxDatabase);
  bool has_higher_order = false;
  FillWordList(FLxDatabase.WordLookup().GetRelatedWordsOrder(*kind, FCurOrder + step, has_higher_order), -1);
  FCurOrder += step;
  FControls.SetEnabled(TControl::Minus, FCurOrder > 1);
  FControls.SetEnabled(TControl::Plus, has_higher_order);
}

// The Plus/Minus pair shows only for an ordered relation that has a higher order or is already
// above order 1.
void TLxForm::UpdateOrderButtons() {
  const bool visible =
      IsOrderedKind(FCurrentSynType) && (FControls.Enabled(TControl::Plus) || FCurOrder > 1);
  FControls.SetVisible(TControl::PlusMinus, visible);
  if (visible) FControls.SetEnabled(TControl::Minus, FCurOrder > 1);
}

// Unlike GetSelectedText, the usage label and star are kept.
std::u16string TLxForm::GetSelectedListWord() const {
  const int selected = FControls.WordListSelected();
  if (selected < 0 || selected >= FControls.WordListCount()) return u"";
  return NoBreakSpacesToBlanks(FControls.WordListItem(selected));
}

void TLxForm::SynonymsDblClick() {
  const std::u16string s = GetSelectedListWord();
  if (s.empty()) return;
  // In the Nearest tab, the first ".." row moves the list to the word in row 1 and the last to the
  // word above it. E.g. [.., a, b, ..] clicking row 0 shows the words nearest "a"; two ".." rows
  // with no word between do nothing.
  if (s == kEllipsisRow && FControls.SelectedTab() == 0) {
    const int selected = FControls.WordListSelected();
    const int last = FControls.WordListCount() - 1;
    const int neighbour = selected == 0 ? 1 : selected == last ? last - 1 : -1;
    if (neighbour <= 0 || neighbour >= last) return;  // not an end row, or no word between
    ShowNearestWords(ListRowWord(FControls.WordListItem(neighbour)));
    return;
  }
  // In the return-word mode, the window closes with Ok and the selection is left for the caller.
  if (FListDoubleClickAction == TListDoubleClickAction::ldcReturnWord) {
    FControls.CloseWindow(TModalResult::Ok);
    return;
  }
  SetLookupWord(ListRowWord(s));
  FControls.FocusKeyWord();
}

void TLxForm::SynonymsClick() {
  // Senses are highlighted only for the synonyms list, and not while a sense is chosen, since the
  // chosen sense already narrows the list.
  if (FCurrentSynType != TSynType::Synonym || FSelectedSenseLabel >= 0) return;
  const int selected = FControls.WordListSelected();
  HighlightSenses(selected >= 0 && selected < FControls.WordListCount() ? FControls.WordListItem(selected) : u"");
}

void TLxForm::SynonymsKeyPress(char16_t c) {
  // Enter acts as a double-click on the selected row.
  if (c == u'\r' || c == u'\n') {
    if (FControls.WordListSelected() >= 0) SynonymsDblClick();
    return;
  }
  // Plus and minus keys change the order only while the order buttons are shown and enabled.
  if (!FControls.Visible(TControl::PlusMinus)) return;
  if (c == u'+' && FControls.Enabled(TControl::Plus)) ChangeOrder(1);
  if (c == u'-' && FControls.Enabled(TControl::Minus)) ChangeOrder(-1);
}

// Buttons take the Copy button's width, start at x = 6 and are 4 apart while they fit: width 75 on
// a 300-wide panel gives x = 6, 85 and 164, while 243 fails since 243 + 79 >= 300. The panel shows
// only with two or more buttons, and no button stays pressed.
void TLxForm::ShowWordTypeButtons(TWordTypeSet types, bool has_definitions) {
  const int width = FControls.ControlWidth(TControl::CopyButton);
  const int panel_width = FControls.ControlWidth(TControl::WordTypePanel);
  std::vector<TWordTypeButton> buttons;
  int x = 6;
  for (int t = 0; has_definitions && t < kWordTypeCount; ++t) {
    const auto type = static_cast<TWordType>(t);
    if (!HasWordType(types, type) || x + width + 4 >= panel_width) continue;
    buttons.push_back({type, WordTypeMenuCaptions[t], x, width});
    x += width + 4;
  }
  FWordTypeDown.reset();
  FControls.SetVisible(TControl::WordTypePanel, buttons.size() >= 2);
  FControls.SetWordTypeButtons(buttons);
}

// Pressing the pressed button again releases it and restores all parts of speech; otherwise the
// result is narrowed to that one and the panel scrolls to its heading. Any chosen sense is dropped
// first.
void TLxForm::WordTypeButtonClick(TWordType type) {
  TWordLookup& result = FLxDatabase.WordLookup();
  UnselectSense();
  FWordTypeDown = FWordTypeDown == type ? std::nullopt : std::optional<TWordType>(type);
  FControls.SetWordTypeButtonDown(FWordTypeDown);
  if (FWordTypeDown) {
    result.SetWordTypes(WordTypeBit(type));
    ScrollToWordType(type);
  } else {
    result.SetWordTypes(kAllWordTypes);
  }
  RefreshRelation();
}

// The list falls back to synonyms when the narrowed result no longer has the current relation.
void TLxForm::RefreshRelation() {
  if (!HasSynType(FLxDatabase.WordLookup().RelatedTypes(), FCurrentSynType)) FCurrentSynType = TSynType::Synonym;
  ShowRelation(FCurrentSynType);
  ShowRelationTabs();
}

// --- Definitions panel ---

int TLxForm::DefsWidth() const { return std::max(1, FControls.ControlWidth(TControl::DefPanel)); }

void TLxForm::ShowDefinitions() {
  if (FNoDefsVisible) {
    // Nothing is laid out for a hidden panel, and nothing of an earlier lookup is kept
    // that could be clicked as a sense of this one.
    ClearDefinitions();
    return;
  }
  if (!FHasSetControlPositions) SetControlPositions();
  const int width = DefsWidth();
  // Recorded so that DefsResize relays out only when the width really changes.
  FLastDefWindowWidth = width;
  ClearDefinitions();
  if (FLookupText.empty()) return;
  SelectedEdit = nullptr;
  TDefinitionsOptions options;
  options.Filter = FUsageFilter;
  options.ShowExamples = FShowExamples;
  options.ShowDerived = FShowDerived;
  options.ShowPron = FShowPron;
  options.BoldBasicWords = BoldBasicWords;
  // Pronunciation help is laid out only when a handler can show it.
  options.PronHelp = static_cast<bool>(OnShowPronHelp);
  options.ClientWidth = width;
  FDefinitions = BuildDefinitionsLayout(FLxDatabase, FLookupText, options, FMetrics);
  FControls.SetVisible(TControl::InfoPanel, FDefinitions.Info.Visible);
}

// Any sense choice and highlighting belong to the old items and are reset along with them.
void TLxForm::ClearDefinitions() {
  FDefinitions = TDefinitionsLayout{};
  FSelectedSenseLabel = -1;
  FNoHighlight = true;
  FControls.SetVisible(TControl::InfoPanel, false);
}

// Marks the sense label, definition and example boxes that share the item's sense.
void TLxForm::PaintSelected(int item, bool selected) {
  const int sense = FDefinitions.Items[static_cast<size_t>(item)].Sense;
  for (TDefItem& i : FDefinitions.Items) {
    const bool box = i.Kind == TDefItemKind::Definition || i.Kind == TDefItemKind::Examples;
    if (i.Sense == sense && (box || i.Kind == TDefItemKind::SenseNumber)) i.Selected = selected;
  }
}

void TLxForm::UnselectSense() {
  if (FSelectedSenseLabel < 0) return;
  PaintSelected(FSelectedSenseLabel, false);
  FSelectedSenseLabel = -1;
  // The result's sense filter is cleared along with the painted choice.
  FLxDatabase.WordLookup().SetSenseNumber(-1);
}

// Only sense-number items count; clicking the chosen label again releases it. If a pressed
// part-of-speech button hides the sense's part of speech, the result returns to all parts of
// speech and the buttons are rebuilt, which also releases that button. The relations are then
// refreshed for the new sense.
void TLxForm::SelectSense(int item) {
  if (item < 0 || item >= static_cast<int>(FDefinitions.Items.size()) ||
      FDefinitions.Items[static_cast<size_t>(item)].Kind != TDefItemKind::SenseNumber)
    return;
  TWordLookup& result = FLxDatabase.WordLookup();
  if (item == FSelectedSenseLabel) {
    UnselectSense();
  } else {
    const TDefItem& label = FDefinitions.Items[static_cast<size_t>(item)];
    if (label.Sense < 0 || label.Sense >= result.Count()) return;
    if (FSelectedSenseLabel >= 0) PaintSelected(FSelectedSenseLabel, false);
    FSelectedSenseLabel = -1;
    if (!HasWordType(result.WordTypes(), label.WordType)) {
      result.SetWordTypes(kAllWordTypes);
      ShowWordTypeButtons(result.WordTypes(), true);
    }
    result.SetSenseNumber(label.Sense);
    FSelectedSenseLabel = item;
    PaintSelected(item, true);
  }
  RefreshRelation();
}

// The chosen sense's synset, otherwise the only synset when there is just one, otherwise none.
const TSynset* TLxForm::GetSelectedSynSet() {
  if (FLookupText.empty()) return nullptr;
  TWordLookup& result = FLxDatabase.WordLookup();
  if (FSelectedSenseLabel >= 0) {
    const int sense = FDefinitions.Items[static_cast<size_t>(FSelectedSenseLabel)].Sense;
    if (sense >= 0 && sense < result.Count()) return &result.SynSet(sense);
  }
  return result.Count() == 1 ? &result.SynSet(0) : nullptr;
}

void TLxForm::RebuildDefinitions() {
  // The chosen sense is found again by its sense, not by its place among the items: a
  // pronunciation that moves to its own line at the new width shifts every item after it.
  const int sense =
      FSelectedSenseLabel >= 0 ? FDefinitions.Items[static_cast<size_t>(FSelectedSenseLabel)].Sense : -1;
  TDataFileOpen open(FLxDatabase);
  ShowDefinitions();
  // Without a chosen sense, there is nothing to find again.
  if (sense < 0) return;
  for (size_t i = 0; i < FDefinitions.Items.size(); ++i) {
    if (FDefinitions.Items[i].Kind == TDefItemKind::SenseNumber && FDefinitions.Items[i].Sense == sense) {
      FSelectedSenseLabel = static_cast<int>(i);
      PaintSelected(FSelectedSenseLabel, true);
      return;
    }
  }
  // The sense is not drawn any more: the result's choice goes too.
  FLxDatabase.WordLookup().SetSenseNumber(-1);
  RefreshRelation();
}

void TLxForm::DefsResize() {
  // Only an entry on display is laid out again, and only for a new width.
  if (FLxDatabase.WordLookup().Count() == 0 || DefsWidth() == FLastDefWindowWidth) return;
  RebuildDefinitions();
}

void TLxForm::RelayoutDefinitions() {
  if (FLxDatabase.WordLookup().Count() > 0) RebuildDefinitions();
}

// Like the next two setters: an unchanged value does nothing, and an entry on display is laid out
// again with the chosen sense kept.
void TLxForm::SetShowExamples(bool value) {
  if (value == FShowExamples) return;
  FShowExamples = value;
  if (FLxDatabase.WordLookup().Count() > 0) RebuildDefinitions();
}

void TLxForm::SetShowDerived(bool value) {
  if (value == FShowDerived) return;
  FShowDerived = value;
  if (FLxDatabase.WordLookup().Count() > 0) RebuildDefinitions();
}

void TLxForm::SetShowPron(bool value) {
  if (value == FShowPron) return;
  FShowPron = value;
  if (FLxDatabase.WordLookup().Count() > 0) RebuildDefinitions();
}

void TLxForm::HighlightSenses(std::u16string_view word) {
  // Clearing when nothing is highlighted does nothing.
  if (word.empty() && FNoHighlight) return;
  FNoHighlight = true;
  FDefinitions.FirstHighlighted = -1;
  // Each sense label's Hint holds its synonyms one per line; they are compared without usage
  // labels, e.g. "dog [US]" matches the hint line "dog [UK]". Only labels of parts of speech that
  // the result still shows can match, and FirstHighlighted records the first match.
  const std::u16string key = SynonymKey(word);
  const TWordTypeSet types = FLxDatabase.WordLookup().WordTypes();
  for (size_t i = 0; i < FDefinitions.Items.size(); ++i) {
    TDefItem& label = FDefinitions.Items[i];
    if (label.Kind != TDefItemKind::SenseNumber) continue;
    bool has = false;
    if (!word.empty() && HasWordType(types, label.WordType)) {
      for (std::u16string_view rest = label.Hint; !has && !rest.empty();) {
        const size_t end = std::min(rest.find(u'\n'), rest.size());
        has = SynonymKey(rest.substr(0, end)) == key;
        rest.remove_prefix(std::min(end + 1, rest.size()));
      }
    }
    label.Highlighted = has;
    if (has) {
      FNoHighlight = false;
      if (FDefinitions.FirstHighlighted < 0) FDefinitions.FirstHighlighted = static_cast<int>(i);
    }
  }
}

// With the word list deselected, GetSelectedText takes the definition's selection.
void TLxForm::DefinitionEnter(std::function<std::u16string()> selection) {
  SelectedEdit = std::move(selection);
  FControls.SetWordListSelected(-1);
}

// A pronunciation is copied as it is; a definition or examples box copies the selection, or its
// whole text when nothing is selected.
bool TLxForm::CopyDefinitionItem(int item, std::u16string_view selection) {
  if (item < 0 || item >= static_cast<int>(FDefinitions.Items.size())) return false;
  const TDefItem& i = FDefinitions.Items[static_cast<size_t>(item)];
  switch (i.Kind) {
    case TDefItemKind::Pronunciation:
      FControls.SetClipboardText(i.Text);
      return true;
    case TDefItemKind::Definition:
    case TDefItemKind::Examples:
      FControls.SetClipboardText(NoBreakSpacesToBlanks(std::u16string(selection.empty() ? i.Text : selection)));
      return true;
    default:
      return false;
  }
}

void TLxForm::ScrollToWordType(TWordType type) {
  const int top = FDefinitions.TypeLabelTops[static_cast<size_t>(type)];
  // A part of speech whose heading is the first line has top 0, the same as "none": the
  // panel is at the top after a lookup anyway.
  if (top > 0) FControls.ScrollDefinitionsTo(top);
}

// Other item kinds keep the default state.
TLxForm::TDefPopupState TLxForm::DefPopupPopup(int item, bool has_selection) const {
  TDefPopupState state;
  if (item < 0 || item >= static_cast<int>(FDefinitions.Items.size())) return state;
  switch (FDefinitions.Items[static_cast<size_t>(item)].Kind) {
    case TDefItemKind::Pronunciation:
      state.LookupVisible = false;
      state.CopyEnabled = true;
      break;
    case TDefItemKind::Definition:
    case TDefItemKind::Examples:
      state.LookupEnabled = has_selection;
      state.CopyEnabled = true;
      break;
    default:
      break;
  }
  return state;
}

void TLxForm::LookupSelection(std::u16string_view selection) {
  // A single character is ignored. The selection is cut at four times the box limit before
  // punctuation is stripped, and the cleaned word at the limit.
  if (selection.size() <= 1) return;
  const std::u16string word = CleanSelectedWord(CutAt(selection, kMaxKeyWordLength * 4));
  // A word that is already in the box is not looked up again.
  if (word.empty() || word == FControls.KeyWordText()) return;
  FControls.SetKeyWordText(CutAt(word, kMaxKeyWordLength));
  FControls.PostMessage(kLookupKeyWord);
}

void TLxForm::SetAudioOutput(TAudioOutput* audio) {
  FAudio = audio;
  // A null output turns speech off; KeyWordChange then updates the Speech button.
  SoundPronunciations = audio != nullptr && audio->SpeechAvailable();
  KeyWordChange();
}

void TLxForm::SpeechButClick() {
  if (FAudio == nullptr) return;
  TBusyCursor busy(FControls);
  // A failed speech attempt is reported by an exception carrying its message.
  if (!FAudio->Speak(FControls.KeyWordText(), FUsageFilter.EnglishLanguage()))
    throw ELxError(
        "The word could not be spoken: no sound output could be opened. Speech needs espeak-ng and a sound "
        "server (PipeWire or PulseAudio) or a sound device.");
}

void TLxForm::PlayPronSound(int item) {
  // Only sound-button items play; a missing sound file, no audio output or a failed playback
  // throws the sound error.
  if (item < 0 || item >= static_cast<int>(FDefinitions.Items.size())) return;
  const TDefItem& button = FDefinitions.Items[static_cast<size_t>(item)];
  if (button.Kind != TDefItemKind::SoundButton) return;
  if (FSoundFile.empty() || FAudio == nullptr) throw ELxError(Utf16ToUtf8(kSoundError));
  std::vector<uint8_t> image = SoundImage(FSoundFile, button.PronSound);
  if (!FAudio->PlayWav(std::move(image))) throw ELxError(Utf16ToUtf8(kSoundError));
}

}  // namespace lexivo
