// The Preferences dialog without its widgets: what each control shows for a set of
// options, what the options become from the controls when the user confirms, the order
// of the English varieties in the variety list, and the login start-up entry of the
// desktop-lookup resident (an XDG autostart file).
//
// Plain values and functions over files; the functions are thread-safe as long as no
// other thread changes the environment or the autostart files.
#ifndef LEXIVO_WINDOW_PREFERENCES_H_
#define LEXIVO_WINDOW_PREFERENCES_H_

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lexical/lexical_types.h"
#include "morph/usage_filter.h"
#include "window/window_settings.h"

namespace lexivo {

// The varieties in the order of the variety list. The enumeration orders them otherwise,
// and England's English has no item.
inline constexpr std::array<TWordUsage, 9> kEnglishTypeItems = {
    TWordUsage::EngInt, TWordUsage::EngUS, TWordUsage::EngAU, TWordUsage::EngUK,  TWordUsage::EngCA,
    TWordUsage::EngIE,  TWordUsage::EngNZ, TWordUsage::EngZA, TWordUsage::EngAsia};

// The item of `variety` in the variety list; -1 for a value with no item.
int EnglishTypeItem(TWordUsage variety);
// The variety of list item `item`; nothing outside 0 … 8.
std::optional<TWordUsage> EnglishTypeFromItem(int item);

// Everything the dialog edits: the window's options and, inside the resident, the
// resident's own.
struct TPreferences {
  TWindowSettings Window;
  TResidentSettings Resident;
  bool operator==(const TPreferences&) const = default;
};

// The file name of the resident's start-up entry, in each autostart folder.
inline constexpr char kAutostartFileName[] = "lexivo-resident.desktop";
// The command the entry runs.
inline constexpr char kAutostartExec[] = "/usr/bin/lexivo resident --startup";

// The resident's start-up entry at login. The user's entry ($XDG_CONFIG_HOME/autostart)
// overrides a system one of the same name (the first found along $XDG_CONFIG_DIRS, as
// the package installs one in /etc/xdg/autostart); the resident starts when the entry in
// force exists and does not say Hidden=true.
class TAutostartEntry {
 public:
  // The entry of `user_folder` over the system folders `system_folders`, in order of
  // preference.
  TAutostartEntry(std::filesystem::path user_folder, std::vector<std::filesystem::path> system_folders);
  // The entry of the environment's XDG folders. Throws std::runtime_error when the user
  // has no home folder.
  static TAutostartEntry ForUser();

  const std::filesystem::path& UserFile() const { return FUserFile; }

  // Whether the resident starts at login. Unreadable files count as missing.
  bool Enabled() const;
  // Makes Enabled() give `enabled`, changing as little as it can: enabling removes a
  // user entry that hides a system one, or writes a user entry; disabling removes the
  // user entry, or writes one with Hidden=true over a system entry. The user entry is
  // written atomically (its folder made when missing). Nothing changes when the state
  // is already `enabled`. Throws std::system_error naming the file when it cannot be
  // written or removed.
  void SetEnabled(bool enabled) const;

 private:
  // The first system entry, or nothing.
  std::optional<std::filesystem::path> SystemFile() const;
  void WriteUserFile(bool hidden) const;

  std::filesystem::path FUserFile;
  std::vector<std::filesystem::path> FSystemFolders;
};

// Whether the desktop entry text `text` (a .desktop file) says Hidden=true in its
// [Desktop Entry] group.
bool DesktopEntryHidden(const std::string& text);

// Where the dialog runs.
struct TPrefContext {
  bool InResident = false;  // the one-click page shows only here
  bool UseIniFile = false;  // the portable mode: no start-up entry
};

// The caption of the label beside the start-up box in the portable mode.
inline constexpr char16_t kStartupPortableText[] = u"(not available in portable mode)";

// The state of every control of the dialog.
struct TPrefControls {
  // General
  bool LookupClip = false;
  bool ShowVulgar = false;
  bool WebErrors = false;
  bool StayOnTop = false;
  bool StartupRun = false;
  bool StartupEnabled = false;  // StartupRun and its label
  std::u16string StartupLabel;
  bool SelTextLookup = false;
  bool ShowDropDown = false;
  // Locale
  int ShowOpts = 0;  // TLocaleShowOpt ordinal
  int EngType = 0;   // kEnglishTypeItems index, -1 none
  // Options
  bool ShowExamples = false;
  bool ShowPronunciations = false;
  bool ShowRoots = false;
  bool ShowDerivedForms = false;
  int NumCols = 0;  // item index: columns - 1
  // One-click look up
  bool OneClickVisible = false;
  bool EnableDirect = false;
  bool EnableOCR = false;
  bool EnableAcrobat = false;

  bool operator==(const TPrefControls&) const = default;
};

// The controls for `prefs`. `startup` is whether the start-up entry is in force, or
// nothing when it cannot be told (no home folder): the box is then disabled, as it is
// in the portable mode.
TPrefControls ControlsFromPreferences(const TPreferences& prefs, const TPrefContext& context,
                                      std::optional<bool> startup);

// `prefs` with the values of `controls` (the start-up box is not a setting). A variety
// list with no item selected keeps the variety; the column count is clamped to 1 … 5.
TPreferences PreferencesFromControls(const TPrefControls& controls, TPreferences prefs);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_PREFERENCES_H_
