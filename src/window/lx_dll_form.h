// TLxDLLForm: the dictionary window's life around the base window's logic (TLxForm):
// construction (the settings store, the database, the stored options), the first show
// (size and place), the clipboard lookup when it opens, keeping the window on its
// monitor, the window-wide keys and mouse buttons, and writing the options when they
// change and the geometry when the window goes.
//
// TTheDi is the window that the exports and the desktop-lookup resident create: this one
// with the settings key fixed.
//
// The front end calls the handlers (FormShow, FormPaint, FormKeyDown, FormActivate,
// FormClose, FormDestroy) from the window's thread; it draws through TWindowControls and
// reaches the frame, dialogs and message boxes through TWindowShell. Not thread-safe.
#ifndef LEXIVO_WINDOW_LX_DLL_FORM_H_
#define LEXIVO_WINDOW_LX_DLL_FORM_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font_metrics.h"
#include "platform/window_controls.h"
#include "platform/window_shell.h"
#include "window/lx_form.h"
#include "window/setting_file.h"
#include "window/window_settings.h"

namespace lexivo {

// Construction gave up: the database is missing and the user cancelled the dialog that
// picks it, or a machine-wide installation lacks it. The user has been told.
class ELxAbort : public std::runtime_error {
 public:
  ELxAbort() : std::runtime_error("Lexivo: no database, the window was not created") {}
};

inline constexpr char16_t kDatabaseNotFound[] =
    u"Lexivo couldn't find its database file.\nIf you have moved it please select it in the next dialog box after "
    u"this message.\n\nA first start has none yet: build it with \"lexivo build-db\" (or ./run.sh in a copy of the "
    u"sources), which writes ~/.local/share/lexivo/lexivo.lx6.";
inline constexpr char16_t kMultiUserDatabaseNotFound[] = u"Lexivo database not found, contact the administrator.";

// What the window needs to know about where it runs.
struct TWindowEnvironment {
  // The window lives in the desktop-lookup resident (which owns the clipboard lookup),
  // not in a host's export call.
  bool InResident = false;
  // Where the settings live; none: this program's places (TSettingData::ForThisProgram).
  std::shared_ptr<const TSettingData> Settings;
  // Looks for a database where the command line does (its option, $LEXIVO_DB, the
  // user's data folder, the system copy, the program's folder); nothing when none has
  // one. Used when the settings name no database or name one that is gone.
  std::function<std::optional<std::u16string>()> FindDatabase;
  // The installed data folder (/usr/share/lexivo): the recorded sounds when the
  // database's folder has none.
  std::filesystem::path SystemFolder;
  // Where the database dialog starts.
  std::u16string DialogFolder;
};

// The keys and mouse buttons that act on the whole window.
enum class TWindowKey : uint8_t { Other, Left, Right, BrowserBack, BrowserForward, Escape };
enum class TMouseButton : uint8_t { Other, Back, Forward };

// Which basic-word list the window uses: the dictionary's own basic vocabulary, the
// Globish list beside the database, or a list file of the user's.
enum class TBasicList : uint8_t { Lexivo, Globish, Custom };

// The basic-word list named "Globish" is this file in the database's folder.
inline constexpr char16_t kGlobishName[] = u"Globish";
inline constexpr char kGlobishFile[] = "Globish.txt";
// What the spelling menu holds when it has no correction to offer.
inline constexpr char16_t kNoSuggestions[] = u"(no suggestions)";

class TLxDLLForm : public TLxForm {
 public:
  // Builds the window and runs InitFromRegKey(`reg_key`) over environment.Settings.
  // Throws ELxAbort when no database could be found.
  TLxDLLForm(TWindowControls& controls, const TFontMetrics& metrics, TWindowShell& shell,
             TWindowEnvironment environment, std::u16string_view reg_key);
  // Writes the geometry unless FormDestroy did.
  ~TLxDLLForm() override;

  // Chooses the settings store, finds the database, loads the options and applies them.
  // A damaged settings file is reported once; its values that could be read are used and
  // the rest take their defaults. Throws ELxAbort.
  void InitFromRegKey(std::u16string_view reg_key);

  // --- Lifecycle handlers ---

  // Every show: the first one sizes and places the window; then the clipboard lookup
  // (when the edit box is empty and the option is on) and CheckShowing.
  void FormShow();
  // A paint: the first after a show posts the after-show message.
  void FormPaint();
  // Keeps the window on its monitor and sets its stacking; the resident calls it before
  // showing the window again.
  void CheckShowing();
  // A key pressed anywhere in the window, with Alt held or not; true when consumed.
  // Throws ELxError from the lookup it runs.
  bool FormKeyDown(TWindowKey key, bool alt);
  // The mouse's back and forward buttons over the window; true when consumed. Throws
  // ELxError.
  bool FormMouseButton(TMouseButton button);
  // The window was activated or deactivated: the type-ahead list closes.
  void FormActivate(bool active);
  // The user closes the window.
  void FormClose();
  // The window goes: the geometry and the values always written are stored. Errors are
  // shown, never thrown.
  void FormDestroy();
  // Also handles the after-show message.
  bool HandleMessage(uint32_t msg) override;
  // After every lookup both history buttons follow the history: Next is offered while
  // there is an entry after the one on show.
  bool DoLookupInputWord() override;

  // --- Options ---

