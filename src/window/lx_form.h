// TLxForm: the logic of the base dictionary window, without a toolkit. It turns the
// edit box's text into a lookup and shows the result through TWindowControls: the
// part-of-speech buttons, the relation tabs over the word list (synonyms, one relation
// kind at a chosen depth, or the alphabetically nearest index words), the history in the
// edit box's drop-down with Previous and Next, the copy button and the text a modal
// caller gets back. The definitions panel is kept as a layout model (Definitions()) that
// a renderer draws: the senses of the lookup laid out at the panel's width, or the
// not-found page (heading, base words, corrections); the renderer routes clicks on it
// back through SelectSense, CopyDefinitionItem and the lookup operations.
//
// The window owns its database, usage filter and suggestion flow; the caller names the
// database file (LxDatabase().SetDatabaseFileName) before the first lookup. The database
// file is open only while a lookup or a handler that reads related words runs.
// Engine failures (ELxError) travel out of the command that met them, after the file was
// closed, the busy cursor restored and the lookup's transient state cleared; the caller
// shows the message.
//
// Not thread-safe: used from the window's thread only.
#ifndef LEXIVO_WINDOW_LX_FORM_H_
#define LEXIVO_WINDOW_LX_FORM_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/audio_output.h"
#include "platform/font_metrics.h"
#include "platform/window_controls.h"
#include "suggest/suggestion_flow.h"
#include "window/definitions_layout.h"
#include "window/suggest_box.h"

namespace lexivo {

enum class TCopyButtonPressAction : uint8_t { cbpCloseAndReturn, cbpCopyClipboard, cbpNoAction };
enum class TListDoubleClickAction : uint8_t { ldcLookupWord, ldcReturnWord };

// What the definitions panel shows for a word the dictionary does not hold.
struct TNotFoundPage {
  std::u16string Heading;  // "Word not found: " and the word
  TNotFoundHelp Help;      // "May be derived from", "Try" / "Also try" lines
};

class TLxForm {
 public:
  // The edit box holds at most this many UTF-16 units; longer text is cut.
  static constexpr int kMaxKeyWordLength = 255;
  // The history keeps this many words; the oldest go first.
  static constexpr int kHistoryLimit = 200;
  // The kinds tried, in order, when a found word has no synonyms.
  static constexpr TSynType FallbackRelationOrder[] = {TSynType::TypeOf, TSynType::Similar, TSynType::SeeAlso,
                                                       TSynType::Derived};

  // Puts the controls into their start state (Search, Speech, other references,
  // Previous, Next and "-" disabled; "+"/"-", the info line, the part-of-speech panel
  // and the collocations button hidden). `controls` and `metrics` (the fonts of the
  // definitions panel) must outlive the window.
  TLxForm(TWindowControls& controls, const TFontMetrics& metrics);
  virtual ~TLxForm() = default;
  TLxForm(const TLxForm&) = delete;
  TLxForm& operator=(const TLxForm&) = delete;

  TLxDatabase& LxDatabase() { return FLxDatabase; }
  TUsageFilter& UsageFilter() { return FUsageFilter; }
  TSuggestionFlow& SuggestionFlow() { return FSuggestionFlow; }

  // --- Lookup flow and history ---

