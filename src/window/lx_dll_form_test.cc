#include "window/lx_dll_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "platform/testing/fake_window_controls.h"
#include "platform/testing/fake_window_shell.h"
#include "platform/testing/fixed_font_metrics.h"
#include "tests/synthetic_db.h"
#include "util/text.h"
#include "window/messages.h"

namespace lexivo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TFakeWindowControls;
using testing::TFakeWindowShell;

const testing::TFixedFontMetrics kMetrics;

using testing::ReadBytes;
using testing::WriteBytes;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One user's desktop: a window at a time over a key store (or a portable folder) in a
// temporary folder; the command line's database search finds `found`.
class LxDllFormTest : public ::testing::Test {
 protected:
  void TearDown() override { window_.reset(); }

  // Opens a new window as the exports do: fresh controls and frame.
  TTheDi& Open(bool in_resident = false) {
    window_.reset();
    ui_ = std::make_unique<TFakeWindowControls>();
    shell_ = std::make_unique<TFakeWindowShell>();
    shell_->DialogAnswers = dialog_answers_;
    TWindowEnvironment env;
    env.Settings = std::make_shared<const TSettingData>(host_, TSettingRoot{dir_.File("registry"), false},
                                                        TSettingRoot{dir_.File("machine"), true});
    env.InResident = in_resident;
    env.FindDatabase = [this]() -> std::optional<std::u16string> {
      if (found_.empty()) return std::nullopt;
      return U16(found_);
    };
    window_ = std::make_unique<TTheDi>(*ui_, kMetrics, *shell_, env);
    return *window_;
  }
  // Closes the window as the user does: the close request, then its destruction.
  void Close() {
    window_->FormClose();
    window_->FormDestroy();
    window_.reset();
  }
  std::string UserFile() const { return dir_.File("registry/Software/Lexivo/3.conf"); }

  TempDir dir_;
  std::string host_ = dir_.File("bin");
  std::string found_ = testing::SharedSyntheticDbPath();
  std::vector<std::optional<std::u16string>> dialog_answers_;
  std::unique_ptr<TFakeWindowControls> ui_;
  std::unique_ptr<TFakeWindowShell> shell_;
  std::unique_ptr<TTheDi> window_;
};

TEST_F(LxDllFormTest, AFirstRunFindsTheDatabaseAndCreatesTheUsersKey) {
  TTheDi& w = Open();
  EXPECT_TRUE(shell_->Messages.empty());
  EXPECT_EQ(w.DatabaseFile(), U16(found_));
  EXPECT_FALSE(w.UseIniFile());
  EXPECT_TRUE(Contains(ReadBytes(UserFile()), "Database File=" + found_));
  // The window works: a lookup straight away.
  EXPECT_TRUE(w.SetLookupWord(u"dog"));
  EXPECT_EQ(w.LookupText(), u"dog");
}

