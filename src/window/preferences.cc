/*
 * Converts between the stored preference options and the state of each dialog control, and turns
 * the resident's login autostart entry on or off. The variety list maps to and from TWordUsage
 * through the order in kEnglishTypeItems. Several checkboxes are the inverse of the option they
 * set, so ControlsFromPreferences and PreferencesFromControls negate the same fields in both
 * directions. TAutostartEntry reads the user file first. If that file cannot be read, it falls
 * back to the first regular file in the system folders, and DesktopEntryHidden decides whether an
 * entry counts. SetEnabled removes the user file when the system entry alone gives the wanted
 * state, and writes a user file otherwise.
 */
#include "window/preferences.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <utility>

#include "util/text_file.h"
#include "util/xdg_folders.h"

namespace lexivo {

// Linear search; the item is the distance from the start of the table, so EngUK gives 3. Values
// not in the table, such as EngEng, give -1, which the controls treat as no item selected.
int EnglishTypeItem(TWordUsage variety) {
  auto it = std::find(kEnglishTypeItems.begin(), kEnglishTypeItems.end(), variety);
  return it == kEnglishTypeItems.end() ? -1 : static_cast<int>(it - kEnglishTypeItems.begin());
}

std::optional<TWordUsage> EnglishTypeFromItem(int item) {
  // The range check comes before the std::array index, so -1 (no selection) or 9 gives nothing
  // instead of reading past the table.
  if (item < 0 || item >= static_cast<int>(kEnglishTypeItems.size())) return std::nullopt;
  return kEnglishTypeItems[static_cast<size_t>(item)];
}

namespace {

// Strips spaces and tabs at both ends, and also a trailing carriage return, so CRLF files parse
// like LF ones: "Hidden = true\r" yields key "Hidden" and value "true" after the two trims below.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The text of the file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadEntry(const std::filesystem::path& file) {
  // Only std::system_error is caught, and it becomes nothing, so an unreadable entry counts the
  // same as a missing one; any other exception still propagates.
  try {
    return ReadFileBytes(file);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// An entry is in force only when it was read and does not hide itself; nothing (missing or
// unreadable) is never in force.
bool EntryInForce(const std::optional<std::string>& text) { return text && !DesktopEntryHidden(*text); }

}  // namespace

bool DesktopEntryHidden(const std::string& text) {
  bool in_main_group = false;
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, eol));
    // On the last line without a newline, eol is npos: the substr above takes the whole remainder
    // and rest becomes empty, which ends the loop.
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Every group header resets the flag, and only the exact trimmed header "[Desktop Entry]"
      // sets it, so a Hidden key under "[Desktop Action a]" is ignored.
      in_main_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // The key must be exactly "Hidden" after trimming, so "X-Hidden" does not match. The first
    // Hidden key in the main group decides, and its value must be exactly "true"; "false" or any
    // other text means shown.
    if (Trim(line.substr(0, eq)) == "Hidden") return Trim(line.substr(eq + 1)) == "true";
  }
  // Empty text, no main group, or no Hidden key in it all mean shown.
  return false;
}

TAutostartEntry::TAutostartEntry(std::filesystem::path user_folder, std::vector<std::filesystem::path> system_folders)
    : FUserFile(std::move(user_folder) / kAutostartFileName), FSystemFolders(std::move(system_folders)) {}

TAutostartEntry TAutostartEntry::ForUser() {
  std::vector<std::filesystem::path> system;
  // Keeps the XdgConfigDirs order, which SystemFile treats as preference order.
  for (const auto& dir : XdgConfigDirs()) system.push_back(dir / "autostart");
  return TAutostartEntry(XdgConfigHome() / "autostart", std::move(system));
}