  // Puts `s` into the edit box, selects it and looks it up; true when it was found.
  // Throws ELxError from the engine.
  bool SetLookupWord(std::u16string_view s);
  // The Search button, Enter, a picked history item, Previous/Next: looks up the trimmed
  // edit text. Returns true when it has at least one sense. Throws ELxError.
  bool LookupKeyWord();
  // The search button: selects the edit text and looks it up. Throws ELxError.
  void SearchButtonClick();
  // Records LookupText() in the history (a word looked up again moves to the end;
  // browsing with Previous/Next keeps the order).
  void AddToHistory();
  // Looks up the history entry before the one on show (or that entry itself when the
  // word on show was typed and is not it). Throws ELxError.
  void PreviousButClick();
  // Looks up the history entry after the one on show. Throws ELxError.
  void ForwardButClick();
  // Every edit of the text: enables Search, Speech and Copy for non-blank text.
  void KeyWordChange();
  // A key in the edit box; returns true when it was consumed. Ctrl+Backspace deletes the
  // last word and everything after it; Delete and Enter act on the open history list;
  // the page and arrow keys scroll the definitions.
  bool KeyWordKeyDown(TEditKey key, bool ctrl);
  // A character the edit box took (after its own editing); `ctrl_or_alt` for shortcuts.
  // Returns true when it is consumed: the character 127 (from Ctrl+Backspace), or
  // Enter or Esc acting on the type-ahead list.
  bool KeyWordKeyPress(char16_t c, bool ctrl_or_alt = false);
  // The history list opens, or the edit box loses the focus (`to_list`: to the
  // type-ahead list): the type-ahead list closes.
  void KeyWordDropDown() { CloseSuggestions(); }
  void KeyWordExit(bool to_list) { FKeyWordCombo.KeyWordExit(to_list); }
  // The type-ahead part of the edit box: the front end calls its TimerFired when the
  // delay timer runs out, and its ListClick / ListDoubleClick for the list's rows.
  TLxComboBox& KeyWordCombo() { return FKeyWordCombo; }
  // A history item was picked: looks it up once the list has closed.
  void KeyWordClick();
  // The wheel over the window: `notches` > 0 scrolls up. Returns true when handled.
  bool FormMouseWheel(int notches);
  // A message the window posted to itself; returns true when it was one of its own.
  // Throws ELxError from the lookup it runs.
  virtual bool HandleMessage(uint32_t msg);
  // The copy button: OnCopyClick, then copies, closes with OK, or nothing.
  void CopyButtonClick();
  // The text a modal caller gets back: the selection of the chosen definition text, the
  // selected word-list word (without label and "*"), or LookupText().
  virtual std::u16string GetSelectedText();
  // Trims blanks and the punctuation ! " ' ( ) , . : ; = from both ends and makes
  // no-break spaces blanks: "(word)," -> "word".
  virtual std::u16string CleanSelectedWord(std::u16string_view s) const;
  // Also names the button: "&Replace" when it returns the word to a modal caller,
  // "&Copy" otherwise.
  virtual void SetCopyButtonClickAction(TCopyButtonPressAction value);
  TCopyButtonPressAction CopyButtonClickAction() const { return FCopyButtonPressAction; }
  void SetListDoubleClickAction(TListDoubleClickAction value) { FListDoubleClickAction = value; }
  // Share of the height for the definitions, clamped to 0..100: 0 hides the
  // definitions, 100 the relation tabs and word list.
  void SetDefinitionsHeightPercent(int value);
  // Closes the window with Cancel.
  void CloseButtonClick() { FControls.CloseWindow(TModalResult::Cancel); }

  // --- Relation tabs and word list ---

  // Rebuilds the tabs from the lookup result and selects the relation on show.
  virtual void ShowRelationTabs();
  // A tab was chosen: shows its relation, or the nearest words. Throws ELxError.
  void ViewTabsChange();
  // Fills the list with relation `kind` at depth 1. Throws ELxError.
  void ShowRelation(TSynType kind);
  // Fills the list through the usage filter and selects the row that word `select`
  // became (-1 or a hidden word: none).
  virtual void FillWordList(const std::vector<TTaggedWord>& words, int select);
  // Fills the list with the index words around `word` (empty: the last lookup) between
  // ".." rows, the word selected in the middle. Throws ELxError.
  void ShowNearestWords(std::u16string_view word);
  // "+" (step 1) or "-" (step -1): the relation on show one level deeper or shallower.
  // Throws ELxError.
  void ChangeOrder(int step);
  // Shows "+"/"-" for an ordered relation that has depth.
  virtual void UpdateOrderButtons();
  // Whether a word-list word is drawn in bold as a basic word (while BoldBasicWords is
  // on): by default, when the dictionary marks it as basic vocabulary.
  virtual bool IsBasicWord(const TTaggedWord& word) const { return (word.Usage & BaseVocabUsage) != 0; }
  // Double click or Enter in the list: extends the nearest list at a ".." row, returns
  // the word to a modal caller, or looks it up. Throws ELxError.
  void SynonymsDblClick();
  // A click in the list: on the synonyms, marks the senses that hold the chosen word
  // (unless the user chose a sense).
  void SynonymsClick();
  // A character typed in the list: Enter, "+" and "-". Throws ELxError.
  void SynonymsKeyPress(char16_t c);
  // Shows one button per part of speech in `types` that fits the bottom panel; the
  // panel shows only when two or more do.
  virtual void ShowWordTypeButtons(TWordTypeSet types, bool has_definitions);
  // Toggles the part-of-speech filter of button `type`. Throws ELxError.
  virtual void WordTypeButtonClick(TWordType type);
  // Re-shows the relation on show after a filter change (the synonyms when it is gone).
  // Throws ELxError.
  void RefreshRelation();
  // The selected row with no-break spaces made blanks; "" when none is selected.
  std::u16string GetSelectedListWord() const;

