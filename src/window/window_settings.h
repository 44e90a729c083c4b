// TWindowSettings: every option the dictionary window keeps between runs, with its
// default, and the order in which the window loads and stores them. The order matters:
// a value missing early in the first group (from the font to the bounds) leaves the rest of
// that group unread and the window centred, and a missing one of the three display options
// makes all three of them true.
//
// Also here: the installation entries (where the database and its companions are), the
// desktop-lookup resident's options, and the date encoding of stored date-times.
//
// Plain values; safe to share read-only between threads. Loading and storing use a
// TSettingStore and so follow its backend's rules.
#ifndef LEXIVO_WINDOW_WINDOW_SETTINGS_H_
#define LEXIVO_WINDOW_WINDOW_SETTINGS_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "morph/usage_filter.h"
#include "window/setting_file.h"

namespace lexivo {

// The key of the window's and the resident's values; "Dicts" below it holds the other
// dictionary programs found on this machine.
inline constexpr std::u16string_view kRegKey = u"\\Software\\Lexivo\\3";

// Geometry is stored in device-independent pixels, recorded as this density; geometry
// stored at another density (as files written on Windows have it) is scaled on reading.
inline constexpr int32_t kStoredPixels = 96;

// "Hints8" bits; a set bit means the user asked not to see that hint again.
inline constexpr int32_t kHintSoundButton = 1;
inline constexpr int32_t kHintPowerTip = 2;
inline constexpr int32_t kHintNoSoundFile = 64;
inline constexpr int32_t kHintBrowserExtension = 512;
// The bits that "Reset hint messages" clears.
inline constexpr int32_t kResetHintsMask = 0x2FF;

// Longest list read back ("webs", "ext dicts"); a larger stored count is cut to it.
inline constexpr int32_t kMaxStoredListEntries = 1000;

// An add-on dictionary's place in the stored list: its name and whether it is hidden.
struct TExtDictEntry {
  std::u16string Name;
  bool Hidden = false;
  bool operator==(const TExtDictEntry&) const = default;
};

// What loading needs to know besides the stored values.
struct TSettingsEnvironment {
  bool InResident = false;               // the resident, not the window, owns "Lookup clipboard"
  TBounds Desktop;                       // the virtual desktop (all monitors); empty: no clamping
  std::optional<TWordUsage> DefEnglish;  // the installation's variety of English
  std::u16string DatabaseFolder;         // the folder of the database in use
  std::u16string InstalledSoundFolder;   // "Sound files" of the installation entries
};

struct TWindowSettings {
  // The first group: read in order, the first missing value ends it.
  int32_t FontSize = 10;              // "Font Size", 8 to 72
  std::u16string FontName = u"Sans";  // "Font Name"; an empty stored name gives Sans, >= 10 pt
  bool ExtIndex = true;               // "Ext Index": index list on add-on dictionary pages
  bool MatchSpeechPart = true;        // "Match Speech Part"
  bool ShowDerived = true;            // "Show Derived"
  bool LookupClipboard = false;       // "Lookup clipboard"
  bool OnTop = false;                 // "Stay on Top"
  std::optional<int32_t> DefHeight;   // "DefHeight": the definitions panel; none: the layout's own
  bool Maximized = false;             // "Max"
  // "Left", "Top", "Width", "Height": the bounds of the normal (not maximized) window,
  // present only when all four were; none means centred on the screen.
  std::optional<TBounds> Bounds;

  std::u16string ProdID;  // INI mode: the machine that last looked for other programs

  // Display options: all three are read, or all three are true.
  bool ShowUsage = true;   // "Show usage": examples
  bool ShowPron = true;    // "Show pron": pronunciations
  bool HideVulgar = true;  // "Hide vulgar"

  TWordUsage English = TWordUsage::EngInt;                    // "English"
  TLocaleShowOpt ShowOpt = TLocaleShowOpt::FlagOtherLocales;  // "Show opt"
  int32_t Hints = 0;                                          // "Hints8"
  bool BasicBold = true;                                      // "Basic bold"
  std::u16string BasicEnglish;  // "Basic English": "", "Globish" or a list file's path
  bool WebMessages = false;     // "Web messages" = "1"
  bool NoSuggest = false;       // "No suggest" = "1": no type-ahead list
  bool GetSelText = true;       // "Get sel text": the tray click looks up the selection
  std::u16string WebsUrl;       // "Webs URL": where to fetch web references; "" never
  std::u16string SoundFolder;   // "Sound files", else the database folder's recordings
  std::vector<std::u16string> WebReferences;  // "webs", "web" + n, unparsed
  std::vector<TExtDictEntry> ExtDicts;        // "ext dicts", "ext" + n
  double Usage8 = 0;            // "Usage8": when web references were last fetched (days)
  int32_t NumCols = 1;          // "NumCols": word-list columns, 1 to 5
  std::u16string Msg;           // "Msg": id of the last server message shown
  std::u16string DatabaseFile;  // "Database File": written in key-store mode only