TEST_F(LxDllFormTest, AMissingOrDamagedDatabaseIsReportedAndChosenOrTheWindowIsNotCreated) {
  const std::string junk = dir_.File("junk.lx6");
  WriteBytes(junk, std::string(4096, 'x'));
  struct Case {
    const char* name;
    std::string stored;  // "Database File" in the user's key; "" for none
    std::string found;   // what the search finds
    std::vector<std::optional<std::u16string>> answers;
    bool created;
    const char* message;  // part of the first message shown; "" for none
  } cases[] = {
      {"nothing anywhere, cancelled", "", "", {std::nullopt}, false, "build it with \"lexivo build-db\""},
      {"nothing anywhere, chosen", "", "", {U16(found_)}, true, "couldn't find its database file"},
      {"stored file gone, found", dir_.File("gone.lx6"), found_, {}, true, ""},
      {"stored file damaged", junk, found_, {std::nullopt}, false, "couldn't open its database file"},
      {"damaged file chosen, then a good one", "", "", {U16(junk), U16(found_)}, true, "couldn't find"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_.File("registry"));
    if (!c.stored.empty()) WriteBytes(UserFile(), "[\\Software\\Lexivo\\3]\nDatabase File=" + c.stored + "\n");
    const std::string before = ReadBytes(UserFile());
    found_ = c.found;
    dialog_answers_ = c.answers;
    if (c.created) {
      TTheDi& w = Open();
      EXPECT_TRUE(fs::equivalent(Utf16ToUtf8(w.DatabaseFile()), testing::SharedSyntheticDbPath()));
      EXPECT_TRUE(Contains(ReadBytes(UserFile()), "Database File=" + Utf16ToUtf8(w.DatabaseFile())));
    } else {
      EXPECT_THROW(Open(), ELxAbort);
      EXPECT_EQ(ReadBytes(UserFile()), before) << "nothing is written for a window never made";
    }
    if (*c.message) {
      ASSERT_FALSE(shell_->Messages.empty());
      EXPECT_TRUE(Contains(Utf16ToUtf8(shell_->Messages[0].Text), c.message)) << Utf16ToUtf8(shell_->Messages[0].Text);
      EXPECT_EQ(shell_->Messages[0].Icon, TMessageIcon::Error);
    } else {
      EXPECT_TRUE(shell_->Messages.empty());
    }
    window_.reset();
  }
  found_ = testing::SharedSyntheticDbPath();
}