  // --- Definitions panel ---

  // The panel as laid out for the last lookup (empty for blank input, the not-found page
  // for a word not found). Valid until the next command that changes the panel.
  const TDefinitionsLayout& Definitions() const { return FDefinitions; }
  // A click on the sense-number item `item` of Definitions(): selects its sense (the
  // relation tabs and the word list then show that sense's relations), or unselects it
  // when it is the selected one. Other items are ignored. Throws ELxError.
  void SelectSense(int item);
  // The sense the user chose, else the only sense of the result; null when there is
  // neither or nothing was looked up.
  const TSynset* GetSelectedSynSet();
  // The panel's width changed: lays it out again, keeping the chosen sense. Throws
  // ELxError.
  void DefsResize();
  // The panel's fonts changed: lays it out again, keeping the chosen sense. Throws
  // ELxError.
  void RelayoutDefinitions();
  // The focus entered a definition or examples box: the copy button and a modal caller
  // now take `selection`'s answer (the box's selected text), and the word list loses its
  // selection.
  void DefinitionEnter(std::function<std::u16string()> selection);
  // The focus left a definition box.
  void DefinitionExit() { SelectedEdit = nullptr; }
  // "Copy" of the panel's context menu over item `item` whose selected text is
  // `selection`: a pronunciation copies its caption; a definition or examples box its
  // selection, or its whole text when nothing is selected, with no-break spaces made
  // blanks. Returns false (copying nothing) for any other item.
  bool CopyDefinitionItem(int item, std::u16string_view selection);
  // The panel's options; a change lays the panel out again.
  bool ShowExamples() const { return FShowExamples; }
  bool ShowDerived() const { return FShowDerived; }
  bool ShowPron() const { return FShowPron; }
  void SetShowExamples(bool value);
  void SetShowDerived(bool value);
  void SetShowPron(bool value);

  // The context menu of the panel over item `item` (-1: elsewhere), and whether that
  // item has selected text: "Lookup word" is shown for all but a pronunciation and
  // enabled for a definition or examples box with a selection; "Copy" is enabled for
  // those boxes and pronunciations (see CopyDefinitionItem).
  struct TDefPopupState {
    bool LookupVisible = true;
    bool LookupEnabled = false;
    bool CopyEnabled = false;
    bool operator==(const TDefPopupState&) const = default;
  };
  TDefPopupState DefPopupPopup(int item, bool has_selection) const;
  // A double click in a definition or examples box, or "Lookup word": a selection of more
  // than one character, cleaned (CleanSelectedWord), goes into the edit box and is looked
  // up once the current event has finished, unless it is what the box holds already.
  void LookupSelection(std::u16string_view selection);

  // --- Sounds ---

  // The speech and sound output, or nullptr for none; it must outlive the window. Speech
  // is offered (SoundPronunciations) when it has a voice.
  void SetAudioOutput(TAudioOutput* audio);
  // The file of recorded pronunciations; empty when there is none.
  void SetSoundFile(std::filesystem::path file) { FSoundFile = std::move(file); }
  const std::filesystem::path& SoundFile() const { return FSoundFile; }
  // The speech button: speaks the edit text with the busy cursor. Throws ELxError when
  // the speech output failed.
  void SpeechButClick();
  // A click on the sound-button item `item` of Definitions(): plays its recording. Throws
  // ELxError "Error playing sound file" when the file or the sound is missing or damaged
  // or cannot be played; other items are ignored.
  void PlayPronSound(int item);

  // --- State ---

  const std::u16string& LookupText() const { return FLookupText; }
  TSynType CurrentSynType() const { return FCurrentSynType; }
  int CurOrder() const { return FCurOrder; }
  int LastRecentIndex() const { return FLastRecentIndex; }
  bool AddedHistory() const { return FAddedHistory; }
  void ClearAddedHistory() { FAddedHistory = false; }
  bool NoSynsVisible() const { return FNoSynsVisible; }
  bool NoDefsVisible() const { return FNoDefsVisible; }
  int DefsHeightPercent() const { return FDefsHeightPercent; }
  bool HasSetControlPositions() const { return FHasSetControlPositions; }
  void ClearControlPositions() { FHasSetControlPositions = false; }
  // The not-found page of the last lookup, when it found nothing.
  const std::optional<TNotFoundPage>& NotFoundPage() const { return FNotFoundPage; }