  // Loads the values from the key open in `file`, in the window's order, onto the values
  // already here (a value read as "unchanged when missing" keeps them). Out-of-range
  // numbers and ordinals take their defaults; the bounds are fitted into env.Desktop.
  // Reads "ProdID" in INI mode only. Never reads "Database File" (see
  // ReadInstallationEntries). REQUIRES: `file` is open at kRegKey. Never throws for
  // missing or malformed values.
  void LoadSettings(TSettingStore& file, const TSettingsEnvironment& env);

  // Writes the values to kRegKey (opened with creation), in the window's order: the
  // hints, the geometry, the panel height, the list date and the message id always; every
  // option and both lists when `full`. "Web messages" and "No suggest" are deleted when
  // off. Writes are pending until the store commits. Throws ELxError when the store
  // cannot be written.
  void StoreSettings(TSettingStore& file, bool full) const;

  // Whether the other dictionary programs must be looked for afresh: "Dicts" is missing
  // under the open key, or (INI mode) `product_id` differs from ProdID, as when a portable
  // copy moved to another machine.
  bool NeedsProgramDetection(TSettingStore& file, std::u16string_view product_id) const;

  bool operator==(const TWindowSettings&) const = default;
};

// Stores `settings` through a new store of `data` and commits it. A full write follows a
// change the user made, so it replaces a damaged settings file; a partial one (the window
// closing) leaves a damaged file alone. Throws ELxError when the file cannot be written.
void WriteSettings(const TSettingData& data, const TWindowSettings& settings, bool full);

// The add-on dictionaries `dicts` (current order and hidden flags) arranged by the stored
// entries: each entry naming a dictionary gives it the entry's hidden flag and moves it
// to position k, k counting the entries matched so far. Unmatched entries are skipped.
std::vector<TExtDictEntry> ApplyExtDictOrder(std::vector<TExtDictEntry> dicts,
                                             const std::vector<TExtDictEntry>& stored);

// Where the installation keeps its files.
struct TInstallation {
  std::u16string DatabaseFile;  // empty when not set; ".lx3" is read as ".lx6"
  std::u16string SoundFolder;
  std::u16string BasicEnglish;
  std::optional<TWordUsage> DefEnglish;  // none when missing or out of range
};

// Opens kRegKey of the machine-wide store read-only and tells whether it marks a
// machine-wide installation ("Ver" = "8"); the key stays open when it exists.
bool IsMachineWideInstallation(TSettingStore& machine);
// The installation entries of the key open in `file`. Never throws.
TInstallation ReadInstallationEntries(TSettingStore& file);

// The desktop-lookup resident's options.
struct TResidentSettings {
  int32_t HotKey = 49239;  // Ctrl+Alt+W: low 12 bits the key, 0x1000 Super, 0x2000 Shift,
                           // 0x4000 Ctrl, 0x8000 Alt
  int32_t MHotKey = 20;    // mouse trigger flags, low 8 bits
  bool DisableCOM = false;
  bool DisableOCR = false;
  bool NativeAcrobat = false;

  // Reads each option from `user`, else from `machine` (the machine-wide defaults; may be
  // nullptr), else keeps the default. An unusable hot key counts as missing.
  // REQUIRES: each store is open at kRegKey. Never throws.
  void Load(TSettingStore& user, TSettingStore* machine);
  // Writes "HotKey", "MHotKey", "Disable COM", "Disable OCR", "Native Acrobat" in this
  // order to kRegKey (opened with creation). Throws ELxError as the store's writers.
  void Store(TSettingStore& file) const;

  bool operator==(const TResidentSettings&) const = default;
};

// Whether a stored hot-key code can be a global hot key: a key (1..0xFE) with Ctrl, Alt or
// Super, or a function key F1-F24 alone. A bare key, or one with Shift only, would be taken
// from every program, and 0 is a cleared setting: Load treats such a code as missing.
bool UsableHotKey(int32_t value);

// Stored date-times count days since 1899-12-30 00:00 UTC, the fraction being the time.
// FromStoredDate clamps to 100,000 days either side of 1970 (the clock's reach) and reads
// NaN as 1970.
double ToStoredDate(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point FromStoredDate(double days);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_WINDOW_SETTINGS_H_