TEST_F(LxDllFormTest, AMachineWideInstallationWithoutItsDatabaseTellsTheUserToAskTheAdministrator) {
  WriteBytes(dir_.File("machine/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nVer=8\nDatabase File=" + dir_.File("nowhere.lx6") + "\n");
  found_.clear();
  EXPECT_THROW(Open(), ELxAbort);
  ASSERT_EQ(shell_->Messages.size(), 1u);
  EXPECT_EQ(shell_->Messages[0].Text, kMultiUserDatabaseNotFound);
  EXPECT_EQ(shell_->DialogCalls, 0);

  WriteBytes(dir_.File("machine/Software/Lexivo/3.conf"),
             "[\\Software\\Lexivo\\3]\nVer=8\nEnglish=2\nDatabase File=" + testing::SharedSyntheticDbPath() + "\n");
  TTheDi& w = Open();
  EXPECT_TRUE(w.IsMultiUser());
  EXPECT_EQ(w.UsageFilter().EnglishLanguage(), static_cast<TWordUsage>(2)) << "the installation's variety";
}

TEST_F(LxDllFormTest, TheFirstShowSizesTheWindowForTheScreen) {
  TTheDi& w = Open();
  shell_->Bounds = {100, 100, 500, 400};
  w.FormShow();
  EXPECT_TRUE(w.HasShown());
  EXPECT_EQ(shell_->Bounds, (TBounds{100, 100, 640, 540}));
  EXPECT_EQ(shell_->DefHeight, 300 * 3 / 5);
  EXPECT_EQ(shell_->MinimumSize, (TBounds{0, 0, 5 * 75, 13 * 25}));
  EXPECT_EQ(shell_->DefMinimumHeight, 3 * 25);
  // A window already large enough keeps its size; the next show changes nothing.
  shell_->Bounds = {100, 100, 700, 600};
  w.FormShow();
  EXPECT_EQ(shell_->Bounds, (TBounds{100, 100, 700, 600}));
  // The first paint after each show asks for the after-show work once.
  w.FormPaint();
  w.FormPaint();
  EXPECT_EQ(shell_->PostedLater, std::vector<uint32_t>{kAfterShow});
  EXPECT_TRUE(w.HandleMessage(kAfterShow));
}

TEST_F(LxDllFormTest, OptionsAndGeometryRoundTripInBothStores) {
  for (bool ini : {false, true}) {
    SCOPED_TRACE(ini ? "portable settings.ini" : "key store");
    fs::create_directories(host_);
    if (ini) {
      fs::copy_file(testing::SharedSyntheticDbPath(), host_ + "/lexivo.lx6");
      WriteBytes(host_ + "/settings.ini", "");
    }
    TTheDi& w = Open();
    EXPECT_EQ(w.UseIniFile(), ini);
    w.FormShow();
    TWindowSettings changed = w.Settings();
    changed.English = TWordUsage::EngUK;
    changed.ShowUsage = false;
    changed.NoSuggest = true;
    changed.OnTop = true;
    w.ChangeSettings(changed);
    EXPECT_EQ(w.UsageFilter().EnglishLanguage(), TWordUsage::EngUK);
    EXPECT_FALSE(w.ShowExamples());
    EXPECT_FALSE(w.KeyWordCombo().WantShowSuggestions);
    EXPECT_TRUE(shell_->OnTop);
    // The user moves the window to the left edge of the screen and enlarges the panel.
    shell_->Bounds = {0, 30, 800, 700};
    shell_->DefHeight = 333;
    Close();

    TTheDi& again = Open();
    EXPECT_EQ(again.UsageFilter().EnglishLanguage(), TWordUsage::EngUK);
    EXPECT_FALSE(again.ShowExamples());
    EXPECT_TRUE(shell_->OnTop);
    again.FormShow();
    EXPECT_EQ(shell_->Bounds, (TBounds{0, 30, 800, 700})) << "a window at x = 0 keeps its place";
    EXPECT_EQ(shell_->DefHeight, 333);
    EXPECT_FALSE(shell_->IsMaximized);
    shell_->IsMaximized = true;
    Close();
    Open().FormShow();
    EXPECT_TRUE(shell_->IsMaximized);
    if (ini) {
      EXPECT_TRUE(Contains(ReadBytes(host_ + "/settings.ini"), "Left=0"));
      EXPECT_FALSE(Contains(ReadBytes(host_ + "/settings.ini"), "Database File"));
    }
    window_.reset();
    fs::remove_all(host_);
    fs::remove_all(dir_.File("registry"));
  }
}

TEST_F(LxDllFormTest, ASettingsFileCutInHalfIsReportedOnceAndKeptUntilAnOptionChanges) {
  Open().FormShow();
  Close();
  const std::string whole = ReadBytes(UserFile());
  const std::string half = whole.substr(0, whole.size() / 2);
  WriteBytes(UserFile(), half);

  TTheDi& w = Open();
  ASSERT_EQ(shell_->Messages.size(), 1u);
  EXPECT_TRUE(Contains(Utf16ToUtf8(shell_->Messages[0].Text), "damaged"));
  w.FormShow();
  Close();
  EXPECT_EQ(ReadBytes(UserFile()), half) << "closing the window does not overwrite it";

  TTheDi& again = Open();
  EXPECT_TRUE(shell_->Messages.empty()) << "reported once";
  TWindowSettings changed = again.Settings();
  changed.HideVulgar = false;
  again.ChangeSettings(changed);
  EXPECT_TRUE(Contains(ReadBytes(UserFile()), "Hide vulgar=0"));
  EXPECT_TRUE(shell_->Messages.empty());
}

TEST_F(LxDllFormTest, TheClipboardIsLookedUpWhenTheWindowOpensEmpty) {
  struct Case {
    std::u16string clipboard;
    bool option;
    std::u16string looked_up;  // "" for none
  } cases[] = {
      {u"  dog,  ", true, u"dog"},
      {u"(dog)", true, u"dog"},
      {u"dog", false, u""},
      {u"dog\r\ncat", true, u""},
      {u"dog\ncat", true, u""},
      {std::u16string(50, u'a'), true, u""},
      {u"d", true, u""},
      {u"dog2", true, u""},
      {u"perro ñ", true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.clipboard));
    TTheDi& w = Open();
    TWindowSettings s = w.Settings();
    s.LookupClipboard = c.option;
    w.ChangeSettings(s);
    shell_->Clipboard = c.clipboard;
    w.FormShow();
    EXPECT_EQ(w.LookupText(), c.looked_up);
  }
  // A word already in the box wins; in the resident the capture does it instead.
  TTheDi& w = Open();
  shell_->Clipboard = u"dog";
  ui_->Text = u"cat";
  w.FormShow();
  EXPECT_EQ(w.LookupText(), u"");
  TTheDi& resident = Open(/*in_resident=*/true);
  shell_->Clipboard = u"dog";
  resident.FormShow();
  EXPECT_EQ(resident.LookupText(), u"");
}

