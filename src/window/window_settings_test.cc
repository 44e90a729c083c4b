/*
 * Checks TWindowSettings, the installation entries, the resident's options and the stored date
 * encoding against real files in a temporary folder. The parameterized tests run each case over
 * both backends: Data() builds a TSettingData for the folder, Load() opens kRegKey through it and
 * loads onto default values, and WriteSettings stores. The other tests write INI text by hand
 * under the key's section and load it directly. Their expectations pin down where the first group
 * stops, the range and default of each value, and when a damaged file is kept or replaced.
 */
#include "window/window_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "tests/synthetic_db.h"
#include "util/text.h"

namespace lexivo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A 1920 by 1080 desktop at the origin. Loaded bounds are clamped into it unless a case supplies a
// wider one.
const TBounds kDesktop{0, 0, 1920, 1080};

using testing::ReadBytes;
using testing::WriteBytes;

// With no installed sound folder, SoundFolder is derived from DatabaseFolder. That derivation
// gives the WyabdcRealPeopleTTS path the tests expect.
TSettingsEnvironment Environment() {
  TSettingsEnvironment env;
  env.Desktop = kDesktop;
  env.DatabaseFolder = u"/usr/share/lexivo";
  return env;
}

// The window's settings over either backend: settings.ini beside a portable copy, or the
// per-user key store.
class WindowSettingsTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Ini() const { return GetParam(); }
  // Creating the database and settings.ini in the folder is the only difference between the modes,
  // so their presence selects the INI backend. settings.ini is written only when absent, so a
  // later call keeps what an earlier write stored.
  TSettingData Data() const {
    if (Ini()) {
      WriteBytes(dir_.File("lexivo.lx6"), "");
      if (!fs::exists(dir_.File("settings.ini"))) WriteBytes(dir_.File("settings.ini"), "");
    }
    return TSettingData(dir_.File(""), {dir_.File("registry"), false}, {});
  }
  // The file each backend writes. The key store keeps kRegKey as a .conf file below the registry
  // folder.
  std::string FilePath() const {
    return Ini() ? dir_.File("settings.ini") : dir_.File("registry/Software/Lexivo/3.conf");
  }
  // The key is opened with creation, so an empty store still loads. Loading starts from a
  // default-constructed TWindowSettings, so every field not read keeps its default.
  TWindowSettings Load(const TSettingsEnvironment& env = Environment()) const {
    TSettingFile file = Data().GetSettingFile();
    EXPECT_TRUE(file.OpenKey(kRegKey, true));
    TWindowSettings settings;
    settings.LoadSettings(file, env);
    return settings;
  }

  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(BothModes, WindowSettingsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ini" : "KeyStore"; });

TEST_P(WindowSettingsTest, AFreshStoreGivesTheDefaults) {
  TWindowSettings expected;
  // Not stored: with no "Sound files" value, the folder under env.DatabaseFolder is used.
  expected.SoundFolder = u"/usr/share/lexivo/WyabdcRealPeopleTTS";
  const TWindowSettings loaded = Load();
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(loaded.FontSize, 10);
  EXPECT_EQ(loaded.FontName, u"Sans");
  EXPECT_FALSE(loaded.Bounds.has_value()) << "centred";
  EXPECT_TRUE(loaded.ShowUsage && loaded.ShowPron && loaded.HideVulgar);
  EXPECT_EQ(loaded.ShowOpt, TLocaleShowOpt::FlagOtherLocales);

  // The installation's variety of English, when it has one, and its sound folder win.
  TSettingsEnvironment env = Environment();
  // A US installation also changes the default show option, from FlagOtherLocales to
  // HideOtherLocales.
  env.DefEnglish = TWordUsage::EngUS;
  env.InstalledSoundFolder = u"/opt/sounds";
  const TWindowSettings us = Load(env);
  EXPECT_EQ(us.English, TWordUsage::EngUS);
  EXPECT_EQ(us.ShowOpt, TLocaleShowOpt::HideOtherLocales);
  EXPECT_EQ(us.SoundFolder, u"/opt/sounds");
}

TEST_P(WindowSettingsTest, EveryKeyRoundTrips) {
  TWindowSettings s;
  s.FontSize = 14;
  s.FontName = u"DejaVu Serif";
  s.ExtIndex = false;
  s.MatchSpeechPart = false;
  s.ShowDerived = false;
  s.LookupClipboard = true;
  s.OnTop = true;
  s.DefHeight = 333;
  s.Maximized = true;
  s.Bounds = TBounds{-1800, 40, 900, 700};  // on a monitor left of the primary one
  s.ShowUsage = false;
  s.ShowPron = false;
  s.HideVulgar = false;
  s.English = TWordUsage::EngAU;
  s.ShowOpt = TLocaleShowOpt::ShowOtherLocales;
  s.Hints = kHintSoundButton | kHintBrowserExtension;
  s.BasicBold = false;
  s.BasicEnglish = u"Globish";
  s.WebMessages = true;
  s.NoSuggest = true;
  s.GetSelText = false;
  s.WebReferences = {u"Wiktionary|https://en.wiktionary.org/wiki/%s", u" second "};
  s.ExtDicts = {{u"Medical", true}, {u"Law", false}};
  s.Usage8 = 45123.5;
  s.NumCols = 3;
  s.Msg = u"17";
  s.DatabaseFile = u"/data/lexivo.lx6";
  // Values the window reads but does not write.
  s.SoundFolder = u"/usr/share/lexivo/WyabdcRealPeopleTTS";

  WriteSettings(Data(), s, true);
  TSettingsEnvironment env = Environment();
  // A desktop reaching 1920 pixels left of the origin keeps the bounds at -1800 as written,
  // instead of clamping them to 0.
  env.Desktop = {-1920, 0, 3840, 1080};
  TWindowSettings loaded = Load(env);
  loaded.DatabaseFile = s.DatabaseFile;  // an installation entry, read by ReadInstallationEntries
  EXPECT_EQ(loaded, s);

  TSettingFile file = Data().GetSettingFile();
  ASSERT_TRUE(file.OpenKeyReadOnly(kRegKey));
  // "Database File" is written in key-store mode only, so the INI file yields an empty path.
  EXPECT_EQ(ReadInstallationEntries(file).DatabaseFile, Ini() ? u"" : u"/data/lexivo.lx6");

  // Switched off, the two string options are deleted rather than written as "0".
  s.WebMessages = false;
  s.NoSuggest = false;
  WriteSettings(Data(), s, true);
  TSettingFile after = Data().GetSettingFile();
  ASSERT_TRUE(after.OpenKeyReadOnly(kRegKey));
  EXPECT_FALSE(after.ValueExists(u"Web messages"));
  EXPECT_FALSE(after.ValueExists(u"No suggest"));
}

TEST_P(WindowSettingsTest, APartialWriteStoresOnlyTheWindowsState) {
  TWindowSettings s;
  s.Bounds = TBounds{10, 20, 800, 600};
  s.DefHeight = 200;
  s.Msg = u"3";
  // After a partial write, only these ten names appear, plus "Exist" in INI mode. "Pixels" is
  // written alongside the geometry even though no test value set it.
  WriteSettings(Data(), s, false);
  TSettingFile file = Data().GetSettingFile();
  ASSERT_TRUE(file.OpenKeyReadOnly(kRegKey));
  const std::vector<std::u16string> names = file.GetValueNames();
  std::set<std::u16string> expected = {u"Hints8", u"Max",  u"Pixels",    u"Height", u"Width",
                                       u"Top",    u"Left", u"DefHeight", u"Usage8", u"Msg"};
  if (Ini()) expected.insert(u"Exist");
  EXPECT_EQ(std::set<std::u16string>(names.begin(), names.end()), expected);
}

// One first-group case: the INI lines, the desktop to fit into, and the values expected after
// loading.
struct FirstGroupCase {
  const char* values;
  TBounds desktop;
  int32_t font_size;
  const char16_t* font_name;
  std::optional<TBounds> bounds;
  std::optional<int32_t> def_height;
  bool on_top;
  bool maximized;
};

TEST(WindowSettingsFirstGroupTest, TheFirstMissingValueEndsTheGroup) {
  // Appended to every case not starting with "Font". "Match Speech Part" lets the rest of the
  // group be read, as the next test shows, even though "Ext Index" and "Show Derived" are absent.
  const char* kAll = "Match Speech Part=1\nStay on Top=1\nDefHeight=300\nMax=0\n";
  // Font Size 6 rises to 8 and 500 falls to 72. A size with no name after it ends as the default
  // 10, and an unreadable size gives 10 while the name is still read. At Pixels=144 each length is
  // scaled by 96/144: Height 900 becomes 600, Left 300 becomes 200, and DefHeight 300 becomes 200.
  // Left 5000 at width 800 moves to 1920 - 800 = 1120. Top -50 rises to 0, and 3000 by 2000
  // shrinks to the desktop. Pixels=0 leaves lengths unscaled.
  const FirstGroupCase cases[] = {
      {"Font Size=6\nFont Name=Arial\n", kDesktop, 8, u"Arial", {}, {}, false, false},
      {"Font Size=6\n", kDesktop, 10, u"Sans", {}, {}, false, false},
      {"Font Size=500\nFont Name=X\n", kDesktop, 72, u"X", {}, {}, false, false},
      {"Font Size=abc\nFont Name=X\n", kDesktop, 10, u"X", {}, {}, false, false},
      // Geometry stored at 144 pixels per inch.
      {"Pixels=144\nHeight=900\nWidth=1200\nTop=150\nLeft=300\n", kDesktop, 10, u"Sans",
       TBounds{200, 100, 800, 600}, 200, true, false},
      {"Height=600\nWidth=800\nTop=100\nLeft=5000\n", kDesktop, 10, u"Sans",
       TBounds{1120, 100, 800, 600}, 300, true, false},
      {"Height=600\nWidth=800\nTop=-50\nLeft=-1500\n", TBounds{-1920, 0, 3840, 1080}, 10, u"Sans",
       TBounds{-1500, 0, 800, 600}, 300, true, false},
      {"Height=2000\nWidth=3000\nTop=0\nLeft=0\n", kDesktop, 10, u"Sans", TBounds{0, 0, 1920, 1080},
       300, true, false},
      // Three of four bounds are no bounds; the panel height read before them stays.
      {"Height=600\nWidth=800\nLeft=0\n", kDesktop, 10, u"Sans", {}, 300, true, false},
      {"Height=600\nWidth=-5\nTop=0\nLeft=0\n", kDesktop, 10, u"Sans", {}, 300, true, false},
      {"Pixels=0\nHeight=600\nWidth=800\nTop=0\nLeft=0\n", kDesktop, 10, u"Sans",
       TBounds{0, 0, 800, 600}, 300, true, false},
  };
  for (const FirstGroupCase& c : cases) {
    TempDir dir;
    const std::string text = std::string("[\\Software\\Lexivo\\3]\n") + c.values;
    // Font-only cases leave out kAll, so nothing after the font name exists to read.
    const bool font_only = std::string_view(c.values).starts_with("Font");
    WriteBytes(dir.File("settings.ini"), font_only ? text : text + kAll);
    TSettingFile file = TSettingFile::CreateIni(dir.File("settings.ini"));
    ASSERT_TRUE(file.OpenKey(kRegKey, false));
    TSettingsEnvironment env = Environment();
    env.Desktop = c.desktop;
    TWindowSettings s;
    s.LoadSettings(file, env);
    EXPECT_EQ(s.FontSize, c.font_size) << c.values;
    EXPECT_EQ(s.FontName, c.font_name) << c.values;
    EXPECT_EQ(s.Bounds, c.bounds) << c.values;
    EXPECT_EQ(s.DefHeight, c.def_height) << c.values;
    EXPECT_EQ(s.OnTop, c.on_top) << c.values;
    EXPECT_EQ(s.Maximized, c.maximized) << c.values;
  }
}

TEST(WindowSettingsFirstGroupTest, AMissingOrMistypedEarlyValueLeavesTheRestUnread) {
  // Whether "Match Speech Part" is absent or unreadable, every later value in the group stays at
  // its default, the complete bounds included.
  for (const char* first : {"", "Match Speech Part=x\n"}) {
    TempDir dir;
    WriteBytes(dir.File("settings.ini"),
               std::string("[\\Software\\Lexivo\\3]\n") + first +
                   "Show Derived=0\nStay on Top=1\nMax=1\nHeight=600\nWidth=800\nTop=0\nLeft=0\n");
    TSettingFile file = TSettingFile::CreateIni(dir.File("settings.ini"));
    ASSERT_TRUE(file.OpenKey(kRegKey, false));
    TWindowSettings s;
    s.LoadSettings(file, Environment());
    EXPECT_TRUE(s.MatchSpeechPart);
    EXPECT_TRUE(s.ShowDerived);
    EXPECT_FALSE(s.OnTop);
    EXPECT_FALSE(s.Maximized);
    EXPECT_FALSE(s.Bounds.has_value());
  }
}

TEST(WindowSettingsValuesTest, OtherValuesAndTheirRanges) {
  struct Case {
    const char* values;
    std::function<void(const TWindowSettings&)> check;
  };
  // Display options are all or nothing: two of the three, or an unreadable first one, give all
  // three true. An out-of-range "Show opt" takes the default that follows English,
  // HideOtherLocales for EngUS and FlagOtherLocales for EngInt. Only "1" turns on "Web messages"
  // and "No suggest". An unreadable "Usage8" keeps 0 and leaves "Msg" unread. A comma is accepted
  // as the decimal point, so "2,5" reads as 2.5.
  const Case cases[] = {
      {"Show usage=0\nShow pron=0\n",
       [](const TWindowSettings& s) { EXPECT_TRUE(s.ShowUsage && s.ShowPron && s.HideVulgar); }},
      {"Show usage=x\nShow pron=0\nHide vulgar=0\n",
       [](const TWindowSettings& s) { EXPECT_TRUE(s.ShowUsage && s.ShowPron && s.HideVulgar); }},
      {"Show usage=0\nShow pron=1\nHide vulgar=0\n",
       [](const TWindowSettings& s) {
         EXPECT_FALSE(s.ShowUsage);
         EXPECT_TRUE(s.ShowPron);
         EXPECT_FALSE(s.HideVulgar);
       }},
      {"English=42\nShow opt=7\n",
       [](const TWindowSettings& s) {
         EXPECT_EQ(s.English, TWordUsage::EngInt);
         EXPECT_EQ(s.ShowOpt, TLocaleShowOpt::FlagOtherLocales);
       }},
      {"English=2\nShow opt=-1\n",
       [](const TWindowSettings& s) {
         EXPECT_EQ(s.English, TWordUsage::EngUS);
         EXPECT_EQ(s.ShowOpt, TLocaleShowOpt::HideOtherLocales);
       }},
      {"English=uk\nShow opt=2\n",
       [](const TWindowSettings& s) {
         EXPECT_EQ(s.English, TWordUsage::EngInt);
         EXPECT_EQ(s.ShowOpt, TLocaleShowOpt::ShowOtherLocales);
       }},
      {"NumCols=9\n", [](const TWindowSettings& s) { EXPECT_EQ(s.NumCols, 1); }},
      {"NumCols=0\n", [](const TWindowSettings& s) { EXPECT_EQ(s.NumCols, 1); }},
      {"NumCols=5\n", [](const TWindowSettings& s) { EXPECT_EQ(s.NumCols, 5); }},
      {"Web messages=0\nNo suggest=yes\n",
       [](const TWindowSettings& s) { EXPECT_FALSE(s.WebMessages || s.NoSuggest); }},
      {"Web messages=1\nNo suggest=1\n",
       [](const TWindowSettings& s) { EXPECT_TRUE(s.WebMessages && s.NoSuggest); }},
      {"Usage8=abc\nMsg=5\n",
       [](const TWindowSettings& s) {
         EXPECT_EQ(s.Usage8, 0);
         EXPECT_EQ(s.Msg, u"");
       }},
      {"Usage8=2,5\nMsg=5\n",
       [](const TWindowSettings& s) {
         EXPECT_EQ(s.Usage8, 2.5);
         EXPECT_EQ(s.Msg, u"5");
       }},
      // A huge count reads only the entries that are there; a list stops at a gap.
      {"webs=2147483647\nweb0=a\nweb1=b\n",
       [](const TWindowSettings& s) {
         // The count is far larger than the entries present; reading stops at web2, the first one
         // missing.
         EXPECT_EQ(s.WebReferences, (std::vector<std::u16string>{u"a", u"b"}));
       }},
      {"webs=-3\nweb0=a\n", [](const TWindowSettings& s) { EXPECT_TRUE(s.WebReferences.empty()); }},
      {"ext dicts=4\next0=Medical[H]\next1=Law\next3=After a gap\n",
       [](const TWindowSettings& s) {
         // The "[H]" suffix marks an entry hidden. ext2 is missing, so ext3 is never read despite
         // the count of 4.
         EXPECT_EQ(s.ExtDicts, (std::vector<TExtDictEntry>{{u"Medical", true}, {u"Law", false}}));
       }},
      {"Sound files=/home/me/sounds\n",
       [](const TWindowSettings& s) { EXPECT_EQ(s.SoundFolder, u"/home/me/sounds"); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteBytes(dir.File("settings.ini"), std::string("[\\Software\\Lexivo\\3]\n") + c.values);
    TSettingFile file = TSettingFile::CreateIni(dir.File("settings.ini"));
    ASSERT_TRUE(file.OpenKey(kRegKey, false));
    TWindowSettings s;
    s.LoadSettings(file, Environment());
    SCOPED_TRACE(c.values);
    c.check(s);
  }
}

TEST(WindowSettingsValuesTest, StoredAddOnOrderHidesAndMoves) {
  const std::vector<TExtDictEntry> installed = {
      {u"Law", false}, {u"Science", false}, {u"Medical", false}};
  // Medical matches first, so it takes position 0 with its hidden flag. Unknown matches nothing
  // and is skipped. Law becomes position 1, and Science, never named, follows.
  EXPECT_EQ(
      ApplyExtDictOrder(installed, {{u"Medical", true}, {u"Unknown", false}, {u"Law", false}}),
      (std::vector<TExtDictEntry>{{u"Medical", true}, {u"Law", false}, {u"Science", false}}));
  // With no stored entries, the installed order and flags stand unchanged.
  EXPECT_EQ(ApplyExtDictOrder(installed, {}), installed);
}

TEST_P(WindowSettingsTest, AFileCutInHalfKeepsWhatCanBeReadUntilTheUserChangesAnOption) {
  TWindowSettings s;
  s.English = TWordUsage::EngAU;
  s.NumCols = 4;
  s.Bounds = TBounds{10, 20, 800, 600};
  s.WebReferences = {u"a", u"b", u"c"};
  WriteSettings(Data(), s, true);
  const std::string whole = ReadBytes(FilePath());
  // Halving the file drops its later values, and the store reports the file as damaged.
  const std::string half = whole.substr(0, whole.size() / 2);
  WriteBytes(FilePath(), half);

  TSettingFile file = Data().GetSettingFile();
  ASSERT_TRUE(file.OpenKey(kRegKey, true));
  TWindowSettings loaded;
  loaded.LoadSettings(file, Environment());
  EXPECT_EQ(loaded.English, TWordUsage::EngAU) << "written early, kept";
  // English survives because it is written before the cut. NumCols and the bounds fall after it
  // and come back as defaults.
  EXPECT_EQ(loaded.NumCols, 1) << "written late, lost: the default";
  EXPECT_FALSE(loaded.Bounds.has_value());
  // Loading records exactly one damage report for the cut file.
  ASSERT_EQ(file.TakeDamageReports().size(), 1u);

  // Closing the window does not overwrite the damaged file; a change of option does.
  WriteSettings(Data(), loaded, false);
  // The partial write left the cut file byte for byte as it was.
  EXPECT_EQ(ReadBytes(FilePath()), half);
  loaded.NumCols = 2;
  WriteSettings(Data(), loaded, true);
  const TWindowSettings repaired = Load();
  EXPECT_EQ(repaired.English, TWordUsage::EngAU);
  EXPECT_EQ(repaired.NumCols, 2);
  TSettingFile check = Data().GetSettingFile();
  check.OpenKeyReadOnly(kRegKey);
  // The full write replaced the whole file, so reopening it reports no damage.
  EXPECT_TRUE(check.TakeDamageReports().empty());
}

TEST_P(WindowSettingsTest, ProgramsAreDetectedAgainOnAnotherMachine) {
  TSettingFile file = Data().GetSettingFile();
  ASSERT_TRUE(file.OpenKey(kRegKey, true));
  TWindowSettings s;
  s.ProdID = u"machine-a";
  EXPECT_TRUE(s.NeedsProgramDetection(file, u"machine-a")) << "no Dicts key yet";
  // Creates "Dicts" below kRegKey. kRegKey is then reopened so that NeedsProgramDetection checks
  // the window's key.
  ASSERT_TRUE(file.OpenKey(u"Dicts", true));
  ASSERT_TRUE(file.OpenKey(kRegKey, false));
  EXPECT_FALSE(s.NeedsProgramDetection(file, u"machine-a"));
  // A different machine id triggers detection only in INI mode, the only mode in which ProdID is
  // read.
  EXPECT_EQ(s.NeedsProgramDetection(file, u"machine-b"), Ini());
}

TEST(InstallationTest, MachineWideEntries) {
  TempDir dir;
  WriteBytes(dir.File("machine/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nVer=8\nDatabase File=/usr/share/lexivo/Lexivo.LX3\n"
             "Sound files=/usr/share/sounds\nBasic English=Globish\nEnglish=3\n");
  TSettingFile machine = TSettingFile::Create({dir.File("machine"), true});
  ASSERT_TRUE(IsMachineWideInstallation(machine));
  const TInstallation installation = ReadInstallationEntries(machine);
  // ".LX3" in capitals still becomes ".lx6", so the extension is matched without regard to letter
  // case.
  EXPECT_EQ(installation.DatabaseFile, u"/usr/share/lexivo/Lexivo.lx6");
  EXPECT_EQ(installation.SoundFolder, u"/usr/share/sounds");
  EXPECT_EQ(installation.BasicEnglish, u"Globish");
  // "English=3" reads as EngCA.
  EXPECT_EQ(installation.DefEnglish, TWordUsage::EngCA);

  WriteBytes(dir.File("other/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nVer=7\nEnglish=10\n");
  TSettingFile other = TSettingFile::Create({dir.File("other"), true});
  EXPECT_FALSE(IsMachineWideInstallation(other));
  // "English=10" is out of range, so the installation gives no variety at all instead of a
  // default.
  EXPECT_FALSE(ReadInstallationEntries(other).DefEnglish.has_value());
  TSettingFile none = TSettingFile::Create({dir.File("none"), true});
  // A store with no files has no key, so it marks no machine-wide installation.
  EXPECT_FALSE(IsMachineWideInstallation(none));
}

TEST(ResidentSettingsTest, UserValuesOverrideTheMachineDefaults) {
  TempDir dir;
  WriteBytes(dir.File("machine/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nHotKey=16449\nMHotKey=300\nDisable OCR=1\n");
  WriteBytes(dir.File("user/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nHotKey=0\nDisable COM=1\nDisable OCR=0\n");
  TSettingFile machine = TSettingFile::Create({dir.File("machine"), true});
  TSettingFile user = TSettingFile::Create({dir.File("user"), false});
  ASSERT_TRUE(machine.OpenKeyReadOnly(kRegKey));
  ASSERT_TRUE(user.OpenKey(kRegKey, false));
  TResidentSettings r;
  // The user's HotKey 0 is unusable, so the machine's 16449 (0x4041: Ctrl with key 0x41) applies.
  // MHotKey keeps its low 8 bits, so 300 becomes 44. The user's "Disable OCR=0" overrides the
  // machine's 1.
  r.Load(user, &machine.Store());
  EXPECT_EQ(r.HotKey, 0x4041) << "an unusable user hot key falls back to the machine's";
  EXPECT_EQ(r.MHotKey, 300 & 0xFF);
  EXPECT_TRUE(r.DisableCOM);
  EXPECT_FALSE(r.DisableOCR);
  EXPECT_FALSE(r.NativeAcrobat);

  TResidentSettings defaults;
  TSettingFile empty = TSettingFile::Create({dir.File("empty"), false});
  ASSERT_TRUE(empty.OpenKey(kRegKey, true));
  defaults.Load(empty, nullptr);
  EXPECT_EQ(defaults, TResidentSettings{});
  defaults.Store(empty);
  // Value names come back in the order Store wrote them.
  EXPECT_EQ(empty.GetValueNames(),
            (std::vector<std::u16string>{u"HotKey", u"MHotKey", u"Disable COM", u"Disable OCR",
                                         u"Native Acrobat"}));
}

TEST(StoredDateTest, DaysSince1899) {
  const auto epoch = std::chrono::system_clock::time_point{};
  // The clock's epoch is 25569 stored days, and the fraction .5 adds twelve hours.
  EXPECT_EQ(ToStoredDate(epoch), 25569);
  EXPECT_EQ(FromStoredDate(25569.5), epoch + std::chrono::hours(12));
  EXPECT_DOUBLE_EQ(ToStoredDate(FromStoredDate(45123.25)), 45123.25);
  // Values from a damaged file stay within the clock's reach.
  for (const double days : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isfinite(ToStoredDate(FromStoredDate(days))));
  }
}

}  // namespace
}  // namespace lexivo
