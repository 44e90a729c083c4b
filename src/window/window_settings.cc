/*
 * Reads and writes the dictionary window's and the resident's settings through TSettingStore. Each
 * stored number is checked against a range, and a default is used when the value is missing or out
 * of range. LoadSettings reads the window group in a fixed order in which a missing value ends the
 * group. It scales stored lengths from the stored density to kStoredPixels and fits the window
 * into the desktop. StoreSettings writes kStoredPixels with the bounds, so the next load scales
 * them by one. Helpers handle numbered lists, the hidden mark of external dictionaries, hot keys
 * and dates stored as days.
 */
#include "window/window_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Out-of-range values are replaced: a font size of 100 becomes 72, and a density of 10 pixels per
// inch becomes kStoredPixels.
constexpr int32_t kMinFontSize = 8;
constexpr int32_t kMaxFontSize = 72;
constexpr int32_t kMinPixels = 24;
constexpr int32_t kMaxPixels = 1200;
constexpr int32_t kMaxNumCols = 5;
// The last enumerator of each enum; stored ordinals above it are rejected.
constexpr int32_t kLastLocale = static_cast<int32_t>(TWordUsage::EngAsia);
constexpr int32_t kLastShowOpt = static_cast<int32_t>(TLocaleShowOpt::ShowOtherLocales);
// Days from 1899-12-30 to 1970-01-01.
constexpr double kUnixEpochDays = 25569;
// Appended to a hidden external dictionary's name in the stored list.
constexpr std::u16string_view kHiddenMark = u"[H]";

// A length stored at `pixels` per inch, in device-independent pixels.
int64_t Scaled(int32_t value, int32_t pixels) {
  // Computed in double, so value × kStoredPixels cannot overflow 32 bits, and rounded to the
  // nearest pixel. A value stored at twice kStoredPixels comes back halved.
  return std::llround(static_cast<double>(value) * kStoredPixels / pixels);
}

// The bounds fitted into `desktop`: no larger than it, and moved inside it.
TBounds FitInto(int64_t left, int64_t top, int64_t width, int64_t height, const TBounds& desktop) {
  // A desktop of zero size leaves the bounds as they are, only clamped to the int32 range.
  if (desktop.Width > 0 && desktop.Height > 0) {
    // The size is cut first so that max_left is at least desktop.Left. A 3000-wide window on a
    // desktop 1920 wide becomes 1920 wide.
    width = std::min<int64_t>(width, desktop.Width);
    height = std::min<int64_t>(height, desktop.Height);
    const int64_t max_left = int64_t{desktop.Left} + desktop.Width - width;
    const int64_t max_top = int64_t{desktop.Top} + desktop.Height - height;
    // On a desktop from 0 to 1920, a window at left 1800 and width 400 has max_left = 1520, so it
    // moves to 1520.
    left = std::clamp<int64_t>(left, desktop.Left, max_left);
    top = std::clamp<int64_t>(top, desktop.Top, max_top);
  }
  // Scaled values can exceed int32, so each is clamped into that range before the cast.
  const auto to32 = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  };
  return {to32(left), to32(top), to32(width), to32(height)};
}

// The entries of a stored list: the count, then `prefix` + n for n = 0, 1, ... up to the
// first missing one.
std::vector<std::u16string> ReadList(TSettingStore& file, std::u16string_view count_name,
                                     std::u16string_view prefix) {
  std::vector<std::u16string> items;
  // A missing or negative count reads as 0, and a count above kMaxStoredListEntries is cut to it.
  const int32_t count =
      std::clamp(file.TryReadInteger(count_name).value_or(0), 0, kMaxStoredListEntries);
  for (int32_t n = 0; n < count; ++n) {
    const std::u16string name = std::u16string(prefix) + U16(std::to_string(n));
    // A gap ends the list: with count 5 but no web2, only web0 and web1 are read.
    if (!file.ValueExists(name)) break;
    items.push_back(file.ReadString(name));
  }
  return items;
}

void WriteList(TSettingStore& file, std::u16string_view count_name, std::u16string_view prefix,
               const std::vector<std::u16string>& items) {
  // Stored entries beyond a shorter new count are not deleted. ReadList stops at the count, so
  // they are not read back.
  file.WriteInteger(count_name, static_cast<int32_t>(items.size()));
  for (size_t n = 0; n < items.size(); ++n) {
    file.WriteString(std::u16string(prefix) + U16(std::to_string(n)), items[n]);
  }
}