TEST_F(LxDllFormTest, TheWindowIsKeptInsideItsWorkArea) {
  TTheDi& w = Open();
  w.FormShow();
  struct Case {
    TBounds before, after;
  } cases[] = {
      {{1500, 900, 640, 540}, {1280, 500, 640, 540}},  // off the right and bottom
      {{-200, -50, 640, 540}, {0, 0, 640, 540}},       // off the left and top
      {{100, 0, 2500, 1200}, {0, 0, 2500, 1200}},      // larger than the area: top left stays
      {{300, 200, 640, 540}, {300, 200, 640, 540}},
  };
  for (const Case& c : cases) {
    shell_->Bounds = c.before;
    w.CheckShowing();
    EXPECT_EQ(shell_->Bounds, c.after);
  }
  shell_->IsMaximized = true;
  shell_->Bounds = {1500, 900, 640, 540};
  w.CheckShowing();
  EXPECT_EQ(shell_->Bounds, (TBounds{1500, 900, 640, 540})) << "a maximized window is left alone";
}

TEST_F(LxDllFormTest, WindowKeysBrowseTheHistoryAndEscClosesTheListThenTheWindow) {
  TTheDi& w = Open();
  w.FormShow();
  for (const char16_t* word : {u"dog", u"house", u"set"}) ASSERT_TRUE(w.SetLookupWord(word));
  EXPECT_FALSE(ui_->Enabled(TControl::ForwardBut));
  EXPECT_TRUE(w.FormKeyDown(TWindowKey::Left, /*alt=*/true));
  EXPECT_EQ(w.LookupText(), u"house");
  EXPECT_TRUE(ui_->Enabled(TControl::ForwardBut)) << "Next is offered after Previous";
  EXPECT_TRUE(w.FormMouseButton(TMouseButton::Back));
  EXPECT_EQ(w.LookupText(), u"dog");
  EXPECT_FALSE(w.FormKeyDown(TWindowKey::Left, /*alt=*/false)) << "a plain arrow is the edit box's";
  EXPECT_TRUE(w.FormKeyDown(TWindowKey::Right, /*alt=*/true));
  EXPECT_EQ(w.LookupText(), u"house");
  EXPECT_TRUE(w.FormKeyDown(TWindowKey::BrowserForward, false));
  EXPECT_EQ(w.LookupText(), u"set");
  EXPECT_FALSE(ui_->Enabled(TControl::ForwardBut)) << "the end of the history";
  EXPECT_FALSE(w.FormKeyDown(TWindowKey::BrowserForward, false)) << "a disabled button does nothing";

  // The user types: the type-ahead list opens; Esc closes it, a second Esc the window.
  ui_->SetKeyWordText(u"ho");
  w.KeyWordChange();
  w.KeyWordKeyPress(u'o');
  w.KeyWordCombo().TimerFired();
  ASSERT_TRUE(ui_->SuggestShowing);
  EXPECT_TRUE(w.FormKeyDown(TWindowKey::Escape, false));
  EXPECT_FALSE(ui_->SuggestShowing);
  EXPECT_FALSE(ui_->ClosedWith.has_value());
  EXPECT_TRUE(w.FormKeyDown(TWindowKey::Escape, false));
  EXPECT_EQ(ui_->ClosedWith, TModalResult::Cancel);
}

