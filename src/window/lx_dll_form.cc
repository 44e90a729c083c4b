/*
 * Builds the dictionary window on top of TLxForm and runs it from construction to teardown.
 * InitFromRegKey chooses the settings store, locates and test-opens the database through
 * DatabaseProblem and LocateDatabase, and then loads and applies the stored options; this can end
 * in ELxAbort. FSettings is the single options record: ApplySettings pushes it into the window,
 * and WriteSettings refreshes it from the window before storing it. A show runs in this order:
 * FormShow sets FWantOnShow, the next FormPaint posts kAfterShow, and HandleMessage passes that
 * message to ResumeShow. FHasShown and FChangingFormStyle gate the geometry and stacking steps
 * along the way.
 */
#include "window/lx_dll_form.h"

#include <algorithm>
#include <random>
#include <system_error>
#include <utility>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "engine/lx_database.h"
#include "util/text.h"
#include "util/text_file.h"
#include "util/url_text.h"
#include "window/form_util.h"
#include "window/messages.h"
#include "window/sound_container.h"

namespace lexivo {
namespace {

// In ini-file mode this name is joined to the ini file's folder to give the expected database.
constexpr std::u16string_view kDatabaseName = u"lexivo.lx6";
// A clipboard text this long or longer is not a word the user meant to look up.
constexpr size_t kMaxClipboardWord = 50;

// Only ASCII letters and the four listed marks pass. One other character, such as a digit or an
// accented letter, rejects the whole clipboard word: "don't" is looked up, "café" is not.
bool IsClipboardWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u' ' || c == u'\'' || c == u'-' || c == u'.';
}

// Goes through UTF-8 so that std::filesystem gets a narrow path on every platform.
std::filesystem::path PathOf(std::u16string_view file) { return std::filesystem::path(Utf16ToUtf8(file)); }

// The spelling menu looks at this many corrections.
constexpr size_t kSpellingMenuCorrections = 21;
// Paste takes at most this many characters of the clipboard.
constexpr size_t kMaxPastedText = 50;

}  // namespace

// The spelling panel starts hidden; UpdateOrderButtons shows it only for a nearest-words list. An
// ELxAbort from InitFromRegKey leaves the object unconstructed.
TLxDLLForm::TLxDLLForm(TWindowControls& controls, const TFontMetrics& metrics, TWindowShell& shell,
                       TWindowEnvironment environment, std::u16string_view reg_key)
    : TLxForm(controls, metrics), FShell(shell), FEnvironment(std::move(environment)) {
  FControls.SetVisible(TControl::SpellPanel, false);
  InitFromRegKey(reg_key);
}

// FormDestroy runs at most once because of FDestroyed, so after the front end has called it this
// call does nothing; catching everything keeps exceptions out of the destructor.
TLxDLLForm::~TLxDLLForm() {
  try {
    FormDestroy();
  } catch (...) {
    // A destructor reports nothing further; FormDestroy has shown what it could.
  }
}

// --- Construction ---