std::u16string JoinFolder(std::u16string_view folder, std::u16string_view name) {
  // No folder gives an empty path, not a bare name. A slash is added only when missing: "db" and
  // "db/" both give "db/name".
  if (folder.empty()) return {};
  std::u16string path(folder);
  if (path.back() != u'/') path += u'/';
  return path + std::u16string(name);
}

std::optional<TWordUsage> LocaleOrdinal(std::optional<int32_t> value) {
  // Values outside 0..kLastLocale count as not stored, so the caller's fallback applies.
  if (!value || *value < 0 || *value > kLastLocale) return std::nullopt;
  return static_cast<TWordUsage>(*value);
}

bool EndsWithLx3(std::u16string_view path) {
  return path.size() >= 4 && TSettingsDocument::Fold(path.substr(path.size() - 4)) == u".lx3";
}

}  // namespace

bool UsableHotKey(int32_t value) {
  // The low 12 bits are the key code and must lie from 1 to 0xFE. The whole value must be positive
  // and fit in 16 bits.
  const int32_t key = value & 0x0FFF;
  if (value <= 0 || value > 0xFFFF || key < 1 || key > 0xFE) return false;
  constexpr int32_t kF1 = 0x70, kF24 = 0x87;
  // Ctrl (0x4000), Alt (0x8000) or Super (0x1000); a function key may stand alone.
  return (value & 0xD000) != 0 || (key >= kF1 && key <= kF24);
}