TEST_F(LxDllFormTest, AHistoryHandedOverFromAnEarlierWindowIsBrowsable) {
  TTheDi& w = Open();
  EXPECT_FALSE(ui_->Enabled(TControl::PreviousBut));
  w.SetKeyWordHist(u"  dog\r\n\r\nhouse \n");
  EXPECT_EQ(ui_->History, (std::vector<std::u16string>{u"dog", u"house"}));
  EXPECT_TRUE(ui_->Enabled(TControl::PreviousBut));
  w.PreviousButClick();
  EXPECT_EQ(w.LookupText(), u"house");
  w.PreviousButClick();
  EXPECT_EQ(w.LookupText(), u"dog");
  EXPECT_EQ(w.KeyWordHist(), u"dog\nhouse");
  // An entry longer than the edit box holds is cut before a character outside the BMP.
  const std::u16string long_word(TLxForm::kMaxKeyWordLength - 1, u'x');
  w.SetKeyWordHist(long_word + u"\U0001F600");
  EXPECT_EQ(ui_->History, std::vector<std::u16string>{long_word});
}

TEST_F(LxDllFormTest, TheCopyButtonIsNamedByWhatItDoes) {
  TTheDi& w = Open();
  w.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCloseAndReturn);
  EXPECT_EQ(ui_->CopyCaption, u"&Replace");
  w.SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  EXPECT_EQ(ui_->CopyCaption, u"&Copy");
}

TEST_F(LxDllFormTest, ASettingsStoreThatCannotBeWrittenIsReportedAndTheOptionStaysInForce) {
  TTheDi& w = Open();
  // The key store's folder becomes a file: nothing can be written under it.
  fs::remove_all(dir_.File("registry"));
  WriteBytes(dir_.File("registry"), "not a folder");
  TWindowSettings s = w.Settings();
  s.English = TWordUsage::EngUS;
  w.ChangeSettings(s);
  EXPECT_EQ(w.UsageFilter().EnglishLanguage(), TWordUsage::EngUS);
  ASSERT_EQ(shell_->Messages.size(), 1u);
  EXPECT_TRUE(Contains(Utf16ToUtf8(shell_->Messages[0].Text), "could not be saved"));
  EXPECT_EQ(ReadBytes(dir_.File("registry")), "not a folder");
}

// The spelling panel follows the word list: shown with the nearest words, hidden with
// any relation and with blank input. Its menu needs a word of two characters or more,
// and the cursor and the database are back as they were afterwards.
TEST_F(LxDllFormTest, TheSpellingPanelShowsWithTheNearestWordsOnly) {
  TTheDi& w = Open();
  EXPECT_FALSE(ui_->Visible(TControl::SpellPanel));
  EXPECT_FALSE(w.SpellingMenu()) << "a hidden panel offers no menu";
  EXPECT_FALSE(w.SetLookupWord(u"dgo"));
  EXPECT_TRUE(ui_->Visible(TControl::SpellPanel));
  const std::optional<std::vector<std::u16string>> items = w.SpellingMenu();
  ASSERT_TRUE(items);
  EXPECT_NE(std::find(items->begin(), items->end(), u"dog"), items->end());
  EXPECT_EQ(std::find(items->begin(), items->end(), u"dgo"), items->end()) << "not the word itself";
  EXPECT_EQ(ui_->BusyDepth, 0);
  EXPECT_EQ(w.LxDatabase().DataOpenCount(), 0);
  ui_->KeyWordFocusCount = 0;
  w.SpellingItemClick(u"dog");
  EXPECT_EQ(w.LookupText(), u"dog");
  EXPECT_EQ(ui_->KeyWordFocusCount, 1);
  EXPECT_FALSE(ui_->Visible(TControl::SpellPanel)) << "the synonyms show";
  // A one-character word: the nearest words, but nothing to correct.
  w.SetLookupWord(u"q");
  ui_->SelectedTabIndex = ui_->FindTab(u"Nearest");
  w.ViewTabsChange();
  ASSERT_TRUE(ui_->Visible(TControl::SpellPanel));
  EXPECT_EQ(w.SpellingMenu(), std::vector<std::u16string>());
  w.SetLookupWord(u"dgo");
  w.SetLookupWord(u"  ");
  EXPECT_FALSE(ui_->Visible(TControl::SpellPanel));
}

