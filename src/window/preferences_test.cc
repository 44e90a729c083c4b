/*
 * Tests the preference mapping and the autostart entry. The first group runs pure functions only:
 * it checks the variety list order, an unchanged round trip, the effect of each control alone,
 * clamping of out-of-range values, and the startup box and one-click page in each context.
 * AutostartTest builds an entry over a temporary folder with one user and two system autostart
 * folders. It writes raw .desktop text into them and then checks Enabled() and the files left by
 * SetEnabled().
 */
#include "window/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>

#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

namespace fs = std::filesystem;

TEST(PreferencesTest, VarietyListOrderDiffersFromTheEnumeration) {
  const TWordUsage expected[] = {TWordUsage::EngInt, TWordUsage::EngUS, TWordUsage::EngAU,
                                 TWordUsage::EngUK,  TWordUsage::EngCA, TWordUsage::EngIE,
                                 TWordUsage::EngNZ,  TWordUsage::EngZA, TWordUsage::EngAsia};
  // Checks both directions for all nine items, so a change to the table order fails here by item
  // number.
  for (int item = 0; item < 9; ++item) {
    EXPECT_EQ(EnglishTypeFromItem(item), expected[item]) << item;
    EXPECT_EQ(EnglishTypeItem(expected[item]), item) << item;
  }
  // EngEng has no item, and Vulgar is a TWordUsage value that is not an English variety; both must
  // map to -1.
  EXPECT_EQ(EnglishTypeItem(TWordUsage::EngEng), -1);
  EXPECT_EQ(EnglishTypeItem(TWordUsage::Vulgar), -1);
  EXPECT_EQ(EnglishTypeFromItem(-1), std::nullopt);
  EXPECT_EQ(EnglishTypeFromItem(9), std::nullopt);
}

TEST(PreferencesTest, UnchangedControlsGiveBackTheSameOptions) {
  // Every edited value away from its default, including England's English, which has no
  // item in the list and must survive a confirmation untouched.
  TPreferences prefs;
  TWindowSettings& s = prefs.Window;
  s.LookupClipboard = true;
  s.HideVulgar = false;
  s.WebMessages = true;
  s.OnTop = true;
  s.GetSelText = false;
  s.NoSuggest = true;
  s.ShowOpt = TLocaleShowOpt::ShowOtherLocales;
  s.English = TWordUsage::EngEng;
  s.ShowUsage = false;
  s.ShowPron = false;
  s.MatchSpeechPart = false;
  s.ShowDerived = false;
  s.NumCols = 4;
  prefs.Resident.DisableCOM = true;
  prefs.Resident.DisableOCR = true;
  prefs.Resident.NativeAcrobat = true;
  // Passing `true` for startup enables the box, and InResident shows the one-click page. EngEng
  // gives item -1, and 4 columns give item 3.
  TPrefControls c = ControlsFromPreferences(prefs, {.InResident = true}, true);
  EXPECT_EQ(c.EngType, -1);
  EXPECT_EQ(c.NumCols, 3);
  // Relies on the defaulted operator== comparing every field of both settings structs.
  EXPECT_EQ(PreferencesFromControls(c, prefs), prefs);
}

