/*
 * Tests the Preferences dialog in two ways: through Edit, which runs it modally while a timer
 * waits for it and then drives it, and through direct construction, which checks it without an
 * event loop. Each test points the XDG config variables at a temporary folder, so start-up entries
 * are read and written there, and TearDown puts the old values back. The tests check the options
 * given back on OK, nothing given back on Cancel or Esc, how the locale radio buttons affect each
 * other, which pages and start-up controls each context shows, and how a start-up entry that
 * cannot be written is reported.
 */
#include "qt/pref_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace lexivo {
namespace {

namespace fs = std::filesystem;

// A click on the box or radio button itself (its caption ends before the middle of a
// wide control).
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

// The user's and the system's autostart folders point into a folder of the test.
class PrefDialogTest : public ::testing::Test {
 protected:
  // Neither folder is created here; a test that needs config present creates it itself.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_home_ = qgetenv("XDG_CONFIG_HOME");
    saved_dirs_ = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", Path("xdg").toUtf8());
  }
  void TearDown() override {
    qputenv("XDG_CONFIG_HOME", saved_home_);
    qputenv("XDG_CONFIG_DIRS", saved_dirs_);
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // The place where the user's start-up entry file is expected:
  // config/autostart/kAutostartFileName under the test folder.
  fs::path UserEntry() const { return fs::path(Path("config").toStdString()) / "autostart" / kAutostartFileName; }

  // Runs Edit and lets `act` work the dialog once it is on screen.
  static std::optional<TPreferences> Edit(const TPreferences& current, const TPrefContext& context,
                                          const std::function<void(TPrefDi&)>& act) {
    // Edit blocks in the dialog's own event loop, so the timer's timeout runs inside that loop
    // every 5 ms. It finds the active modal widget, stops polling so act runs once, and then hands
    // the dialog over. If act never closes the dialog, Edit never returns.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = dynamic_cast<TPrefDi*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      act(*dialog);
    });
    poll.start();
    return TPrefDi::Edit(nullptr, current, context);
  }
  // The user turns to page `index`; its widgets are laid out before anything is clicked.
  static void ShowPage(const TPrefWidgets& w, int index) {
    // Processing events lays out the new page, so a later Click lands at a real height inside the
    // control.
    w.Pages->setCurrentIndex(index);
    QApplication::processEvents();
  }
  // Clicking the button goes through accept, as a user's click would, so the start-up entry is
  // changed as well.
  static void Ok(TPrefDi& d) { d.Widgets().Buttons->button(QDialogButtonBox::Ok)->click(); }

  QTemporaryDir dir_;
  QByteArray saved_home_, saved_dirs_;
};

// HideVulgar true must show as ShowVulgarBox unchecked, so the box is inverted. NumCols index 4
// comes back as 5 columns, and the ShowRoots click comes back as MatchSpeechPart false.
TEST_F(PrefDialogTest, OkGivesBackTheEditedOptionsAndStartsTheResidentAtLogin) {
  TPreferences current;
  current.Window.English = TWordUsage::EngUK;
  current.Window.ShowOpt = TLocaleShowOpt::HideOtherLocales;
  current.Window.HideVulgar = true;
  current.Window.NumCols = 2;
  auto result = Edit(current, {}, [](TPrefDi& d) {
    const TPrefWidgets& w = d.Widgets();
    EXPECT_EQ(d.windowTitle(), "Preferences");
    EXPECT_EQ(w.EngType->checkedButton()->text(), "&Britain");
    EXPECT_EQ(w.ShowOpts->checkedButton()->text(), "&Hide other locales");
    EXPECT_FALSE(w.ShowVulgarBox->isChecked());
    EXPECT_EQ(w.NumCols->currentText(), "2");
    // The box is enabled because the default context and a known user entry allow it; it is
    // unchecked because the empty test folder holds no entry yet.
    EXPECT_TRUE(w.StartupRun->isEnabled());
    EXPECT_FALSE(w.StartupRun->isChecked());
    // Options of features this window lacks are greyed, saying what they need.
    EXPECT_FALSE(w.SelTextLookup->isEnabled());
    EXPECT_FALSE(w.WebErrorsBox->isEnabled());
    EXPECT_TRUE(w.WebErrorsBox->toolTip().contains("not in this version"));

    Click(w.ShowVulgarBox);
    Click(w.StartupRun);
    ShowPage(w, 1);
    Click(w.EngType->button(6));  // New Zealand
    ShowPage(w, 2);
    Click(w.ShowRoots);
    w.NumCols->setCurrentIndex(4);
    Ok(d);
  });
  ASSERT_TRUE(result);
  TPreferences expected = current;
  expected.Window.HideVulgar = false;
  expected.Window.English = TWordUsage::EngNZ;
  expected.Window.MatchSpeechPart = false;
  expected.Window.NumCols = 5;
  EXPECT_EQ(*result, expected);
  // OK with the box now checked must leave the entry both reported as enabled and written as a
  // file under the test's config folder.
  EXPECT_TRUE(TAutostartEntry::ForUser().Enabled());
  EXPECT_TRUE(fs::exists(UserEntry()));
}