// Paste takes the first 50 characters of the clipboard, trims them and looks them up;
// blank text is put in the box and nothing is looked up.
TEST_F(LxDllFormTest, PasteTakesTheFirstFiftyCharactersTrimmed) {
  TTheDi& w = Open();
  shell_->Clipboard = std::u16string(47, u' ') + u"dog" + std::u16string(30, u'x');
  ASSERT_EQ(shell_->Clipboard.size(), 80u);
  w.PasteKeyWord();
  EXPECT_EQ(ui_->Text, u"dog");
  EXPECT_EQ(w.LookupText(), u"dog");
  shell_->Clipboard = std::u16string(50, u' ') + u"cat";
  w.PasteKeyWord();
  EXPECT_EQ(ui_->Text, u"");
  EXPECT_EQ(w.LookupText(), u"dog");
  ui_->SetKeyWordText(u"set");
  w.CopyKeyWord();
  EXPECT_EQ(ui_->Clipboard, u"set");
}

// Random word looks up a word that the usage filter shows: the seed decides which, and
// words of another locale that the filter hides never come up.
TEST_F(LxDllFormTest, RandomWordIsAVisibleWordChosenByTheSeed) {
  TTheDi& w = Open();
  w.UsageFilter().SetEnglishLanguage(TWordUsage::EngUS);
  w.UsageFilter().SetShowOpt(TLocaleShowOpt::HideOtherLocales);
  std::set<std::u16string> words;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    const std::u16string word = w.RandomWord(seed);
    ASSERT_FALSE(word.empty()) << seed;
    EXPECT_EQ(w.LookupText(), word);
    EXPECT_GT(w.LxDatabase().WordLookup().Count(), 0) << U8(word);
    EXPECT_TRUE(word != u"colour" && word != u"hullo" && word != u"colouring") << U8(word);
    words.insert(word);
  }
  EXPECT_EQ(w.RandomWord(7), w.RandomWord(7));
  EXPECT_GT(words.size(), 10u);
}

// A list file of the user's makes its words bold in the word list; a list that cannot
// be read is reported and leaves the dictionary's own marks. The choice is stored.
TEST_F(LxDllFormTest, ABasicWordListFileMakesItsWordsBold) {
  const std::string list = dir_.File("lists/basic.txt");
  WriteBytes(list, "\xEF\xBB\xBFzebra\r\n  domestic dog \r\n\r\nchase\r\n");
  TTheDi& w = Open();
  ASSERT_TRUE(w.SetLookupWord(u"dog"));
  const auto bold = [&] {
    std::vector<std::u16string> out;
    for (const TWordListItem& i : ui_->WordList)
      if (i.Bold) out.push_back(i.Text);
    return out;
  };
  EXPECT_EQ(w.BasicList(), TBasicList::Lexivo);
  EXPECT_FALSE(w.BasicEditEnabled());
  w.SetBasicWordsFile(U16(list));
  EXPECT_TRUE(shell_->Messages.empty());
  ASSERT_NE(w.BasicWords(), nullptr);
  EXPECT_EQ(*w.BasicWords(), (std::vector<std::u16string>{u"chase", u"domestic dog", u"zebra"}));
  EXPECT_EQ(w.LookupText(), u"dog") << "looked up again";
  EXPECT_EQ(bold(), (std::vector<std::u16string>{u"chase", u"domestic dog"}));
  EXPECT_TRUE(w.BasicEditEnabled());
  EXPECT_EQ(w.BasicWordsPath(), fs::path(list));
  // Bold off: no list, no bold.
  w.SetBoldBasicWords(false);
  EXPECT_EQ(w.BasicWords(), nullptr);
  EXPECT_TRUE(bold().empty());
  w.SetBoldBasicWords(true);
  Close();
  // The next window loads the stored list.
  TTheDi& again = Open();
  EXPECT_EQ(again.Settings().BasicEnglish, U16(list));
  ASSERT_NE(again.BasicWords(), nullptr);
  // Globish with no Globish.txt beside the database: reported, no list, not editable.
  again.SetBasicWordsFile(kGlobishName);
  EXPECT_EQ(again.BasicList(), TBasicList::Globish);
  EXPECT_FALSE(again.BasicEditEnabled());
  EXPECT_EQ(again.BasicWords(), nullptr);
  ASSERT_EQ(shell_->Messages.size(), 1u);
  EXPECT_TRUE(Contains(Utf16ToUtf8(shell_->Messages[0].Text), "basic word list could not be read"));
  EXPECT_EQ(again.Settings().BasicEnglish, kGlobishName);
}