  // The stored options as loaded and as changed since.
  const TWindowSettings& Settings() const { return FSettings; }
  // Applies changed options to the window and writes them all. A failed write is shown;
  // the options stay in force.
  void ChangeSettings(const TWindowSettings& settings);
  // Writes the options (all of them when `full`). Returns false, having shown why, when
  // the store could not be written.
  bool WriteSettings(bool full);

  // --- Operations of the exports and the resident ---

  // The history a previous window kept: one word per line.
  void SetKeyWordHist(std::u16string_view lines);
  // The history as SetKeyWordHist takes it.
  std::u16string KeyWordHist() const;
  // Looks up the clipboard's text when it is a short word or phrase (under 50
  // characters, one line, letters, blanks, apostrophes, hyphens and full stops, after
  // cleaning). Throws ELxError.
  void LookupClipboard();

  // --- Commands of the full window ---

  // Shows the spelling panel exactly while the word list holds the nearest words.
  void UpdateOrderButtons() override;
  // The corrections the spelling button offers for LookupText() (the edit text when
  // nothing was looked up): of the first 21 corrections, those whose index key differs
  // from the word's own. Empty for a word of one character or none. Nothing (no menu)
  // while the spelling panel is hidden. The busy cursor shows and the database is open
  // only while it runs, whatever happens. Throws ELxError.
  std::optional<std::vector<std::u16string>> SpellingMenu();
  // A correction chosen from the spelling menu: looks it up and puts the focus into the
  // edit box. Throws ELxError.
  void SpellingItemClick(std::u16string_view word);
  // View > Random word: a word of the index that the usage filter shows, chosen from
  // `seed` (a random bucket, then up to 21 of its entries, for at most 200 buckets), and
  // looked up. Returns the word; empty when none was found (a filter that hides
  // everything), and nothing is looked up then. Throws ELxError.
  std::u16string RandomWord(uint32_t seed);
  // The edit box's menu. Copy puts the edit text on the clipboard.
  void CopyKeyWord();
  // Paste: the first 50 characters of the clipboard's text, trimmed, go into the edit
  // box, which then looks them up unless they are blank. Throws ELxError.
  void PasteKeyWord();

  // The basic-word list. Loads the list named by the options when bold basic words are on
  // and the list is a file (Globish or the user's); any other case, or a list that
  // cannot be read, leaves none, and the dictionary's own marks apply. Returns why the
  // list could not be read; empty when it was or when there is none to read.
  std::u16string LoadBasicWords();
  // The loaded list, sorted, or null when there is none.
  const std::vector<std::u16string>* BasicWords() const { return FBasicWords ? &*FBasicWords : nullptr; }
  TBasicList BasicList() const;
  // Whether "Edit list..." can open the list: only a list file of the user's.
  bool BasicEditEnabled() const { return BasicList() == TBasicList::Custom; }
  // The file "Edit list..." opens (the user's list file).
  std::filesystem::path BasicWordsPath() const;
  // A word-list word is bold when it is in the loaded list; without one, when the
  // dictionary marks it as basic.
  bool IsBasicWord(const TTaggedWord& word) const override;
  // The options' list choice: "" (the dictionary's own), kGlobishName, or a file path.
  // Loads the list, shows the entry again and writes the options. A list that cannot
  // be read is reported; the choice is kept and no list is used.
  void SetBasicWordsFile(std::u16string_view file);
  void SetBoldBasicWords(bool on);

  // "Report a dictionary database error...": the address of the report page for the
  // edit text (the "Report URL" option followed by the text URL-encoded as UTF-8), or
  // nothing when the option is unset or not an http(s) address.
  std::optional<std::u16string> ReportErrorAddress() const;

  // --- State ---

  const std::u16string& RegKey() const { return FRegKey; }
  bool UseIniFile() const { return FUseIniFile; }
  bool IsMultiUser() const { return FIsMultiUser; }
  bool HasShown() const { return FHasShown; }
  bool WantOnShow() const { return FWantOnShow; }
  bool ForcedOnTop() const { return FForcedOnTop; }
  const std::u16string& DatabaseFile() const { return FSettings.DatabaseFile; }

 protected:
  // The base operation, and the spelling panel hides.
  void ClearEntry() override;

  TWindowShell& FShell;

 private:
  // The options in force on the window: variety, labels, display options, type-ahead.
  void ApplySettings();
  // The database named by the settings or found by the search, or the user's choice.
  // Throws ELxAbort.
  void LocateDatabase(std::optional<std::u16string> named);
  // Whether `file` is a database the engine can open; else the reason.
  std::optional<std::string> DatabaseProblem(const std::u16string& file);
  void ShowDamageReports(TSettingFile& file);
  void ResumeShow();
  // The options the window itself changes (the panel options are kept in the window).
  void CollectWindowState();

  TWindowEnvironment FEnvironment;
  TWindowSettings FSettings;
  TInstallation FInstallation;
  std::u16string FRegKey;
  bool FUseIniFile = false;
  bool FIsMultiUser = false;
  bool FHasShown = false;
  bool FWantOnShow = false;
  bool FForcedOnTop = false;
  bool FChangingFormStyle = false;
  bool FDestroyed = false;
  std::optional<std::vector<std::u16string>> FBasicWords;
  std::u16string FReportUrl;
};

// The window the exports and the resident create: the settings live under kRegKey.
class TTheDi : public TLxDLLForm {
 public:
  TTheDi(TWindowControls& controls, const TFontMetrics& metrics, TWindowShell& shell,
         TWindowEnvironment environment)
      : TLxDLLForm(controls, metrics, shell, std::move(environment), kRegKey) {}
};

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_LX_DLL_FORM_H_