// Each control flipped alone changes exactly its own option, the right way round.
TEST(PreferencesTest, EachControlSetsItsOption) {
  // `edit` changes one control, and `expect` writes onto the defaults the only option that should
  // then differ.
  struct Case {
    const char* name;
    std::function<void(TPrefControls&)> edit;
    std::function<void(TPreferences&)> expect;
  };
  const Case cases[] = {
      {"LookupClip", [](auto& c) { c.LookupClip = !c.LookupClip; }, [](auto& p) { p.Window.LookupClipboard = true; }},
      {"ShowVulgar", [](auto& c) { c.ShowVulgar = !c.ShowVulgar; }, [](auto& p) { p.Window.HideVulgar = false; }},
      {"WebErrors", [](auto& c) { c.WebErrors = !c.WebErrors; }, [](auto& p) { p.Window.WebMessages = true; }},
      {"StayOnTop", [](auto& c) { c.StayOnTop = !c.StayOnTop; }, [](auto& p) { p.Window.OnTop = true; }},
      {"SelTextLookup", [](auto& c) { c.SelTextLookup = !c.SelTextLookup; },
       [](auto& p) { p.Window.GetSelText = false; }},
      {"ShowDropDown", [](auto& c) { c.ShowDropDown = !c.ShowDropDown; }, [](auto& p) { p.Window.NoSuggest = true; }},
      {"ShowOpts", [](auto& c) { c.ShowOpts = 0; },
       [](auto& p) { p.Window.ShowOpt = TLocaleShowOpt::HideOtherLocales; }},
      {"EngType", [](auto& c) { c.EngType = 3; }, [](auto& p) { p.Window.English = TWordUsage::EngUK; }},
      {"ShowExamples", [](auto& c) { c.ShowExamples = !c.ShowExamples; }, [](auto& p) { p.Window.ShowUsage = false; }},
      {"ShowPronunciations", [](auto& c) { c.ShowPronunciations = !c.ShowPronunciations; },
       [](auto& p) { p.Window.ShowPron = false; }},
      {"ShowRoots", [](auto& c) { c.ShowRoots = !c.ShowRoots; }, [](auto& p) { p.Window.MatchSpeechPart = false; }},
      {"ShowDerivedForms", [](auto& c) { c.ShowDerivedForms = !c.ShowDerivedForms; },
       [](auto& p) { p.Window.ShowDerived = false; }},
      {"NumCols", [](auto& c) { c.NumCols = 4; }, [](auto& p) { p.Window.NumCols = 5; }},
      {"EnableDirect", [](auto& c) { c.EnableDirect = !c.EnableDirect; },
       [](auto& p) { p.Resident.DisableCOM = true; }},
      {"EnableOCR", [](auto& c) { c.EnableOCR = !c.EnableOCR; }, [](auto& p) { p.Resident.DisableOCR = true; }},
      {"EnableAcrobat", [](auto& c) { c.EnableAcrobat = !c.EnableAcrobat; },
       [](auto& p) { p.Resident.NativeAcrobat = true; }},
      {"StartupRun (not an option)", [](auto& c) { c.StartupRun = !c.StartupRun; }, [](auto&) {}},
  };
  const TPreferences defaults;
  for (const Case& test : cases) {
    // Fresh controls for each case, so edits from earlier cases do not accumulate.
    TPrefControls c = ControlsFromPreferences(defaults, {.InResident = true}, false);
    test.edit(c);
    TPreferences expected = defaults;
    test.expect(expected);
    EXPECT_EQ(PreferencesFromControls(c, defaults), expected) << test.name;
  }
}

TEST(PreferencesTest, OutOfRangeValuesStayWithinTheLists) {
  TPreferences prefs;
  prefs.Window.NumCols = 0;
  // Stored 0 clamps to 1 column, which is item 0; stored 9 clamps to 5, which is item 4.
  EXPECT_EQ(ControlsFromPreferences(prefs, {}, false).NumCols, 0);
  prefs.Window.NumCols = 9;
  EXPECT_EQ(ControlsFromPreferences(prefs, {}, false).NumCols, 4);

  TPrefControls c = ControlsFromPreferences(TPreferences{}, {}, false);
  c.NumCols = -1;  // no item selected
  c.ShowOpts = -1;
  c.EngType = 42;
  // NumCols -1 becomes 0 and then clamps to 1; ShowOpts -1 and EngType 42 fall outside their
  // lists, so the defaults FlagOtherLocales and EngInt are kept.
  TPreferences back = PreferencesFromControls(c, TPreferences{});
  EXPECT_EQ(back.Window.NumCols, 1);
  EXPECT_EQ(back.Window.ShowOpt, TLocaleShowOpt::FlagOtherLocales);
  EXPECT_EQ(back.Window.English, TWordUsage::EngInt);
}

TEST(PreferencesTest, StartupBoxAndOneClickPageFollowTheContext) {
  const TPreferences prefs;
  TPrefControls normal = ControlsFromPreferences(prefs, {}, true);
  EXPECT_TRUE(normal.StartupEnabled);
  EXPECT_TRUE(normal.StartupRun);
  EXPECT_EQ(normal.StartupLabel, u"");
  EXPECT_FALSE(normal.OneClickVisible);

  // Portable mode disables the box even though `startup` is true; InResident is set here only to
  // show the page follows that flag independently.
  TPrefControls portable = ControlsFromPreferences(prefs, {.InResident = true, .UseIniFile = true}, true);
  EXPECT_FALSE(portable.StartupEnabled);
  EXPECT_FALSE(portable.StartupRun);
  EXPECT_EQ(portable.StartupLabel, u"(not available in portable mode)");
  EXPECT_TRUE(portable.OneClickVisible);

  // With no start-up state known, the box is disabled and unchecked without the portable caption.
  TPrefControls unknown = ControlsFromPreferences(prefs, {}, std::nullopt);
  EXPECT_FALSE(unknown.StartupEnabled);
  EXPECT_FALSE(unknown.StartupRun);
}

TEST(PreferencesTest, DesktopEntryHiddenReadsOnlyTheMainGroup) {
  EXPECT_TRUE(DesktopEntryHidden("[Desktop Entry]\nName=x\nHidden=true\n"));
  // A comment line before the group, CRLF line ends, and spaces around '=' must all still be read
  // as hidden.
  EXPECT_TRUE(DesktopEntryHidden("# c\n[Desktop Entry]\r\nHidden = true\r\n"));
  EXPECT_FALSE(DesktopEntryHidden("[Desktop Entry]\nHidden=false\n"));
  // Hidden=true under another group must not hide the entry.
  EXPECT_FALSE(DesktopEntryHidden("[Desktop Entry]\nName=x\n[Desktop Action a]\nHidden=true\n"));
  EXPECT_FALSE(DesktopEntryHidden("[Desktop Entry]\nX-Hidden=true\n"));
  EXPECT_FALSE(DesktopEntryHidden(""));
}