void TLxDLLForm::InitFromRegKey(std::u16string_view reg_key) {
  FRegKey = reg_key;
  // The fallback source is stored in FEnvironment, so later WriteSettings calls write to the same
  // place that was read.
  if (!FEnvironment.Settings) {
    FEnvironment.Settings = std::make_shared<const TSettingData>(TSettingData::ForThisProgram());
  }
  const TSettingData& data = *FEnvironment.Settings;
  FUseIniFile = data.IsIniFile();
  // Both records are reset so that a repeated call starts from defaults, not from the previous
  // key's values.
  FSettings = TWindowSettings();
  FInstallation = TInstallation();
  std::optional<std::u16string> named;
  // Starts as true, so only the per-user registry path can count as a first run.
  bool user_key_exists = true;
  TSettingsEnvironment env;
  env.InResident = FEnvironment.InResident;
  env.Desktop = FShell.DesktopBounds();
  TSettingFile file = data.GetSettingFile();
  if (FUseIniFile) {
    // In ini-file mode the database is always expected beside the ini file, and no installation
    // entries are read.
    named = Utf8ToUtf16((data.IniFileName().parent_path() / Utf16ToUtf8(kDatabaseName)).string());
    file.OpenKey(FRegKey, true);
  } else {
    TSettingFile machine = data.GetMachineSettingFile();
    // A machine-wide installation takes its entries from the machine store and always creates the
    // user's key.
    FIsMultiUser = IsMachineWideInstallation(machine);
    if (FIsMultiUser) {
      FInstallation = ReadInstallationEntries(machine);
      file.OpenKey(FRegKey, true);
    } else {
      // No key yet is the first run of a user: the database is looked for below and the
      // key is created with it.
      user_key_exists = file.OpenKey(FRegKey, false);
      // Opening without create first is how a first run is detected; the key is created on the
      // next line.
      if (user_key_exists) FInstallation = ReadInstallationEntries(file);
      if (!user_key_exists) file.OpenKey(FRegKey, true);
    }
    // An empty DatabaseFile entry leaves `named` unset, and LocateDatabase then goes straight to
    // the search.
    if (!FInstallation.DatabaseFile.empty()) named = FInstallation.DatabaseFile;
  }
  env.DefEnglish = FInstallation.DefEnglish;
  // The folder comes from the named file before LocateDatabase has checked that the file exists.
  if (named) env.DatabaseFolder = Utf8ToUtf16(PathOf(*named).parent_path().string());
  env.InstalledSoundFolder = FInstallation.SoundFolder;
  FSettings.LoadSettings(file, env);
  FReportUrl = Trim(file.ReadString(u"Report URL"));
  ShowDamageReports(file);
  // Replaces the DatabaseFile loaded on the line above with a checked file. The sound file and the
  // Globish list are then resolved from this file's folder, so this call must come before them.
  LocateDatabase(std::move(named));
  SetSoundFile(FindSoundFile(PathOf(FSettings.DatabaseFile), FEnvironment.SystemFolder));
  ApplySettings();
  // A list that has gone leaves the dictionary's own marks; the options keep naming it.
  LoadBasicWords();
  // A database found or chosen now is remembered, and a first run creates the user's key.
  if (!FUseIniFile && (!user_key_exists || FSettings.DatabaseFile != FInstallation.DatabaseFile)) WriteSettings(true);
}