std::optional<std::filesystem::path> TAutostartEntry::SystemFile() const {
  for (const auto& folder : FSystemFolders) {
    std::error_code ec;
    std::filesystem::path file = folder / kAutostartFileName;
    // The error_code overload keeps an inaccessible path from throwing; it counts as absent and
    // the search moves to the next folder.
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

bool TAutostartEntry::Enabled() const {
  // A readable user file decides alone, even over a shown system entry; the system entry matters
  // only when the user file is missing or unreadable.
  if (auto user = ReadEntry(FUserFile)) return !DesktopEntryHidden(*user);
  auto system = SystemFile();
  return system && EntryInForce(ReadEntry(*system));
}

void TAutostartEntry::WriteUserFile(bool hidden) const {
  std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Lexivo\n"
      "Comment=Look up words from any program\n"
      "Exec=";
  text += kAutostartExec;
  text += "\nIcon=lexivo\nTerminal=false\n";
  // A shown entry simply has no Hidden line, so DesktopEntryHidden reads it as shown.
  if (hidden) text += "Hidden=true\n";
  // The folder is created first so that enabling works under a config home with no autostart
  // folder yet.
  CreateUserFolder(FUserFile.parent_path());
  WriteFileAtomically(FUserFile, text);
}

void TAutostartEntry::SetEnabled(bool enabled) const {
  // Returning early leaves an entry already in the wanted state byte for byte, including any extra
  // keys in it.
  if (Enabled() == enabled) return;
  auto system = SystemFile();
  // This is what Enabled() would give with no user file at all.
  bool system_in_force = system && EntryInForce(ReadEntry(*system));
  // Example: with a shown system entry, disabling gives false != true, so a Hidden=true user file
  // is written, and a later enable gives true == true, so that file is removed. With no system
  // entry, disabling gives false == false, so the user file is removed.
  if (enabled == system_in_force) {
    // The system entry alone gives the wanted state: drop the user's override.
    std::error_code ec;
    // std::filesystem::remove reports no error for a file that does not exist; any other failure
    // is rethrown naming the path.
    std::filesystem::remove(FUserFile, ec);
    if (ec) throw std::system_error(ec, "cannot remove " + FUserFile.string());
  } else {
    WriteUserFile(!enabled);
  }
}

TPrefControls ControlsFromPreferences(const TPreferences& prefs, const TPrefContext& context,
                                      std::optional<bool> startup) {
  const TWindowSettings& s = prefs.Window;
  TPrefControls c;
  c.LookupClip = s.LookupClipboard;
  c.ShowVulgar = !s.HideVulgar;
  c.WebErrors = s.WebMessages;
  c.StayOnTop = s.OnTop;
  c.SelTextLookup = s.GetSelText;
  c.ShowDropDown = !s.NoSuggest;
  // Portable mode wins even when `startup` is known: the box stays disabled and unchecked, with
  // the portable caption. When `startup` is unknown, the box is disabled and the label is left
  // empty.
  if (context.UseIniFile) {
    c.StartupLabel = kStartupPortableText;
  } else if (startup) {
    c.StartupEnabled = true;
    c.StartupRun = *startup;
  }
  c.ShowOpts = static_cast<int>(s.ShowOpt);
  c.EngType = EnglishTypeItem(s.English);
  c.ShowExamples = s.ShowUsage;
  c.ShowPronunciations = s.ShowPron;
  c.ShowRoots = !s.MatchSpeechPart;
  c.ShowDerivedForms = s.ShowDerived;
  // Clamps before converting to an item index, so a stored 0 gives item 0 and a stored 9 gives
  // item 4.
  c.NumCols = std::clamp(s.NumCols, 1, 5) - 1;
  c.OneClickVisible = context.InResident;
  c.EnableDirect = !prefs.Resident.DisableCOM;
  c.EnableOCR = !prefs.Resident.DisableOCR;
  c.EnableAcrobat = prefs.Resident.NativeAcrobat;
  return c;
}

// `prefs` is taken by value, so every field the dialog does not show passes through unchanged;
// StartupRun is never written back.
TPreferences PreferencesFromControls(const TPrefControls& c, TPreferences prefs) {
  TWindowSettings& s = prefs.Window;
  s.LookupClipboard = c.LookupClip;
  s.HideVulgar = !c.ShowVulgar;
  s.WebMessages = c.WebErrors;
  s.OnTop = c.StayOnTop;
  s.GetSelText = c.SelTextLookup;
  s.NoSuggest = !c.ShowDropDown;
  // An ordinal outside 0 … ShowOtherLocales, such as -1 for no selection, leaves ShowOpt as it
  // was.
  if (c.ShowOpts >= 0 && c.ShowOpts <= static_cast<int>(TLocaleShowOpt::ShowOtherLocales))
    s.ShowOpt = static_cast<TLocaleShowOpt>(c.ShowOpts);
  // An unselected list (-1) keeps the current variety, which is how EngEng, which has no item,
  // survives a confirmation.
  if (auto variety = EnglishTypeFromItem(c.EngType)) s.English = *variety;
  s.ShowUsage = c.ShowExamples;
  s.ShowPron = c.ShowPronunciations;
  s.MatchSpeechPart = !c.ShowRoots;
  s.ShowDerived = c.ShowDerivedForms;
  // Item -1 (no selection) becomes 0 and is clamped to 1 column; item 4 becomes 5.
  s.NumCols = std::clamp(c.NumCols + 1, 1, 5);
  prefs.Resident.DisableCOM = !c.EnableDirect;
  prefs.Resident.DisableOCR = !c.EnableOCR;
  prefs.Resident.NativeAcrobat = c.EnableAcrobat;
  return prefs;
}

}  // namespace lexivo