// The clicks on StartupRun and LookupClipBox are thrown away by Cancel, so no entry file appears.
TEST_F(PrefDialogTest, CancelGivesNothingAndLeavesTheStartUpEntry) {
  auto result = Edit({}, {}, [](TPrefDi& d) {
    d.Widgets().StartupRun->click();
    d.Widgets().LookupClipBox->click();
    d.Widgets().Buttons->button(QDialogButtonBox::Cancel)->click();
  });
  EXPECT_FALSE(result);
  EXPECT_FALSE(fs::exists(UserEntry()));
  // Esc is Cancel too.
  EXPECT_FALSE(Edit({}, {}, [](TPrefDi& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
}

// ShowOtherLocales is id 2. Choosing another national variety keeps it, while choosing
// International English (id 0) moves the locale option to "Flag other locales".
TEST_F(PrefDialogTest, InternationalEnglishFlagsTheOtherLocales) {
  TPreferences current;
  current.Window.English = TWordUsage::EngUS;
  current.Window.ShowOpt = TLocaleShowOpt::ShowOtherLocales;
  auto result = Edit(current, {}, [](TPrefDi& d) {
    const TPrefWidgets& w = d.Widgets();
    ShowPage(w, 1);
    Click(w.EngType->button(3));  // another variety: no change
    EXPECT_EQ(w.ShowOpts->checkedId(), 2);
    Click(w.EngType->button(0));
    EXPECT_EQ(w.ShowOpts->checkedButton()->text(), "Flag &other locales");
    Ok(d);
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Window.English, TWordUsage::EngInt);
  EXPECT_EQ(result->Window.ShowOpt, TLocaleShowOpt::FlagOtherLocales);
}

// EngEng has no radio item, so no button is checked. OK must keep EngEng rather than choose some
// item.
TEST_F(PrefDialogTest, AVarietyWithoutItemChecksNoneAndSurvivesOk) {
  TPreferences current;
  current.Window.English = TWordUsage::EngEng;
  auto result = Edit(current, {}, [](TPrefDi& d) {
    EXPECT_EQ(d.Widgets().EngType->checkedButton(), nullptr);
    Ok(d);
  });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Window.English, TWordUsage::EngEng);
}

// The first block uses the default context: the One-click page (tab 3) stays hidden, and F1 gives
// ShowHelp kPrefHelpTopic.
TEST_F(PrefDialogTest, PagesAndStartUpBoxFollowWhereTheDialogRuns) {
  TPreferences current;
  current.Resident.DisableCOM = true;
  current.Resident.DisableOCR = true;
  current.Resident.NativeAcrobat = true;
  {
    TPrefDi window(nullptr, current, {}, TAutostartEntry::ForUser());
    const TPrefWidgets& w = window.Widgets();
    EXPECT_FALSE(w.Pages->isTabVisible(3));
    int topic = 0;
    window.ShowHelp = [&](int32_t t) { topic = t; };
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(topic, 10);
  }
  {
    // In the resident with an ini file and no known entry, the start-up box is disabled with a
    // portable-mode label. DisableCOM true shows EnableDirect unchecked, and the hidden OCR and
    // Acrobat options keep their true values in Result, which is read straight from the controls
    // without OK.
    TPrefDi resident(nullptr, current, {.InResident = true, .UseIniFile = true}, std::nullopt);
    const TPrefWidgets& w = resident.Widgets();
    EXPECT_TRUE(w.Pages->isTabVisible(3));
    EXPECT_EQ(w.Pages->tabText(3), "One-click look up");
    EXPECT_FALSE(w.EnableDirect->isChecked());
    // No text recognition or reader plug-in here: hidden, values kept.
    EXPECT_TRUE(w.EnableOCR->isHidden());
    EXPECT_TRUE(w.EnableAcrobat->isHidden());
    EXPECT_FALSE(w.StartupRun->isEnabled());
    EXPECT_EQ(w.StartupLab->text(), "(not available in portable mode)");
    w.EnableDirect->click();
    TPreferences expected = current;
    expected.Resident.DisableCOM = false;
    EXPECT_EQ(resident.Result(), expected);
  }
}

TEST_F(PrefDialogTest, AStartUpEntryThatCannotBeWrittenIsReportedAndTheOptionsStillApply) {
  // A plain file named autostart stands where the entry's folder must go, so writing the entry
  // fails.
  fs::create_directories(Path("config").toStdString());
  std::ofstream(Path("config/autostart").toStdString()) << "a file where the folder should be";
  TPrefDi dialog(nullptr, {}, {}, TAutostartEntry::ForUser());
  QString error;
  dialog.OnError = [&](const QString& m) { error = m; };
  dialog.Widgets().StartupRun->click();
  dialog.Widgets().StayOnTopBox->click();
  // open shows the dialog without blocking, so Ok can accept it right away; the failure comes to
  // OnError and the dialog is still accepted with StayOnTop applied.
  dialog.open();
  Ok(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(error.startsWith("The start-up entry could not be changed:")) << error.toStdString();
  EXPECT_TRUE(dialog.Result().Window.OnTop);
}

}  // namespace
}  // namespace lexivo