TEST_F(LxDllFormTest, TheErrorReportAddressNeedsAWebAddressInTheOptions) {
  const struct {
    const char* stored;  // "Report URL"; nullptr: not set
    const char* expected;
  } cases[] = {
      {nullptr, ""},
      {"https://example.org/report?w=", "https://example.org/report?w=caf%c3%a9%20au%20lait"},
      {"file:///etc/passwd?", ""},
      {"javascript:alert(1)//", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "unset");
    WriteBytes(UserFile(), c.stored ? std::string("[\\Software\\Lexivo\\3]\nReport URL=") + c.stored + "\n" : "");
    TTheDi& w = Open();
    ui_->SetKeyWordText(u" café au lait ");
    EXPECT_EQ(w.ReportErrorAddress().value_or(u""), U16(c.expected));
    Close();
  }
}

// Over the dictionary named by LEXIVO_REAL_DB: a first run finds it, the user switches
// to British English and the open entry follows at once; the next window keeps it.
TEST_F(LxDllFormTest, RealDictionaryVarietyChangeShowsTheEntryAgain) {
  const char* path = std::getenv("LEXIVO_REAL_DB");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  found_ = path;
  TTheDi& w = Open();
  TWindowSettings s = w.Settings();
  s.English = TWordUsage::EngUS;
  w.ChangeSettings(s);
  w.FormShow();
  ASSERT_TRUE(w.SetLookupWord(u"colour"));
  const auto variants = [&] {
    std::vector<std::u16string> out;
    for (const TDefItem& i : w.Definitions().Items)
      if (i.Kind == TDefItemKind::VariantLabel) out.push_back(i.Text);
    return out;
  };
  EXPECT_FALSE(variants().empty()) << "US readers are told of the US spelling";
  s.English = TWordUsage::EngUK;
  w.ChangeSettings(s);
  EXPECT_EQ(w.LookupText(), u"colour");
  EXPECT_TRUE(variants().empty()) << "British readers are not";
  Close();
  EXPECT_EQ(Open().UsageFilter().EnglishLanguage(), TWordUsage::EngUK);
}

// Over the real dictionary: a misspelling is corrected from the spelling menu.
TEST_F(LxDllFormTest, RealDictionarySpellingMenuCorrectsAMisspelling) {
  const char* path = std::getenv("LEXIVO_REAL_DB");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  found_ = path;
  TTheDi& w = Open();
  EXPECT_FALSE(w.SetLookupWord(u"recieve"));
  const std::optional<std::vector<std::u16string>> items = w.SpellingMenu();
  ASSERT_TRUE(items);
  EXPECT_LE(items->size(), 21u);
  EXPECT_NE(std::find(items->begin(), items->end(), u"receive"), items->end());
  w.SpellingItemClick(u"receive");
  EXPECT_EQ(w.LookupText(), u"receive");
  EXPECT_FALSE(w.Definitions().Items.empty());
}

}  // namespace
}  // namespace lexivo