void TWindowSettings::LoadSettings(TSettingStore& file, const TSettingsEnvironment& env) {
  // The first group.
  const int32_t stored_size = file.TryReadInteger(u"Font Size").value_or(10);
  ExtIndex = file.TryReadInteger(u"Ext Index").value_or(1) != 0;
  FontSize = std::clamp(stored_size, kMinFontSize, kMaxFontSize);
  FontName = file.ReadString(u"Font Name");
  if (FontName.empty()) {
    FontName = u"Sans";
    FontSize = std::clamp(stored_size, 10, kMaxFontSize);
  }
  // From here the group is read in order and the first value missing (or not a number)
  // ends it: what follows keeps its default and the window opens centred.
  Bounds.reset();
  // A lambda so that each return ends the group at the first missing value and leaves the later
  // fields at their defaults.
  const auto load_rest_of_group = [&] {
    const std::optional<int32_t> match = file.TryReadInteger(u"Match Speech Part");
    if (!match) return;
    // Only 1 counts as true here, unlike the "!= 0" reads.
    MatchSpeechPart = *match == 1;
    ShowDerived = file.TryReadInteger(u"Show Derived").value_or(1) != 0;
    // In the resident, LookupClipboard keeps its current value.
    if (!env.InResident) {
      LookupClipboard = file.TryReadInteger(u"Lookup clipboard").value_or(LookupClipboard) != 0;
    }
    const std::optional<int32_t> on_top = file.TryReadInteger(u"Stay on Top");
    if (!on_top) return;
    OnTop = *on_top == 1;
    // A missing Pixels means the lengths were stored at kStoredPixels. A present but non-numeric
    // value ends the group.
    const std::optional<int32_t> stored_pixels =
        file.ValueExists(u"Pixels") ? file.TryReadInteger(u"Pixels") : kStoredPixels;
    const std::optional<int32_t> stored_def_height = file.TryReadInteger(u"DefHeight");
    if (!stored_pixels || !stored_def_height) return;
    // An out-of-range density is treated as kStoredPixels instead of ending the group.
    const int32_t pixels = *stored_pixels < kMinPixels || *stored_pixels > kMaxPixels ? kStoredPixels
                                                                                       : *stored_pixels;
    const int64_t def_height = Scaled(*stored_def_height, pixels);
    // A negative height, or one taller than a known desktop, is dropped and DefHeight keeps its
    // value.
    if (def_height >= 0 && (env.Desktop.Height <= 0 || def_height <= env.Desktop.Height)) {
      DefHeight = static_cast<int32_t>(def_height);
    }
    // As with Pixels, a missing Max reads as not maximized, and only a non-numeric one ends the
    // group.
    const std::optional<int32_t> max = file.ValueExists(u"Max") ? file.TryReadInteger(u"Max") : 0;
    if (!max) return;
    Maximized = *max == 1;
    const std::optional<int32_t> height = file.TryReadInteger(u"Height");
    const std::optional<int32_t> width = file.TryReadInteger(u"Width");
    const std::optional<int32_t> top = file.TryReadInteger(u"Top");
    const std::optional<int32_t> left = file.TryReadInteger(u"Left");
    // The four bounds are all or nothing. Without any one of them, Bounds stays empty and the
    // window opens centred.
    const bool all_present = height && width && top && left;
    if (!all_present) return;
    const int64_t h = Scaled(*height, pixels);
    const int64_t w = Scaled(*width, pixels);
    // A scaled width or height of zero or less gives no bounds.
    if (w > 0 && h > 0) Bounds = FitInto(Scaled(*left, pixels), Scaled(*top, pixels), w, h, env.Desktop);
  };
  load_rest_of_group();

  // ProdID is read only from an ini store. NeedsProgramDetection compares it with the running
  // product's id.
  if (file.IsIni()) ProdID = file.ReadString(u"ProdID");

  // The display options: all three or none.
  const std::optional<int32_t> usage = file.TryReadInteger(u"Show usage");
  const std::optional<int32_t> pron = file.TryReadInteger(u"Show pron");
  const std::optional<int32_t> vulgar = file.TryReadInteger(u"Hide vulgar");
  // One missing option discards all three, and each then defaults to true.
  const bool display_stored = usage && pron && vulgar;
  ShowUsage = !display_stored || *usage == 1;
  ShowPron = !display_stored || *pron == 1;
  HideVulgar = !display_stored || *vulgar == 1;

  // Fallback chain: the stored value when in range, else the installation's default, else EngInt.
  English = LocaleOrdinal(file.TryReadInteger(u"English"))
                .value_or(env.DefEnglish.value_or(TWordUsage::EngInt));
  // English must already be set: the default show option flags other locales for EngInt and hides
  // them for any other locale.
  const TLocaleShowOpt show_opt = English == TWordUsage::EngInt ? TLocaleShowOpt::FlagOtherLocales
                                                                : TLocaleShowOpt::HideOtherLocales;
  const std::optional<int32_t> opt = file.TryReadInteger(u"Show opt");
  ShowOpt = opt && *opt >= 0 && *opt <= kLastShowOpt ? static_cast<TLocaleShowOpt>(*opt) : show_opt;
  Hints = file.TryReadInteger(u"Hints8").value_or(Hints);
  BasicBold = file.TryReadInteger(u"Basic bold").value_or(1) != 0;

  BasicEnglish = file.ReadString(u"Basic English");
  // These two flags are strings in which only "1" is true. StoreSettings deletes them rather than
  // writing a false value.
  WebMessages = file.ReadString(u"Web messages") == u"1";
  NoSuggest = file.ReadString(u"No suggest") == u"1";
  // Read back so that a full write keeps the resident's choice instead of the default.
  GetSelText = file.TryReadInteger(u"Get sel text").value_or(1) != 0;
  WebsUrl = file.ReadString(u"Webs URL");

  // Order: the installed sound folder, then the stored one, then WyabdcRealPeopleTTS beside the
  // database. The result is empty when the database folder is empty too.
  SoundFolder = env.InstalledSoundFolder;
  if (SoundFolder.empty()) SoundFolder = file.ReadString(u"Sound files");
  if (SoundFolder.empty()) SoundFolder = JoinFolder(env.DatabaseFolder, u"WyabdcRealPeopleTTS");

  WebReferences = ReadList(file, u"webs", u"web");
  ExtDicts.clear();
  for (const std::u16string& entry : ReadList(file, u"ext dicts", u"ext")) {
    // An entry holding [H] is cut there: the part before the mark is the name, and the entry is
    // hidden.
    const size_t mark = entry.find(kHiddenMark);
    ExtDicts.push_back(mark == entry.npos ? TExtDictEntry{entry, false}
                                          : TExtDictEntry{entry.substr(0, mark), true});
  }

  Usage8 = file.TryReadFloat(u"Usage8").value_or(0);
  const int32_t columns = file.TryReadInteger(u"NumCols").value_or(1);
  // Column counts outside 1..5 fall back to 1.
  NumCols = columns >= 1 && columns <= kMaxNumCols ? columns : 1;
  // Msg is read only alongside a non-zero Usage8, while StoreSettings writes it whenever it is not
  // empty.
  if (Usage8 != 0) Msg = file.ReadString(u"Msg");
}