  // Speech output is available (set by the owner when the speech engine started).
  bool SoundPronunciations = false;
  // Index words above and below the word in the nearest list.
  int NumberOfNearestWords = 500;
  // Draw words of the basic vocabulary in bold.
  bool BoldBasicWords = false;
  // Fired first on every click of the copy button.
  std::function<void()> OnCopyClick;
  // Shows the pronunciation help for a headword; when set, pronunciations are clickable.
  std::function<void(const std::u16string& headword)> OnShowPronHelp;
  // The selection of the definition text the user chose; unset when the word list or
  // the edit box is meant. The definitions panel sets it.
  std::function<std::u16string()> SelectedEdit;
  // The item index of the sense number the user selected in Definitions(), or -1.
  int SelectedSenseLabel() const { return FSelectedSenseLabel; }

 protected:
  // The lookup of LookupText(): definitions, part-of-speech buttons, relations, history
  // or the nearest words and the not-found page. True when found. Throws ELxError.
  virtual bool DoLookupInputWord();
  // Clears the display for blank input.
  virtual void ClearEntry();
  // Lays out the senses of the lookup result at the panel's width and shows the
  // information line when it has something to say; an empty panel while the definitions
  // are hidden.
  virtual void ShowDefinitions();
  // Empties the definitions panel and hides the information line.
  virtual void ClearDefinitions();
  // Highlights the sense numbers whose senses hold `word` (ignoring usage labels) and
  // belong to a part of speech on show; "" clears every highlight.
  virtual void HighlightSenses(std::u16string_view word);
  // Scrolls the definitions to the first heading of a part of speech, when it has one.
  virtual void ScrollToWordType(TWordType type);
  // Closes the type-ahead list.
  virtual void CloseSuggestions() { FKeyWordCombo.CloseSuggest(); }
  // Keeps the not-found page for `word` (heading, base words, corrections) and lays it
  // out in the definitions panel. Throws ELxError.
  virtual void ShowWordNotFound(std::u16string_view word);
  // Applies the layout: the definitions and the relations shown or hidden.
  virtual void SetControlPositions();

  TWindowControls& FControls;
  const TFontMetrics& FMetrics;
  TLxDatabase FLxDatabase;
  TUsageFilter FUsageFilter;
  TSuggestionFlow FSuggestionFlow;
  TLxComboBox FKeyWordCombo{FControls};

  std::u16string FLookupText;
  TSynType FCurrentSynType = TSynType::Synonym;
  int FCurOrder = 1;
  int FLastRecentIndex = -1;
  bool FUseHistory = false;
  bool FAddedHistory = false;
  TCopyButtonPressAction FCopyButtonPressAction = TCopyButtonPressAction::cbpCloseAndReturn;
  TListDoubleClickAction FListDoubleClickAction = TListDoubleClickAction::ldcLookupWord;
  bool FNoSynsVisible = false;
  bool FNoDefsVisible = false;
  int FDefsHeightPercent = 35;
  bool FHasSetControlPositions = false;
  std::optional<TWordType> FWordTypeDown;
  std::optional<TNotFoundPage> FNotFoundPage;
  bool FShowExamples = true;
  bool FShowDerived = true;
  bool FShowPron = true;
  TDefinitionsLayout FDefinitions;
  int FSelectedSenseLabel = -1;
  int FLastDefWindowWidth = 0;
  bool FNoHighlight = true;
  TAudioOutput* FAudio = nullptr;
  std::filesystem::path FSoundFile;

 private:
  // The relation kind whose tab caption is `caption` (Antonym .. Synonym).
  static std::optional<TSynType> KindOfCaption(std::u16string_view caption);
  void InitDatabase();
  // The panel's client width (at least 1 pixel).
  int DefsWidth() const;
  // Marks the sense-number item `item` and the text boxes of its sense as (un)selected.
  void PaintSelected(int item, bool selected);
  // Unselects the chosen sense in the panel and in the result.
  void UnselectSense();
  // Lays the panel out again after an option or width change, keeping the chosen sense.
  void RebuildDefinitions();

  // The variety the morphology was last set up for (its British preference).
  std::optional<TWordUsage> FMorpherLanguage;
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_LX_FORM_H_