class AutostartTest : public ::testing::Test {
 protected:
  fs::path User() const { return fs::path(dir_.File("config")) / "autostart"; }
  fs::path System(int n) const { return fs::path(dir_.File("xdg" + std::to_string(n))) / "autostart"; }
  // A new entry for each call; the object holds only paths, so every check reads the files afresh.
  // System(1) comes before System(2) in preference order.
  TAutostartEntry Entry() const { return TAutostartEntry(User(), {System(1), System(2)}); }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // Binary mode writes the text byte for byte, so the LF-only constants reach the file
    // unchanged.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  fs::path UserFile() const { return User() / kAutostartFileName; }

  testing::TempDir dir_;
};

// kShown has no Hidden key, and kHidden says Hidden=true.
constexpr char kShown[] = "[Desktop Entry]\nType=Application\nExec=lexivo resident --startup\n";
constexpr char kHidden[] = "[Desktop Entry]\nType=Application\nHidden=true\n";

TEST_F(AutostartTest, TheUsersEntryOverridesTheFirstSystemEntry) {
  EXPECT_FALSE(Entry().Enabled());
  Write(System(2) / kAutostartFileName, kShown);
  EXPECT_TRUE(Entry().Enabled());
  // Now System(1) is found first, and it hides the entry even though System(2) is shown.
  Write(System(1) / kAutostartFileName, kHidden);  // earlier in the search order
  EXPECT_FALSE(Entry().Enabled());
  Write(UserFile(), kShown);
  EXPECT_TRUE(Entry().Enabled());
  Write(UserFile(), kHidden);
  fs::remove(System(1) / kAutostartFileName);
  // The hidden user entry still decides after System(1) goes, although the remaining System(2)
  // entry is shown.
  EXPECT_FALSE(Entry().Enabled());
}

TEST_F(AutostartTest, WithoutSystemEntryTheUserFileComesAndGoes) {
  // With no system entry, enabling writes a user file and creates the missing folders; disabling
  // then removes the file instead of writing a hidden one.
  Entry().SetEnabled(true);  // the folder does not exist yet
  std::string text = Read(UserFile());
  EXPECT_NE(text.find("Exec=/usr/bin/lexivo resident --startup\n"), std::string::npos) << text;
  EXPECT_FALSE(DesktopEntryHidden(text));
  EXPECT_TRUE(Entry().Enabled());
  Entry().SetEnabled(false);
  EXPECT_FALSE(fs::exists(UserFile()));
  EXPECT_FALSE(Entry().Enabled());
}

TEST_F(AutostartTest, OverASystemEntryDisablingHidesItAndEnablingDropsTheOverride) {
  Write(System(1) / kAutostartFileName, kShown);
  // The shown system entry is overridden by a Hidden=true user file, and the system file itself
  // must stay untouched.
  Entry().SetEnabled(false);
  EXPECT_TRUE(DesktopEntryHidden(Read(UserFile())));
  EXPECT_FALSE(Entry().Enabled());
  EXPECT_EQ(Read(System(1) / kAutostartFileName), kShown);
  // The system entry alone now gives the enabled state, so the override is deleted rather than
  // rewritten.
  Entry().SetEnabled(true);
  EXPECT_FALSE(fs::exists(UserFile()));
  EXPECT_TRUE(Entry().Enabled());
}

TEST_F(AutostartTest, EnablingOverAHiddenEntryWritesAShownOne) {
  Write(System(1) / kAutostartFileName, kHidden);
  Write(UserFile(), kHidden);
  // Removing the user file would leave the hidden system entry in force, so a shown user entry
  // must be written.
  Entry().SetEnabled(true);
  EXPECT_TRUE(Entry().Enabled());
  EXPECT_FALSE(DesktopEntryHidden(Read(UserFile())));
}

TEST_F(AutostartTest, AStateAlreadyInForceLeavesTheFilesAlone) {
  Write(UserFile(), std::string(kShown) + "X-Mine=kept\n");
  // Already enabled, so SetEnabled must return before touching the file; the extra X-Mine key
  // shows it was not rewritten.
  Entry().SetEnabled(true);
  EXPECT_EQ(Read(UserFile()), std::string(kShown) + "X-Mine=kept\n");
}

TEST_F(AutostartTest, AnUnwritableFolderThrowsAndLeavesNothingBehind) {
  // A regular file where the user autostart folder should be makes the write fail; the test checks
  // for the exception and that the file keeps its text.
  Write(User(), "a file where the folder should be");
  EXPECT_THROW(Entry().SetEnabled(true), std::system_error);
  EXPECT_EQ(Read(User()), "a file where the folder should be");
}

}  // namespace
}  // namespace lexivo