void TWindowSettings::StoreSettings(TSettingStore& file, bool full) const {
  // The key is opened for writing, or ELxError is thrown before anything is written.
  if (!file.OpenKey(kRegKey, true)) throw ELxError("Cannot open the settings key for writing");
  // Hints and the block from Max to Msg are written on every store; the other options are written
  // only with `full`.
  file.WriteInteger(u"Hints8", Hints);
  if (full) {
    file.WriteInteger(u"Get sel text", GetSelText);
    file.WriteInteger(u"Lookup clipboard", LookupClipboard);
    file.WriteInteger(u"Show usage", ShowUsage);
    file.WriteInteger(u"Show pron", ShowPron);
    file.WriteInteger(u"English", static_cast<int32_t>(English));
    file.WriteInteger(u"Show opt", static_cast<int32_t>(ShowOpt));
    file.WriteInteger(u"Basic bold", BasicBold);
    if (WebMessages) {
      file.WriteString(u"Web messages", u"1");
    } else {
      file.DeleteValue(u"Web messages");
    }
    if (NoSuggest) {
      file.WriteString(u"No suggest", u"1");
    } else {
      file.DeleteValue(u"No suggest");
    }
    file.WriteInteger(u"Hide vulgar", HideVulgar);
    // The database path is written only to a store that is not ini.
    if (!file.IsIni()) file.WriteString(u"Database File", DatabaseFile);
    file.WriteInteger(u"Match Speech Part", MatchSpeechPart);
    file.WriteInteger(u"Show Derived", ShowDerived);
    file.WriteInteger(u"Font Size", FontSize);
    file.WriteString(u"Font Name", FontName);
    file.WriteInteger(u"Stay On Top", OnTop);
    file.WriteString(u"Basic English", BasicEnglish);
    // Ext Index is written only when there are external dictionaries.
    if (!ExtDicts.empty()) file.WriteInteger(u"Ext Index", ExtIndex);
  }
  file.WriteInteger(u"Max", Maximized);
  file.WriteInteger(u"Pixels", kStoredPixels);
  // The normal bounds go with every write, maximized or not, so that they always match
  // the density just written.
  if (Bounds) {
    file.WriteInteger(u"Height", Bounds->Height);
    file.WriteInteger(u"Width", Bounds->Width);
    file.WriteInteger(u"Top", Bounds->Top);
    file.WriteInteger(u"Left", Bounds->Left);
  }
  if (DefHeight) file.WriteInteger(u"DefHeight", *DefHeight);
  file.WriteFloat(u"Usage8", Usage8);
  if (!Msg.empty()) file.WriteString(u"Msg", Msg);
  if (full) {
    file.WriteInteger(u"NumCols", NumCols);
    WriteList(file, u"webs", u"web", WebReferences);
    std::vector<std::u16string> ext;
    ext.reserve(ExtDicts.size());
    for (const TExtDictEntry& entry : ExtDicts) {
      // Hidden entries get [H] appended, which LoadSettings splits off again.
      ext.push_back(entry.Hidden ? entry.Name + std::u16string(kHiddenMark) : entry.Name);
    }
    WriteList(file, u"ext dicts", u"ext", ext);
  }
}

bool TWindowSettings::NeedsProgramDetection(TSettingStore& file,
                                            std::u16string_view product_id) const {
  return !file.KeyExists(u"Dicts") || (file.IsIni() && product_id != ProdID);
}

void WriteSettings(const TSettingData& data, const TWindowSettings& settings, bool full) {
  TSettingFile file = data.GetSettingFile();
  settings.StoreSettings(file, full);
  file.Commit(full ? TDamagedFiles::Replace : TDamagedFiles::Keep);
}