// There are three outcomes. An empty string means no name, or no regular file at that path; the
// error_code overload reports access errors this way instead of throwing. A message means the
// engine threw while reading the file. nullopt means the file is usable. Each call also repoints
// FLxDatabase at `file`, and LocateDatabase relies on its last successful call having done so.
std::optional<std::string> TLxDLLForm::DatabaseProblem(const std::u16string& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(PathOf(file), ec)) return std::string();
  // The window's own database reads its tables now, so a damaged file is found before
  // the first lookup (which then finds them read).
  try {
    FLxDatabase.SetDatabaseFileName(Utf16ToUtf8(file));
    // The open guard lasts only for the try block, so the file is not held open after the check.
    TDataFileOpen open(FLxDatabase);
    FLxDatabase.InitDatabase();
  } catch (const ELxError& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

void TLxDLLForm::LocateDatabase(std::optional<std::u16string> named) {
  std::u16string file = named.value_or(u"");
  std::optional<std::string> problem = DatabaseProblem(file);
  // Nothing named, or the named file is gone: look where the command line looks.
  if (problem && problem->empty() && FEnvironment.FindDatabase) {
    if (std::optional<std::u16string> found = FEnvironment.FindDatabase()) {
      // A found file with its own problem is ignored, and the original empty reason stays, so the
      // user is told that no database was found.
      if (!DatabaseProblem(*found)) {
        file = *found;
        problem.reset();
      }
    }
  }
  // Multi-user installations offer no file dialog: the user is told and construction aborts.
  if (problem && FIsMultiUser) {
    FShell.ShowMessage(kMultiUserDatabaseNotFound, TMessageIcon::Error, TMessageButtons::Ok);
    throw ELxAbort();
  }
  // The loop repeats until a chosen file checks out. Each choice is checked again, and cancelling
  // the dialog aborts construction.
  while (problem) {
    // A file that is there but cannot be read says why; a missing one is looked for.
    const std::u16string text =
        problem->empty() ? std::u16string(kDatabaseNotFound)
                         : u"Lexivo couldn't open its database file " + file + u":\n" + Utf8ToUtf16(*problem) +
                               u"\nPlease select another one in the next dialog box after this message";
    FShell.ShowMessage(text, TMessageIcon::Error, TMessageButtons::Ok);
    std::optional<std::u16string> chosen = FShell.ChooseDatabaseFile(FEnvironment.DialogFolder);
    if (!chosen) throw ELxAbort();
    file = *chosen;
    problem = DatabaseProblem(file);
  }
  FSettings.DatabaseFile = file;
}

// Each report gets its own message box, in the order the file returns them.
void TLxDLLForm::ShowDamageReports(TSettingFile& file) {
  for (const std::u16string& report : file.TakeDamageReports())
    FShell.ShowMessage(report, TMessageIcon::Error, TMessageButtons::Ok);
}

// Runs at construction and on every options change. FreeSuggest drops any type-ahead list already
// built when suggestions are turned off.
void TLxDLLForm::ApplySettings() {
  FUsageFilter.SetShowOpt(FSettings.ShowOpt);
  FUsageFilter.SetHideVulgar(FSettings.HideVulgar);
  FUsageFilter.SetEnglishLanguage(FSettings.English);
  BoldBasicWords = FSettings.BasicBold;
  FKeyWordCombo.WantShowSuggestions = !FSettings.NoSuggest;
  if (!FKeyWordCombo.WantShowSuggestions) FKeyWordCombo.FreeSuggest();
  SetShowExamples(FSettings.ShowUsage);
  SetShowPron(FSettings.ShowPron);
  SetShowDerived(FSettings.ShowDerived);
  FShell.SetStayOnTop(FSettings.OnTop);
}

// --- Options ---

void TLxDLLForm::ChangeSettings(const TWindowSettings& settings) {
  // The old filter values are captured before FSettings is overwritten; they decide below whether
  // the shown entry must be redrawn. basic_changed is computed beforehand for the same reason,
  // because afterwards both sides would be equal.
  const TWordUsage old_english = FUsageFilter.EnglishLanguage();
  const bool old_vulgar = FUsageFilter.HideVulgar();
  const TLocaleShowOpt old_opt = FUsageFilter.ShowOpt();
  const bool old_bold = BoldBasicWords;
  const bool basic_changed = settings.BasicBold != FSettings.BasicBold || settings.BasicEnglish != FSettings.BasicEnglish;
  FSettings = settings;
  ApplySettings();
  if (basic_changed) {
    // LoadBasicWords reads BoldBasicWords, so it must run after ApplySettings has set it.
    const std::u16string problem = LoadBasicWords();
    if (!problem.empty()) FShell.ShowMessage(problem, TMessageIcon::Error, TMessageButtons::Ok);
  }
  // Labels, spellings and the words shown follow the variety: show the entry again.
  if (!FLookupText.empty() &&
      (old_english != FUsageFilter.EnglishLanguage() || old_vulgar != FUsageFilter.HideVulgar() ||
       old_opt != FUsageFilter.ShowOpt() || old_bold != BoldBasicWords || basic_changed)) {
    // The edit box is reset to the looked-up word, so the redraw repeats the entry on show rather
    // than text typed since.
    FControls.SetKeyWordText(FLookupText);
    LookupKeyWord();
  }
  // The options are written on every call, even when nothing visible changed.
  WriteSettings(true);
}

// Copies the panel toggles back from the window before each write, so the stored options follow
// what the user toggled.
void TLxDLLForm::CollectWindowState() {
  FSettings.ShowUsage = ShowExamples();
  FSettings.ShowPron = ShowPron();
  FSettings.ShowDerived = ShowDerived();
  if (!FHasShown) return;  // never shown: the stored geometry stays as it was
  FSettings.Maximized = FShell.Maximized();
  FSettings.Bounds = FShell.WindowBounds();
  FSettings.DefHeight = FShell.DefPanelHeight();
}

// Only ELxError is caught and shown; any other exception passes to the caller.
bool TLxDLLForm::WriteSettings(bool full) {
  CollectWindowState();
  if (!FEnvironment.Settings) return false;
  try {
    lexivo::WriteSettings(*FEnvironment.Settings, FSettings, full);
  } catch (const ELxError& e) {
    FShell.ShowMessage(u"The settings could not be saved:\n" + Utf8ToUtf16(e.what()), TMessageIcon::Error,
                       TMessageButtons::Ok);
    return false;
  }
  return true;
}

// --- Showing ---

void TLxDLLForm::FormShow() {
  // Ignores shows that arrive while ResumeShow is changing the stacking.
  if (FChangingFormStyle) return;
  if (!FHasShown) {
    const int w = FShell.CopyButtonWidth(), h = FShell.CopyButtonHeight();
    // Minimum sizes scale with the copy button. With an 80 × 25 button, the window's minimum is
    // 400 × 325 and the definitions panel's is 75.
    FShell.SetMinimumSize(5 * w, 13 * h);
    FShell.SetDefPanelMinimumHeight(3 * h);
    if (FSettings.Bounds) {
      // The panel height is set both before and after the bounds, because laying out the new
      // bounds may resize it.
      if (FSettings.DefHeight) FShell.SetDefPanelHeight(*FSettings.DefHeight);
      FShell.SetWindowBounds(*FSettings.Bounds);
      // Setting the bounds lays the page out again, which may change the panel.
      if (FSettings.DefHeight && FShell.DefPanelHeight() != *FSettings.DefHeight)
        FShell.SetDefPanelHeight(*FSettings.DefHeight);
      if (FSettings.Maximized) FShell.SetMaximized(true);
    } else {
      const TBounds screen = FShell.ScreenBounds();
      TBounds bounds = FShell.WindowBounds();
      // The window only grows. On a 1920 × 1080 screen, a 600 × 500 window becomes 640 wide and
      // 540 high; a 700-wide window keeps its width, because 1920 is not more than 2100.
      if (screen.Width > 3 * bounds.Width) bounds.Width = screen.Width / 3;
      if (screen.Height > 2 * bounds.Height) bounds.Height = screen.Height / 2;
      FShell.SetWindowBounds(bounds);
      // The definitions are what the user came for: they get most of the page.
      FShell.SetDefPanelHeight(FShell.MainPageHeight() * 3 / 5);
    }
    FHasShown = true;
  }
  // In the resident with GetSelText on, the clipboard lookup is skipped. A lookup error is shown
  // rather than thrown, so that CheckShowing still runs.
  if ((!FEnvironment.InResident || !FSettings.GetSelText) && Trim(FControls.KeyWordText()).empty() &&
      FSettings.LookupClipboard) {
    try {
      LookupClipboard();
    } catch (const ELxError& e) {
      FShell.ShowMessage(Utf8ToUtf16(e.what()), TMessageIcon::Error, TMessageButtons::Ok);
    }
  }
  CheckShowing();
  // Set last, so only the first paint after this show posts kAfterShow.
  FWantOnShow = true;
}

void TLxDLLForm::FormPaint() {
  if (!FWantOnShow) return;
  FWantOnShow = false;
  // The post is deferred, so ResumeShow runs after the paint instead of inside it.
  FShell.PostMessageLater(kAfterShow);
}

// Worked example with a work area at 0,0 of size 1920 × 1040: a 400-wide window at left 1800 moves
// to 1520. A 2000-wide window first goes to -80, and the max then puts it at 0. Bounds are set
// only when they changed, which avoids a needless relayout.
void TLxDLLForm::CheckShowing() {
  FForcedOnTop = false;
  if (FHasShown && !FShell.Maximized()) {
    const TBounds area = FShell.WorkArea();
    TBounds b = FShell.WindowBounds();
    const TBounds before = b;
    // Right and bottom edges first, so that a window larger than the area keeps its
    // left and top edges (and its title bar) on screen.
    if (b.Left + b.Width > area.Left + area.Width) b.Left = area.Left + area.Width - b.Width;
    if (b.Top + b.Height > area.Top + area.Height) b.Top = area.Top + area.Height - b.Height;
    b.Left = std::max(b.Left, area.Left);
    b.Top = std::max(b.Top, area.Top);
    if (!(b == before)) FShell.SetWindowBounds(b);
  }
  // Stay-on-top is cleared only inside the resident, with the option off, and outside a style
  // change.
  if (!FEnvironment.InResident || FSettings.OnTop || FChangingFormStyle) return;
  FShell.SetStayOnTop(false);
}

// Acts only while FForcedOnTop is set. FChangingFormStyle brackets the stacking change, so that
// FormShow and CheckShowing return early if the change triggers them.
void TLxDLLForm::ResumeShow() {
  if (!FForcedOnTop) return;
  FChangingFormStyle = true;
  FShell.SetStayOnTop(false);
  FChangingFormStyle = false;
  FForcedOnTop = false;
}

// Both kAfterShow and kResumeShow end in ResumeShow; every other message goes to the base window.
bool TLxDLLForm::HandleMessage(uint32_t msg) {
  if (msg == kAfterShow || msg == kResumeShow) {
    ResumeShow();
    return true;
  }
  return TLxForm::HandleMessage(msg);
}

// The text is trimmed first, so "  hello world " counts 11 characters and passes, while 50 or more
// characters are refused. A carriage return or backspace also refuses the text. After cleaning, a
// one-character word such as "x" is not looked up.
void TLxDLLForm::LookupClipboard() {
  const std::u16string text = Trim(FShell.ClipboardText());
  if (text.size() >= kMaxClipboardWord || text.find_first_of(u"\r\b") != std::u16string::npos) return;
  const std::u16string word = CleanSelectedWord(text);
  if (word.size() > 1 && std::all_of(word.begin(), word.end(), IsClipboardWordChar)) SetLookupWord(word);
}

// --- Keys, buttons, activation ---

bool TLxDLLForm::FormKeyDown(TWindowKey key, bool alt) {
  // Alt+Left and Alt+Right always act. The browser keys act only while their button is enabled, so
  // otherwise the key is left unconsumed.
  switch (key) {
    case TWindowKey::Left:
      if (!alt) return false;
      PreviousButClick();
      return true;
    case TWindowKey::Right:
      if (!alt) return false;
      ForwardButClick();
      return true;
    case TWindowKey::BrowserBack:
      if (!FControls.Enabled(TControl::PreviousBut)) return false;
      PreviousButClick();
      return true;
    case TWindowKey::BrowserForward:
      if (!FControls.Enabled(TControl::ForwardBut)) return false;
      ForwardButClick();
      return true;
    case TWindowKey::Escape:
      // The first Esc closes the type-ahead list; the next one the window.
      if (FKeyWordCombo.WasShowingClose()) return true;
      FControls.CloseWindow(TModalResult::Cancel);
      return true;
    case TWindowKey::Other:
      break;
  }
  return false;
}

// Mapped onto the browser keys, so the same enabled-button checks apply.
bool TLxDLLForm::FormMouseButton(TMouseButton button) {
  switch (button) {
    case TMouseButton::Back:
      return FormKeyDown(TWindowKey::BrowserBack, false);
    case TMouseButton::Forward:
      return FormKeyDown(TWindowKey::BrowserForward, false);
    case TMouseButton::Other:
      break;
  }
  return false;
}

void TLxDLLForm::FormActivate(bool /*active*/) { CloseSuggestions(); }

// Resets the caption to the bare program name.
void TLxDLLForm::FormClose() {
  CloseSuggestions();
  FShell.SetCaption(u"Lexivo");
}

// The FDestroyed flag makes a second call, from the destructor for example, do nothing. This write
// is the partial one (full = false).
void TLxDLLForm::FormDestroy() {
  if (FDestroyed) return;
  FDestroyed = true;
  WriteSettings(false);
}

// --- Operations of the exports and the resident ---

void TLxDLLForm::SetKeyWordHist(std::u16string_view lines) {
  while (FControls.HistoryCount() > 0) FControls.DeleteHistoryItem(FControls.HistoryCount() - 1);
  // The old history is cleared first. Blank lines are skipped, at most kHistoryLimit lines are
  // kept, and each is cut to kMaxKeyWordLength.
  const std::u16string text = Trim(lines);
  for (std::u16string_view rest = text; !rest.empty();) {
    // find returns npos for the last line, which min turns into the line's length.
    const size_t end = std::min(rest.find(u'\n'), rest.size());
    const std::u16string line = Trim(rest.substr(0, end));
    if (!line.empty() && FControls.HistoryCount() < kHistoryLimit)
      FControls.AddHistoryItem(CutAt(line, kMaxKeyWordLength));
    // Skips the line and its newline; the clamp stops an unterminated last line from stepping past
    // the end.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  FControls.SetEnabled(TControl::PreviousBut, FControls.HistoryCount() > 0);
  // Previous then shows the newest word of the history.
  FLastRecentIndex = FControls.HistoryCount() - 1;
}

// Lines are joined with no trailing newline, so the result reads back through SetKeyWordHist
// unchanged.
std::u16string TLxDLLForm::KeyWordHist() const {
  std::u16string out;
  for (int i = 0; i < FControls.HistoryCount(); ++i) {
    if (i > 0) out += u'\n';
    out += FControls.HistoryItem(i);
  }
  return out;
}

bool TLxDLLForm::DoLookupInputWord() {
  const bool found = TLxForm::DoLookupInputWord();
  // With 5 history items, an index of 2 gives 3, so Next is enabled; an index of 4 gives 5, which
  // is not below 5, so it is disabled; an index of -1 gives 0, which the next > 0 test disables.
  const int next = LastRecentIndex() + 1;
  FControls.SetEnabled(TControl::ForwardBut, next > 0 && next < FControls.HistoryCount());
  return found;
}

// --- Commands of the full window ---

void TLxDLLForm::UpdateOrderButtons() {
  TLxForm::UpdateOrderButtons();
  FControls.SetVisible(TControl::SpellPanel, FCurrentSynType == TSynType::Nearest);
}

void TLxDLLForm::ClearEntry() {
  TLxForm::ClearEntry();
  FControls.SetVisible(TControl::SpellPanel, false);
}

// nullopt means no menu at all, because the panel is hidden; an empty vector means a menu with
// nothing in it.
std::optional<std::vector<std::u16string>> TLxDLLForm::SpellingMenu() {
  if (!FControls.Visible(TControl::SpellPanel)) return std::nullopt;
  std::u16string word = FLookupText.empty() ? FControls.KeyWordText() : FLookupText;
  word = Trim(word);
  std::vector<std::u16string> items;
  if (word.size() <= 1) return items;
  TBusyCursor busy(FControls);
  TDataFileOpen open(FLxDatabase);
  // The engine reads its tables only on first use; later calls skip this.
  if (!FLxDatabase.Initialised()) FLxDatabase.InitDatabase();
  std::vector<std::u16string> corrections;
  FSuggestionFlow.Corrections().GuessCorrections(word, corrections, false, true);
  // The list is cut before filtering, so fewer than 21 items may remain.
  if (corrections.size() > kSpellingMenuCorrections) corrections.resize(kSpellingMenuCorrections);
  const std::u16string own_key = MakeIndexKey(word);
  for (std::u16string& c : corrections)
    if (MakeIndexKey(c) != own_key) items.push_back(std::move(c));
  return items;
}

void TLxDLLForm::SpellingItemClick(std::u16string_view word) {
  SetLookupWord(word);
  FControls.FocusKeyWord();
}

// The same seed gives the same mt19937 sequence, hence the same word for the same database and
// filter.
std::u16string TLxDLLForm::RandomWord(uint32_t seed) {
  std::mt19937 engine(seed);
  std::u16string word;
  {
    TDataFileOpen open(FLxDatabase);
    if (!FLxDatabase.Initialised()) FLxDatabase.InitDatabase();
    TIndexLookup& index = FLxDatabase.IndexLookup();
    const std::vector<std::u16string> keys = index.IndexStrings();
    // Each try picks a random bucket and skips one whose record cannot be read. Within a bucket,
    // up to 21 entries are drawn, with replacement, and the first visible one wins.
    for (int bucket_try = 0; word.empty() && !keys.empty() && bucket_try < 200; ++bucket_try) {
      const std::u16string& key = keys[engine() % keys.size()];
      if (!index.ReadIndexDiskRec(key)) continue;
      const TIndexDiskRec& rec = index.DiskRec();
      for (int i = 0; i < 21 && rec.Count() > 0; ++i) {
        const TIndexRec& entry = rec.IndexRec(static_cast<int>(engine() % static_cast<unsigned>(rec.Count())));
        if (FUsageFilter.WordVisible(entry.WordUsage)) {
          word = entry.Word;
          break;
        }
      }
    }
  }
  // The lookup runs after the block, once the database guard has been released.
  if (!word.empty()) SetLookupWord(word);
  return word;
}

void TLxDLLForm::CopyKeyWord() { FControls.SetClipboardText(FControls.KeyWordText()); }

void TLxDLLForm::PasteKeyWord() {
  const std::u16string clip = FShell.ClipboardText();
  // Cutting comes before trimming, so leading blanks count toward the 50 characters.
  const std::u16string text = Trim(CutAt(clip, kMaxPastedText));
  FControls.SetKeyWordText(text);
  if (!text.empty()) SearchButtonClick();
}

// The match on kGlobishName is exact; any other non-empty value is taken as a file path.
TBasicList TLxDLLForm::BasicList() const {
  if (FSettings.BasicEnglish.empty()) return TBasicList::Lexivo;
  if (FSettings.BasicEnglish == kGlobishName) return TBasicList::Globish;
  return TBasicList::Custom;
}

std::filesystem::path TLxDLLForm::BasicWordsPath() const {
  switch (BasicList()) {
    case TBasicList::Lexivo: return {};
    // Globish is resolved beside the current database, so it follows the database if that moves.
    case TBasicList::Globish: return PathOf(FSettings.DatabaseFile).parent_path() / kGlobishFile;
    case TBasicList::Custom: break;
  }
  return PathOf(FSettings.BasicEnglish);
}

std::u16string TLxDLLForm::LoadBasicWords() {
  // The list is reset first, so an early return or a failed read leaves no list, and the
  // dictionary's marks apply.
  FBasicWords.reset();
  if (!BoldBasicWords || BasicList() == TBasicList::Lexivo) return u"";
  const std::filesystem::path path = BasicWordsPath();
  std::vector<std::u16string> words;
  try {
    for (const std::u16string& line : SplitLines(ReadTextFile(path, false))) {
      std::u16string word = Trim(line);
      if (!word.empty()) words.push_back(std::move(word));
    }
  } catch (const std::exception& e) {
    return u"The basic word list could not be read:\n" + Utf8ToUtf16(e.what());
  }
  // Sorting and removing duplicates prepare the list for the binary_search in IsBasicWord.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  FBasicWords = std::move(words);
  return u"";
}

bool TLxDLLForm::IsBasicWord(const TTaggedWord& word) const {
  if (!FBasicWords) return TLxForm::IsBasicWord(word);
  // The match is exact, by code unit; no case folding is done.
  return std::binary_search(FBasicWords->begin(), FBasicWords->end(), word.Word);
}

void TLxDLLForm::SetBasicWordsFile(std::u16string_view file) {
  // A copy with one field changed lets ChangeSettings see the difference and reload the list.
  TWindowSettings settings = FSettings;
  settings.BasicEnglish = file;
  ChangeSettings(settings);
}

void TLxDLLForm::SetBoldBasicWords(bool on) {
  TWindowSettings settings = FSettings;
  settings.BasicBold = on;
  ChangeSettings(settings);
}

std::optional<std::u16string> TLxDLLForm::ReportErrorAddress() const {
  if (FReportUrl.empty()) return std::nullopt;
  const std::u16string scheme = LowerCase(std::u16string_view(FReportUrl).substr(0, FReportUrl.find(u':') + 1));
  if (scheme != u"http:" && scheme != u"https:") return std::nullopt;
  // The encoded text is appended directly, so the option must end where the word belongs.
  const std::u16string address =
      FReportUrl + Utf8ToUtf16(URLEncode(Utf16ToUtf8(Trim(FControls.KeyWordText()))));
  if (!IsOpenableAddress(address)) return std::nullopt;
  return address;
}

}  // namespace lexivo