std::vector<TExtDictEntry> ApplyExtDictOrder(std::vector<TExtDictEntry> dicts,
                                             const std::vector<TExtDictEntry>& stored) {
  // k counts the stored entries placed so far. Each one found moves to position k and takes the
  // stored Hidden flag. Dictionaries not in `stored` keep their order after them, and stored names
  // no longer present are skipped. For example, A, B, C with stored C, A gives C, A, B.
  size_t k = 0;
  for (const TExtDictEntry& entry : stored) {
    const auto it = std::find_if(dicts.begin(), dicts.end(),
                                 [&](const TExtDictEntry& d) { return d.Name == entry.Name; });
    if (it == dicts.end()) continue;
    TExtDictEntry moved{it->Name, entry.Hidden};
    dicts.erase(it);
    // std::min keeps the insert position within the vector that the erase has just shortened.
    dicts.insert(dicts.begin() + static_cast<std::ptrdiff_t>(std::min(k, dicts.size())),
                 std::move(moved));
    ++k;
  }
  return dicts;
}

bool IsMachineWideInstallation(TSettingStore& machine) {
  // Machine-wide only when the key opens read-only and its Ver string is exactly "8".
  return machine.OpenKeyReadOnly(kRegKey) && machine.ReadString(u"Ver") == u"8";
}

TInstallation ReadInstallationEntries(TSettingStore& file) {
  TInstallation installation;
  installation.DatabaseFile = file.ReadString(u"Database File");
  // A database name ending in .lx3 is read as the .lx6 one: "words.lx3" becomes "words.lx6".
  if (EndsWithLx3(installation.DatabaseFile)) {
    installation.DatabaseFile.replace(installation.DatabaseFile.size() - 4, 4, u".lx6");
  }
  installation.SoundFolder = file.ReadString(u"Sound files");
  installation.BasicEnglish = file.ReadString(u"Basic English");
  installation.DefEnglish = LocaleOrdinal(file.TryReadInteger(u"English"));
  return installation;
}

void TResidentSettings::Load(TSettingStore& user, TSettingStore* machine) {
  // Each value falls back to the machine store only when the user store lacks it.
  const auto read = [&](std::u16string_view name) {
    std::optional<int32_t> value = user.TryReadInteger(name);
    if (!value && machine) value = machine->TryReadInteger(name);
    return value;
  };
  std::optional<int32_t> hot_key = user.TryReadInteger(u"HotKey");
  // A stored but unusable user hot key also falls back to the machine's. If neither is usable,
  // HotKey keeps its value.
  if (!hot_key || !UsableHotKey(*hot_key))
    hot_key = machine ? machine->TryReadInteger(u"HotKey") : std::nullopt;
  if (hot_key && UsableHotKey(*hot_key)) HotKey = *hot_key;
  // Only the low byte of the mouse hot key is kept: 0x1234 becomes 0x34.
  if (const std::optional<int32_t> mouse = read(u"MHotKey")) MHotKey = *mouse & 0xFF;
  if (const std::optional<int32_t> com = read(u"Disable COM")) DisableCOM = *com != 0;
  if (const std::optional<int32_t> ocr = read(u"Disable OCR")) DisableOCR = *ocr != 0;
  if (const std::optional<int32_t> acrobat = read(u"Native Acrobat")) NativeAcrobat = *acrobat != 0;
}

void TResidentSettings::Store(TSettingStore& file) const {
  if (!file.OpenKey(kRegKey, true)) throw ELxError("Cannot open the settings key for writing");
  file.WriteInteger(u"HotKey", HotKey);
  file.WriteInteger(u"MHotKey", MHotKey);
  file.WriteInteger(u"Disable COM", DisableCOM);
  file.WriteInteger(u"Disable OCR", DisableOCR);
  file.WriteInteger(u"Native Acrobat", NativeAcrobat);
}

double ToStoredDate(std::chrono::system_clock::time_point time) {
  // Midday on the clock's epoch is 0.5 days, giving 25569.5.
  const std::chrono::duration<double, std::ratio<86400>> days = time.time_since_epoch();
  return kUnixEpochDays + days.count();
}

std::chrono::system_clock::time_point FromStoredDate(double days) {
  // The clock counts nanoseconds in 64 bits, about 292 years either side of 1970.
  constexpr double kReach = 100000;
  // NaN maps to the epoch, and other values are clamped to 100000 days (about 274 years) either
  // side of it, so the cast to nanoseconds cannot overflow.
  days = std::isnan(days) ? kUnixEpochDays
                          : std::clamp(days, kUnixEpochDays - kReach, kUnixEpochDays + kReach);
  const std::chrono::duration<double, std::ratio<86400>> since_epoch(days - kUnixEpochDays);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

}  // namespace lexivo
