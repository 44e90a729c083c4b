#include "qt/lx_main_window.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "qt/pref_dialog.h"
#include "tests/real_db.h"
#include "tests/synthetic_db.h"
#include "util/text.h"
#include "window/messages.h"
#include "window/setting_file.h"

namespace lexivo {
namespace {

using ::testing::Contains;
using ::testing::Not;

using Texts = std::vector<std::u16string>;

// The database of a session: the synthetic one of the tests, or the real one named by
// $LEXIVO_REAL_DB.
std::string DatabasePath(const std::string& which) {
  if (which == "synthetic") return testing::SharedSyntheticDbPath();
  return testing::RealDbPath();
}

// The settings places of the windows the test opens.
std::shared_ptr<const TSettingData>& CurrentSettings() {
  static std::shared_ptr<const TSettingData> settings;
  return settings;
}

// A fresh settings store for each window, so that no session inherits another's
// database or options.
class TSettingsStore {
 public:
  TSettingsStore() { Reopen(); }
  // The same store again for the next window.
  void Reopen() {
    const std::filesystem::path root = dir_.path().toStdString();
    CurrentSettings() = std::make_shared<const TSettingData>(root, TSettingRoot{root / "user", false},
                                                             TSettingRoot{root / "machine", true});
  }
  ~TSettingsStore() { CurrentSettings().reset(); }
  std::filesystem::path Root() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
};

TWindowEnvironment EnvironmentFor(const std::string& db) {
  TWindowEnvironment env;
  env.Settings = CurrentSettings();
  env.FindDatabase = [db]() -> std::optional<std::u16string> { return Utf8ToUtf16(db); };
  return env;
}

// A window on screen with the keyboard focus in its edit box; failures are recorded
// instead of shown in a box nobody can close.
class TSession {
 public:
  explicit TSession(const std::string& db) : window_(new TLxMainWindow(EnvironmentFor(db))), window(*window_) {
    window.OnError = [this](const QString& m) { errors.push_back(m.toStdString()); };
    window.Shell().OnShowMessage = [this](std::u16string_view text, TMessageButtons) {
      errors.push_back(Utf16ToUtf8(text));
      return TMessageAnswer::Ok;
    };
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    Edit()->setFocus();
  }

  TKeyWordEdit* Edit() { return window.Widgets().KeyWord->Edit(); }
  TTheDi& Form() { return window.Form(); }

  // The user types `text` over whatever the edit box holds.
  void Type(const QString& text) {
    Edit()->selectAll();
    QTest::keyClicks(Edit(), text);
  }
  void Search(const QString& text) {
    Type(text);
    QTest::keyClick(Edit(), Qt::Key_Return);
  }

  Texts Tabs() {
    Texts out;
    for (int i = 0; i < window.Widgets().ViewTabs->count(); ++i)
      out.push_back(window.Widgets().ViewTabs->tabText(i).toStdU16String());
    return out;
  }
  std::u16string CurrentTab() {
    const QTabBar* tabs = window.Widgets().ViewTabs;
    return tabs->tabText(tabs->currentIndex()).toStdU16String();
  }
  void ClickTab(std::u16string_view caption) {
    QTabBar* tabs = window.Widgets().ViewTabs;
    const Texts all = Tabs();
    const int i = static_cast<int>(std::find(all.begin(), all.end(), caption) - all.begin());
    ASSERT_LT(i, tabs->count());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
  }
  Texts WordList() {
    Texts out;
    for (int i = 0; i < window.Widgets().Synonyms->count(); ++i)
      out.push_back(window.Widgets().Synonyms->item(i)->text().toStdU16String());
    return out;
  }
  // Clicks (or double-clicks) the word-list row `text`.
  void ClickWord(std::u16string_view text, bool twice = false) {
    QListWidget* list = window.Widgets().Synonyms;
    const Texts all = WordList();
    const auto row = std::find(all.begin(), all.end(), text) - all.begin();
    ASSERT_LT(row, static_cast<long>(all.size())) << Utf16ToUtf8(text);
    QListWidgetItem* item = list->item(static_cast<int>(row));
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // A double click arrives as a click and then the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  Texts History() {
    Texts out;
    for (int i = 0; i < window.Widgets().KeyWord->count(); ++i)
      out.push_back(window.Widgets().KeyWord->itemText(i).toStdU16String());
    return out;
  }
  // The pixels of the definitions panel that are not its background.
  int Ink() {
    TDefinitionsView* view = window.DefinitionsView();
    const QImage image = view->grab().toImage();
    const QRgb background = view->palette().color(QPalette::Base).rgb();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != background;
    return ink;
  }
  // The centre of the panel's first item of `kind`, and its index.
  std::pair<int, QPoint> FirstItem(TDefItemKind kind) {
    const std::vector<TDefItem>& items = Form().Definitions().Items;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Kind == kind) return {static_cast<int>(i), ItemCenter(items[i])};
    return {-1, QPoint()};
  }
  static QPoint ItemCenter(const TDefItem& item) {
    return QPoint(item.Left + std::min(item.Width, 12) / 2, item.Top + std::min(item.Height, 12) / 2);
  }

  TSettingsStore store;
  std::unique_ptr<TLxMainWindow> window_;
  TLxMainWindow& window;
  std::vector<std::string> errors;
};

class MainWindowSession : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    db_ = DatabasePath(GetParam());
    if (db_.empty()) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  }
  std::string db_;
};

// Typing a word and Enter fill the tabs, the word list, the history and the panel (shown
// from its top); a click on a sense number narrows the list to that sense and a second
// click widens it again; another tab shows its words; a double click on a synonym looks
// it up.
TEST_P(MainWindowSession, TypedWordThenSenseTabsAndSynonym) {
  TSession s(db_);
  EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Lexivo"));
  s.Search(QStringLiteral("dog"));
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_THAT(s.Tabs(), Contains(u"Nearest"));
  EXPECT_EQ(s.CurrentTab(), u"Synonyms");
  const Texts all_senses = s.WordList();
  EXPECT_THAT(all_senses, Contains(u"domestic dog"));
  EXPECT_EQ(s.History(), Texts{u"dog"});
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("dog"));
  ASSERT_FALSE(s.Form().Definitions().Items.empty());
  EXPECT_GT(s.Ink(), 0);
  EXPECT_EQ(s.window.Widgets().DefPanel->verticalScrollBar()->value(), 0);

  const auto [label, at] = s.FirstItem(TDefItemKind::SenseNumber);
  ASSERT_GE(label, 0);
  QTest::mouseClick(s.window.DefinitionsView(), Qt::LeftButton, {}, at);
  EXPECT_EQ(s.Form().SelectedSenseLabel(), label);
  EXPECT_NE(s.WordList(), all_senses);
  QTest::mouseClick(s.window.DefinitionsView(), Qt::LeftButton, {}, at);
  EXPECT_EQ(s.Form().SelectedSenseLabel(), -1);
  EXPECT_EQ(s.WordList(), all_senses);

  s.ClickTab(u"Nearest");
  EXPECT_EQ(s.CurrentTab(), u"Nearest");
  EXPECT_THAT(s.WordList(), Contains(u"dog"));
  EXPECT_NE(s.WordList(), all_senses);
  s.ClickTab(u"Synonyms");
  EXPECT_EQ(s.WordList(), all_senses);

  s.ClickWord(u"domestic dog", true);
  EXPECT_EQ(s.Form().LookupText(), u"domestic dog");
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("domestic dog"));
  EXPECT_EQ(s.History(), (Texts{u"dog", u"domestic dog"}));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Previous and Next walk the history with the buttons, with Alt+Left / Alt+Right and
// with the mouse's back button; the history list keeps its order.
TEST_P(MainWindowSession, PreviousAndNext) {
  TSession s(db_);
  s.Search(QStringLiteral("dog"));
  s.Search(QStringLiteral("house"));
  EXPECT_EQ(s.History(), (Texts{u"dog", u"house"}));
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("house"));
  ASSERT_TRUE(s.window.Widgets().PreviousBut->isEnabled());

  QTest::mouseClick(s.window.Widgets().PreviousBut, Qt::LeftButton);
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("dog"));
  QTest::keyClick(s.Edit(), Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(s.Form().LookupText(), u"house");
  QTest::keyClick(s.Edit(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  QTest::mouseClick(s.window.Widgets().ForwardBut, Qt::LeftButton);
  EXPECT_EQ(s.Form().LookupText(), u"house");
  QTest::mouseClick(s.window.Widgets().Synonyms->viewport(), Qt::BackButton);
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_EQ(s.History(), (Texts{u"dog", u"house"}));
  // A plain Left moves the caret, nothing else.
  QTest::keyClick(s.Edit(), Qt::Key_Left);
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Copy puts the chosen synonym on the clipboard and the window stays open; in the
// Replace mode the button closes the window with OK and the same word.
TEST_P(MainWindowSession, CopyAndReplace) {
  {
    TSession s(db_);
    s.Form().SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
    EXPECT_EQ(s.window.Widgets().CopyButton->text(), QStringLiteral("&Copy"));
    s.Search(QStringLiteral("dog"));
    s.ClickWord(u"domestic dog");
    QTest::mouseClick(s.window.Widgets().CopyButton, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("domestic dog"));
    EXPECT_TRUE(s.window.isVisible());
  }
  TSettingsStore store;
  TLxMainWindow window(EnvironmentFor(db_));
  window.Form().SetCopyButtonClickAction(TCopyButtonPressAction::cbpCloseAndReturn);
  EXPECT_EQ(window.Widgets().CopyButton->text(), QStringLiteral("&Replace"));
  window.Lookup(u"dog");
  TKeyWordEdit* edit = window.Widgets().KeyWord->Edit();
  QTimer::singleShot(0, &window, [&] {
    QListWidget* list = window.Widgets().Synonyms;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QStringLiteral("domestic dog")) {
        list->scrollToItem(list->item(i));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
      }
    QTest::mouseClick(window.Widgets().CopyButton, Qt::LeftButton);
  });
  EXPECT_EQ(window.RunModal(), TModalResult::Ok);
  EXPECT_EQ(window.Form().GetSelectedText(), u"domestic dog");
  EXPECT_FALSE(window.isVisible());

  // Shown again: Esc closes it with Cancel.
  QTimer::singleShot(0, &window, [&] { QTest::keyClick(edit, Qt::Key_Escape); });
  EXPECT_EQ(window.RunModal(), TModalResult::Cancel);
  // And the frame's close button too.
  QTimer::singleShot(0, &window, [&] { window.close(); });
  EXPECT_EQ(window.RunModal(), TModalResult::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Databases, MainWindowSession, ::testing::Values("synthetic", "real"));

// The type-ahead list shows under the edit box while the box keeps the focus; Down,
// Down and Enter look up the row below the separator. Esc closes the list first and
// the window second.
TEST(MainWindowTest, TypeAheadListAndEsc) {
  TSession s(testing::SharedSyntheticDbPath());
  TQtWindowControls& controls = s.window.Controls();
  s.Type(QStringLiteral("goo"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controls.SuggestShowing(); }, 5000));
  QListWidget* list = controls.SuggestList();
  Texts rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdU16String());
  EXPECT_EQ(rows, (Texts{u"good", u"-", u"go down", u"go under"}));
  EXPECT_TRUE(s.Edit()->hasFocus());
  EXPECT_EQ(QApplication::activeWindow(), &s.window);
  EXPECT_GE(list->geometry().top(), s.window.Widgets().KeyWord->mapToGlobal(QPoint(0, 0)).y());

  QTest::keyClick(s.Edit(), Qt::Key_Down);
  QTest::keyClick(s.Edit(), Qt::Key_Down);
  QTest::keyClick(s.Edit(), Qt::Key_Return);
  EXPECT_FALSE(controls.SuggestShowing());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.Form().LookupText() == u"go down"; }, 5000));

  s.Type(QStringLiteral("goo"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return controls.SuggestShowing(); }, 5000));
  QTest::keyClick(s.Edit(), Qt::Key_Escape);
  EXPECT_FALSE(controls.SuggestShowing());
  EXPECT_TRUE(s.window.isVisible());
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("goo"));
  QTest::keyClick(s.Edit(), Qt::Key_Escape);
  EXPECT_FALSE(s.window.isVisible());
  EXPECT_EQ(controls.ModalResult(), TModalResult::Cancel);
}

// Closing the window while a lookup is still queued (a double click in a definition
// posts one) drops the lookup: nothing runs on a window that has gone, and a window
// deleted on close writes its settings.
TEST(MainWindowTest, ClosingDuringALookup) {
  TSettingsStore store;
  QPointer<TLxMainWindow> window = new TLxMainWindow(EnvironmentFor(testing::SharedSyntheticDbPath()));
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->Lookup(u"dog");
  window->Form().LookupSelection(u"house");  // queued until the current event ends
  window->Controls().PostMessage(kLookupKeyWord);
  window->close();
  QTest::qWait(50);  // the deferred deletion and the queued messages run
  EXPECT_TRUE(window.isNull());
  std::error_code ec;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(store.Root() / "user", ec))
    files += entry.is_regular_file();
  EXPECT_GT(files, 0u);
}

// Without a database the user is told, offered the file dialog, and cancelling it
// gives ELxAbort rather than a window without a dictionary.
TEST(MainWindowTest, NoDatabaseAbortsAfterTellingTheUser) {
  TSettingsStore store;
  TWindowEnvironment env;
  env.Settings = CurrentSettings();
  env.FindDatabase = [] { return std::optional<std::u16string>(); };
  QStringList seen;
  // The user answers every box and dialog that comes up with Esc.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      seen << modal->metaObject()->className();
      QTest::keyClick(modal, Qt::Key_Escape);
    }
  });
  closer.start(20);
  EXPECT_THROW(TLxMainWindow window(env), ELxAbort);
  EXPECT_EQ(seen, (QStringList{QStringLiteral("QMessageBox"), QStringLiteral("QFileDialog")}));
}

// A database that breaks after the window opened is reported once per command; the
// busy cursor is restored and the window goes on working.
TEST(MainWindowTest, EngineFailureIsReportedAndTheWindowRecovers) {
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("lexivo.lx6"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(testing::SharedSyntheticDbPath()), copy));
  TSession s(copy.toStdString());
  ASSERT_TRUE(s.window.Lookup(u"dog"));
  QFile::resize(copy, 100);
  s.Form().LxDatabase().SetDatabaseFileName("");
  s.Form().LxDatabase().SetDatabaseFileName(copy.toStdString());
  EXPECT_FALSE(s.window.Lookup(u"house"));
  ASSERT_EQ(s.errors.size(), 1u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  s.Search(QStringLiteral("cat"));
  EXPECT_EQ(s.errors.size(), 2u);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("cat"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The menu commands that work without later features: a bookmark is added and looked
// up from the menu, Random word looks something up, and Copy > Selected word copies.
TEST(MainWindowTest, MenuCommands) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Search(QStringLiteral("dog"));
  QMenuBar* bar = s.window.MenuBar();
  auto action = [&](const QString& menu, const QString& item) -> QAction* {
    for (QAction* m : bar->actions())
      if (m->text().remove(QLatin1Char('&')) == menu) {
        emit m->menu()->aboutToShow();
        for (QAction* a : m->menu()->actions())
          if (a->text() == item) return a;
      }
    return nullptr;
  };
  QAction* add = action(QStringLiteral("Bookmarks"), QStringLiteral("Add"));
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(add->isEnabled());
  add->trigger();
  s.Search(QStringLiteral("house"));
  QAction* dog = action(QStringLiteral("Bookmarks"), QStringLiteral("dog"));
  ASSERT_NE(dog, nullptr);
  dog->trigger();
  EXPECT_EQ(s.Form().LookupText(), u"dog");

  s.ClickWord(u"domestic dog");
  QAction* selected = action(QStringLiteral("Copy"), QStringLiteral("Selected word"));
  ASSERT_NE(selected, nullptr);
  ASSERT_TRUE(selected->isEnabled());
  selected->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("domestic dog"));

  QAction* random = action(QStringLiteral("View"), QStringLiteral("Random word"));
  ASSERT_NE(random, nullptr);
  random->trigger();
  EXPECT_FALSE(s.Form().LookupText().empty());
  EXPECT_FALSE(s.Form().Definitions().Items.empty());

  // Commands that need later work are there but disabled, saying what they need.
  QAction* web = action(QStringLiteral("View"), QStringLiteral("In web browser..."));
  ASSERT_NE(web, nullptr);
  EXPECT_FALSE(web->isEnabled());
  EXPECT_TRUE(web->toolTip().contains(QStringLiteral("web references")));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// The menu item `item` of the menu bar's `menu` (opened first, so that it is up to date),
// or null.
QAction* MenuItem(TSession& s, const QString& menu, const QString& item) {
  for (QAction* m : s.window.MenuBar()->actions()) {
    if (!m->menu()) continue;
    if (m->text().remove(QLatin1Char('&')) != menu) continue;
    emit m->menu()->aboutToShow();
    std::vector<QMenu*> menus{m->menu()};
    while (!menus.empty()) {
      QMenu* current = menus.back();
      menus.pop_back();
      for (QAction* a : current->actions()) {
        if (a->text() == item) return a;
        if (a->menu()) {
          emit a->menu()->aboutToShow();
          menus.push_back(a->menu());
        }
      }
    }
  }
  return nullptr;
}

Texts ActionTexts(const QMenu& menu) {
  Texts out;
  for (const QAction* a : menu.actions()) out.push_back(a->text().toStdU16String());
  return out;
}

// A word not found shows the nearest words and the spelling button; its menu corrects
// the word and puts the focus back into the edit box. A one-character word has nothing
// to offer.
TEST_P(MainWindowSession, SpellingMenu) {
  TSession s(db_);
  ASSERT_EQ(s.window.SpellButton()->parentWidget(), s.window.Widgets().SpellPanel);
  QWidget* spell = s.window.Widgets().SpellPanel;
  EXPECT_TRUE(spell->isHidden());
  s.Search(QStringLiteral("q"));
  s.ClickTab(u"Nearest");
  ASSERT_FALSE(spell->isHidden());
  std::unique_ptr<QMenu> menu = s.window.BuildSpellingMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(ActionTexts(*menu), Texts{u"(no suggestions)"});
  EXPECT_FALSE(menu->actions()[0]->isEnabled());

  const bool real = GetParam() == "real";
  const QString misspelt = real ? QStringLiteral("recieve") : QStringLiteral("dgo");
  const std::u16string meant = real ? u"receive" : u"dog";
  s.Search(misspelt);
  ASSERT_FALSE(spell->isHidden());
  menu = s.window.BuildSpellingMenu();
  ASSERT_NE(menu, nullptr);
  const Texts items = ActionTexts(*menu);
  ASSERT_THAT(items, Contains(meant)) << Utf16ToUtf8(items.empty() ? u"" : items[0]);
  EXPECT_LE(items.size(), 21u);
  s.window.Widgets().Synonyms->setFocus();
  for (QAction* a : menu->actions())
    if (a->text().toStdU16String() == meant) a->trigger();
  EXPECT_EQ(s.Form().LookupText(), meant);
  EXPECT_TRUE(s.Edit()->hasFocus());
  EXPECT_TRUE(spell->isHidden());
  EXPECT_FALSE(s.window.BuildSpellingMenu());
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// The action of `menu` captioned `text`.
QAction* ActionOf(const QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions())
    if (a->text() == text) return a;
  ADD_FAILURE() << "no menu item " << text.toStdString();
  static QAction none;
  return &none;
}

// The edit box's menu: Copy copies its text; Paste is offered only while the clipboard
// holds text, and takes the first 50 characters, trimmed, and looks them up; Cut, Undo
// and Select All edit the box as in any text field.
TEST(MainWindowTest, KeyWordMenuCopyAndPaste) {
  TSession s(testing::SharedSyntheticDbPath());
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(QString(46, QLatin1Char(' ')) + QStringLiteral("house") + QString(29, QLatin1Char('y')));
  ASSERT_EQ(clipboard->text().size(), 80);
  std::unique_ptr<QMenu> menu = s.window.BuildKeyWordMenu();
  ASSERT_EQ(ActionTexts(*menu), (Texts{u"Undo", u"", u"Cut", u"Copy", u"Paste", u"", u"Select All"}));
  QAction* paste = ActionOf(*menu, QStringLiteral("Paste"));
  ASSERT_TRUE(paste->isEnabled());
  paste->trigger();
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("hous"));
  EXPECT_EQ(s.Form().LookupText(), u"hous");
  s.Type(QStringLiteral("dog"));
  ActionOf(*menu, QStringLiteral("Copy"))->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("dog"));
  clipboard->clear();
  menu = s.window.BuildKeyWordMenu();
  EXPECT_FALSE(ActionOf(*menu, QStringLiteral("Paste"))->isEnabled());

  // "dog" typed, two letters selected: Cut takes them to the clipboard, Undo brings them
  // back, Select All selects the whole word.
  s.Edit()->setSelection(1, 2);
  menu = s.window.BuildKeyWordMenu();
  ASSERT_TRUE(ActionOf(*menu, QStringLiteral("Cut"))->isEnabled());
  ActionOf(*menu, QStringLiteral("Cut"))->trigger();
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("d"));
  EXPECT_EQ(clipboard->text(), QStringLiteral("og"));
  menu = s.window.BuildKeyWordMenu();
  EXPECT_FALSE(ActionOf(*menu, QStringLiteral("Cut"))->isEnabled());
  ASSERT_TRUE(ActionOf(*menu, QStringLiteral("Undo"))->isEnabled());
  ActionOf(*menu, QStringLiteral("Undo"))->trigger();
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("dog"));
  s.Edit()->deselect();
  ActionOf(*menu, QStringLiteral("Select All"))->trigger();
  EXPECT_EQ(s.Edit()->selectedText(), QStringLiteral("dog"));
  s.Edit()->clear();
  menu = s.window.BuildKeyWordMenu();
  EXPECT_FALSE(ActionOf(*menu, QStringLiteral("Select All"))->isEnabled());
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// A basic-word list file chosen from the options menu makes its words bold in the word
// list and can be edited; Globish (not shipped beside this database) is reported and
// cannot be edited; cancelling the file dialog changes nothing.
TEST(MainWindowTest, BasicWordListFromTheOptionsMenu) {
  TSession s(testing::SharedSyntheticDbPath());
  QTemporaryDir dir;
  const QString list = dir.filePath(QStringLiteral("basic.txt"));
  {
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("all right\nok\n");
  }
  s.Search(QStringLiteral("fine"));
  QListWidget* words = s.window.Widgets().Synonyms;
  const auto bold_rows = [&] {
    Texts out;
    for (int i = 0; i < words->count(); ++i)
      if (words->item(i)->font().bold()) out.push_back(words->item(i)->text().toStdU16String());
    return out;
  };
  QString asked_with = QStringLiteral("unset");
  QString answer;
  s.window.OnChooseBasicFile = [&](const QString& current) {
    asked_with = current;
    return answer;
  };
  QAction* custom = MenuItem(s, QStringLiteral("Options"), QStringLiteral("Custom file..."));
  ASSERT_NE(custom, nullptr);
  custom->trigger();  // cancelled
  EXPECT_EQ(asked_with, QString());
  EXPECT_EQ(s.Form().BasicList(), TBasicList::Lexivo);
  EXPECT_TRUE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Lexivo default"))->isChecked());
  EXPECT_FALSE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Edit list..."))->isEnabled());

  answer = list;
  custom->trigger();
  EXPECT_EQ(s.Form().BasicList(), TBasicList::Custom);
  EXPECT_TRUE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Custom list"))->isChecked());
  EXPECT_TRUE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Edit list..."))->isEnabled());
  const Texts bold = bold_rows();
  EXPECT_THAT(bold, Contains(u"all right"));
  for (const std::u16string& row : bold) EXPECT_TRUE(row == u"all right" || row.rfind(u"ok", 0) == 0) << U8(row);
  // A row with a usage label draws its label in blue (unless selected).
  for (int i = 0; i < words->count(); ++i) words->item(i)->setSelected(false);
  const QImage image = words->grab().toImage();
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      blue += c.blue() > 180 && c.red() < 90 && c.green() < 90;
    }
  const Texts rows = s.WordList();
  const bool labelled = std::any_of(rows.begin(), rows.end(), [](const std::u16string& r) {
    return r.find(u" [") != std::u16string::npos;
  });
  ASSERT_TRUE(labelled) << "the test needs a row with a usage label";
  EXPECT_GT(blue, 0);

  QAction* globish = MenuItem(s, QStringLiteral("Options"), QStringLiteral("Globish"));
  ASSERT_NE(globish, nullptr);
  globish->trigger();
  ASSERT_EQ(s.errors.size(), 1u);
  EXPECT_NE(s.errors[0].find("basic word list could not be read"), std::string::npos) << s.errors[0];
  EXPECT_FALSE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Edit list..."))->isEnabled());
  EXPECT_TRUE(MenuItem(s, QStringLiteral("Options"), QStringLiteral("Globish"))->isChecked());
  EXPECT_EQ(s.Form().LookupText(), u"fine");
}

// The bookmarks dialog opens beside the window from Bookmarks > View; a click looks a
// bookmark up, Delete removes it from the file, Sort sorts it.
TEST(MainWindowTest, BookmarksDialog) {
  TSession s(testing::SharedSyntheticDbPath());
  // The bookmarks of earlier tests in this process go first.
  TBookmarks& marks = s.window.Bookmarks();
  marks.LoadBookmarks();
  while (!marks.Items().empty()) marks.Delete(0);
  EXPECT_FALSE(MenuItem(s, QStringLiteral("Bookmarks"), QStringLiteral("View"))->isEnabled());
  for (const QString& w : {QStringLiteral("dog"), QStringLiteral("house"), QStringLiteral("cat")}) {
    s.Search(w);
    MenuItem(s, QStringLiteral("Bookmarks"), QStringLiteral("Add"))->trigger();
  }
  QAction* view = MenuItem(s, QStringLiteral("Bookmarks"), QStringLiteral("View"));
  ASSERT_TRUE(view->isEnabled());
  EXPECT_EQ(view->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
  view->trigger();
  TBookDi* dialog = s.window.BookmarksDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QListWidget* list = dialog->List();
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("cat"));
  EXPECT_FALSE(dialog->DeleteButton()->isEnabled());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  ASSERT_TRUE(dialog->DeleteButton()->isEnabled());
  QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
  ASSERT_EQ(list->count(), 2);
  dialog->SortList();
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("cat"));
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("house"));
  // What the dialog shows is what the file holds.
  TBookmarks reread(s.window.Bookmarks().FileName().parent_path());
  ASSERT_TRUE(reread.LoadBookmarks());
  ASSERT_EQ(reread.Items().size(), 2u);
  EXPECT_EQ(reread.Items()[0].Word, u"cat");
  // Adding from the menu while the dialog is open shows the new bookmark there too.
  s.Search(QStringLiteral("set"));
  MenuItem(s, QStringLiteral("Bookmarks"), QStringLiteral("Add"))->trigger();
  EXPECT_EQ(list->count(), 3);
  dialog->close();
  QTest::qWait(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.window.BookmarksDialog(), nullptr);
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// The error report is offered only where the options name a page for it.
TEST(MainWindowTest, ReportCommandHiddenWithoutAReportAddress) {
  TSession s(testing::SharedSyntheticDbPath());
  QAction* report = MenuItem(s, QStringLiteral("Help"), QStringLiteral("Report a dictionary database error..."));
  ASSERT_NE(report, nullptr);
  EXPECT_FALSE(report->isVisible());
}

// --- The window as a user drives it: keys go to the widget that has the focus, a click
// moves the focus as the desktop does, and the window gets time between two actions to
// run what they queued. ---

// Time between two actions of a user: what they queued (a posted lookup) runs.
void Pause() { QTest::qWait(60); }

// A key pressed on the keyboard: it reaches the widget that has the focus, shortcuts
// first.
void Press(int key, Qt::KeyboardModifiers mods = {}) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(key), mods);
  Pause();
}

void Click(QWidget* w, QPoint at = QPoint(), Qt::MouseButton button = Qt::LeftButton) {
  QTest::mouseClick(w, button, {}, at.isNull() ? w->rect().center() : at);
  Pause();
}

QPushButton* WordTypeButton(TSession& s, const QString& caption) {
  for (QPushButton* b : s.window.Widgets().WordTypePanel->findChildren<QPushButton*>())
    if (b->isVisible() && b->text() == caption) return b;
  return nullptr;
}

// Down while the type-ahead list shows moves into the list; what the user typed stays
// until a row is taken, and the history is never stepped through. Without the list, Up
// and Down scroll the definitions.
TEST(MainWindowUseTest, ArrowKeysWhileTyping) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Search(QStringLiteral("house"));
  s.Search(QStringLiteral("dog"));
  Pause();
  ASSERT_TRUE(s.window.Widgets().KeyWord->hasFocus());
  s.Edit()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("goo"));
  TQtWindowControls& controls = s.window.Controls();
  ASSERT_TRUE(QTest::qWaitFor([&] { return controls.SuggestShowing(); }, 5000));
  Press(Qt::Key_Down);
  EXPECT_TRUE(controls.SuggestShowing());
  EXPECT_EQ(controls.SuggestList()->currentRow(), 0);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("goo"));
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  Press(Qt::Key_Up);  // from the first row: the list closes, the text stays as typed
  EXPECT_FALSE(controls.SuggestShowing());
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("goo"));
  Press(Qt::Key_Down);  // no list: the definitions scroll, the text stays
  Press(Qt::Key_Down);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("goo"));
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_EQ(s.History(), (Texts{u"house", u"dog"}));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Every click acts, the first one after a lookup too: a click in the word list selects
// the word and a double click looks it up; a click on another tab's word keeps that
// tab; "+" goes one level further; a part-of-speech button filters at once; Copy copies
// at once.
TEST(MainWindowUseTest, EveryClickActs) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Form().SetCopyButtonClickAction(TCopyButtonPressAction::cbpCopyClipboard);
  s.Search(QStringLiteral("good"));
  Pause();
  ASSERT_FALSE(s.WordList().empty());
  s.ClickWord(s.WordList().back());
  Pause();
  EXPECT_EQ(s.window.Controls().WordListSelected(), static_cast<int>(s.WordList().size()) - 1);
  s.ClickTab(u"Antonyms");
  Pause();
  s.ClickWord(u"bad");
  Pause();
  EXPECT_EQ(s.CurrentTab(), u"Antonyms");
  EXPECT_EQ(s.Form().GetSelectedText(), u"bad");
  s.ClickWord(u"bad", true);
  Pause();
  EXPECT_EQ(s.Form().LookupText(), u"bad");

  s.Search(QStringLiteral("dog"));
  Pause();
  s.ClickTab(u"Type of");
  Pause();
  const Texts level_one = s.WordList();
  ASSERT_TRUE(s.window.Widgets().Plus->isEnabled());
  Click(s.window.Widgets().Plus);
  EXPECT_NE(s.WordList(), level_one);
  EXPECT_TRUE(s.window.Widgets().Minus->isEnabled());
  EXPECT_EQ(s.CurrentTab(), u"Type of");

  s.Search(QStringLiteral("dog"));
  Pause();
  s.ClickTab(u"Synonyms");
  Pause();
  const Texts all = s.WordList();
  QPushButton* verb = WordTypeButton(s, QStringLiteral("Ver&b"));
  ASSERT_NE(verb, nullptr);
  Click(verb);
  EXPECT_TRUE(verb->isChecked());
  EXPECT_NE(s.WordList(), all);
  EXPECT_THAT(s.WordList(), Contains(u"chase"));
  EXPECT_THAT(s.WordList(), Not(Contains(u"domestic dog")));

  s.Search(QStringLiteral("house"));
  Pause();
  QGuiApplication::clipboard()->setText(QStringLiteral("old"));
  Click(s.window.Widgets().CopyButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("house"));
  EXPECT_EQ(s.History(), (Texts{u"good", u"bad", u"dog", u"house"}));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Tab leaves the edit box for the definitions, the relation tabs, the word list and the
// buttons; Down in the list moves its selection and leaves the edit box alone.
TEST(MainWindowUseTest, TabReachesTheListTheTabsAndTheButtons) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Search(QStringLiteral("dog"));
  Pause();
  std::vector<QWidget*> reached;
  for (int i = 0; i < 12; ++i) {
    Press(Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  const auto seen = [&](QWidget* w) { return std::find(reached.begin(), reached.end(), w) != reached.end(); };
  EXPECT_TRUE(seen(s.window.Widgets().DefPanel));
  EXPECT_TRUE(seen(s.window.Widgets().ViewTabs));
  EXPECT_TRUE(seen(s.window.Widgets().Synonyms));
  EXPECT_TRUE(seen(s.window.Widgets().CopyButton));
  EXPECT_TRUE(seen(s.window.CloseButton()));
  EXPECT_EQ(s.Form().LookupText(), u"dog");

  s.window.Widgets().KeyWord->setFocus(Qt::TabFocusReason);
  while (QApplication::focusWidget() != s.window.Widgets().Synonyms && reached.size() < 40) {
    Press(Qt::Key_Tab);
    reached.push_back(QApplication::focusWidget());
  }
  ASSERT_EQ(QApplication::focusWidget(), s.window.Widgets().Synonyms);
  const int before = s.window.Widgets().Synonyms->currentRow();
  Press(Qt::Key_Down);
  EXPECT_EQ(s.window.Widgets().Synonyms->currentRow(), before + 1);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("dog"));
  EXPECT_EQ(s.Form().LookupText(), u"dog");
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Ctrl+D in the edit box bookmarks the word (the box keeps its text); Alt+B presses the
// Verb button, not a menu.
TEST(MainWindowUseTest, CtrlDBookmarksAndAltBPressesVerb) {
  TSession s(testing::SharedSyntheticDbPath());
  TBookmarks& marks = s.window.Bookmarks();
  marks.LoadBookmarks();
  while (!marks.Items().empty()) marks.Delete(0);
  s.Search(QStringLiteral("dog"));
  Pause();
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("dog"));
  ASSERT_EQ(marks.Items().size(), 1u);
  EXPECT_EQ(marks.Items()[0].Word, u"dog");
  QPushButton* verb = WordTypeButton(s, QStringLiteral("Ver&b"));
  ASSERT_NE(verb, nullptr);
  Press(Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return verb->isChecked(); }, 1000));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// The word-list columns chosen in Preferences are the columns the list shows: the words
// run down one column after the other.
TEST(MainWindowUseTest, WordListColumnsFromThePreferences) {
  TSession s(testing::SharedSyntheticDbPath());
  s.window.resize(900, 500);
  s.Search(QStringLiteral("set"));
  Pause();
  QListWidget* list = s.window.Widgets().Synonyms;
  ASSERT_GT(list->count(), 8);
  const auto columns = [&] {
    std::set<int> lefts;
    for (int i = 0; i < list->count(); ++i) lefts.insert(list->visualItemRect(list->item(i)).left());
    return lefts.size();
  };
  EXPECT_EQ(columns(), 1u);
  QTimer::singleShot(100, [] {
    auto* dialog = dynamic_cast<TPrefDi*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Widgets().NumCols->setCurrentIndex(2);  // 3 columns
    dialog->Widgets().Buttons->button(QDialogButtonBox::Ok)->click();
  });
  MenuItem(s, QStringLiteral("Options"), QStringLiteral("Preferences..."))->trigger();
  Pause();
  EXPECT_EQ(s.Form().Settings().NumCols, 3);
  EXPECT_GE(columns(), 2u);
  const QRect first = list->visualItemRect(list->item(0));
  EXPECT_LE(std::abs(first.width() - list->viewport()->width() / 3), 2);
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// F1 shows the help inside the program, no web browser needed; an empty window says
// what to do.
TEST(MainWindowUseTest, HelpOpensInTheWindowsOwnViewer) {
  TSession s(testing::SharedSyntheticDbPath());
  EXPECT_FALSE(s.window.DefinitionsView()->EmptyHint.isEmpty());
  EXPECT_GT(s.Ink(), 0) << "the empty window shows its hint";
  Press(Qt::Key_F1);
  ASSERT_NE(s.window.HelpViewer(), nullptr);
  EXPECT_TRUE(s.window.HelpViewer()->isVisible());
  EXPECT_TRUE(s.window.HelpViewer()->Browser()->toPlainText().contains(QStringLiteral("Looking words up")));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
  s.window.HelpViewer()->close();
}

// Each new word's list starts at its top, also after the nearest words were centred.
TEST(MainWindowUseTest, ANewListStartsAtItsTop) {
  TSession s(testing::SharedSyntheticDbPath());
  QListWidget* list = s.window.Widgets().Synonyms;
  s.Search(QStringLiteral("hous"));  // not found: the nearest words, centred on it
  Pause();
  ASSERT_GT(list->verticalScrollBar()->value(), 0) << "the test needs a scrolled nearest list";
  s.Search(QStringLiteral("set"));
  Pause();
  EXPECT_EQ(list->verticalScrollBar()->value(), 0);
  EXPECT_EQ(list->indexAt(QPoint(4, 4)).row(), 0);
}

// The definitions take most of the page, and a larger window gives them its new height;
// after a resize the text is laid out again for the new width, so no line is cut.
TEST(MainWindowUseTest, DefinitionsGetTheRoomAndFollowTheWidth) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Search(QStringLiteral("set"));
  Pause();
  const TQtControlWidgets& w = s.window.Widgets();
  EXPECT_GT(w.DefPanel->height(), w.Synonyms->height());
  const int defs = w.DefPanel->height(), list = w.Synonyms->height();
  for (const QSize size : {QSize(1200, 990), QSize(420, 600), QSize(1000, 800)}) {
    s.window.resize(size);
    QTest::qWait(100);
    const int viewport = w.DefPanel->viewport()->width();
    EXPECT_EQ(s.window.DefinitionsView()->width(), viewport) << size.width();
    int right = 0;
    for (const TDefItem& item : s.Form().Definitions().Items) right = std::max(right, item.Left + item.Width);
    EXPECT_LE(right, viewport) << size.width();
    EXPECT_GT(right, viewport * 2 / 3) << "the text uses the width " << size.width();
  }
  s.window.resize(640, 720 + 300);
  QTest::qWait(100);
  EXPECT_GE(w.DefPanel->height() - defs, 200);
  EXPECT_LE(std::abs(w.Synonyms->height() - list), 100);
}

// The title names the word on show; Enter on an emptied box empties the window, takes
// away the last word's part-of-speech buttons and shows the hint again. Alt with a letter
// that no button or menu answers to leaves the word in the box alone.
TEST(MainWindowUseTest, TitleEmptyBoxAndAltLetters) {
  TSession s(testing::SharedSyntheticDbPath());
  EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Lexivo"));
  s.Search(QStringLiteral("dog"));
  Pause();
  EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Lexivo - dog"));
  ASSERT_NE(WordTypeButton(s, QStringLiteral("&Noun")), nullptr);

  s.Edit()->selectAll();
  Press(Qt::Key_Backspace);
  Press(Qt::Key_Return);
  EXPECT_EQ(s.Form().LookupText(), u"");
  EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Lexivo"));
  EXPECT_EQ(WordTypeButton(s, QStringLiteral("&Noun")), nullptr) << "no buttons of the last word";
  EXPECT_EQ(WordTypeButton(s, QStringLiteral("Ver&b")), nullptr);
  EXPECT_GT(s.Ink(), 0) << "the hint shows";

  // "house" has no verb: Alt+B finds no button and must not type "b" over the word.
  s.Search(QStringLiteral("house"));
  Pause();
  ASSERT_EQ(WordTypeButton(s, QStringLiteral("Ver&b")), nullptr);
  s.Edit()->selectAll();
  Press(Qt::Key_B, Qt::AltModifier);
  Press(Qt::Key_Q, Qt::AltModifier);
  EXPECT_EQ(s.Edit()->text(), QStringLiteral("house"));
  EXPECT_EQ(s.window.windowTitle(), QStringLiteral("Lexivo - house"));
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Help > About credits the sources of the data, WordNet's licence first.
TEST(MainWindowUseTest, AboutCreditsWordNet) {
  TSession s(testing::SharedSyntheticDbPath());
  QString text;
  QTimer::singleShot(100, [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->accept();
  });
  MenuItem(s, QStringLiteral("Help"), QStringLiteral("About..."))->trigger();
  EXPECT_TRUE(text.contains(QStringLiteral("WordNet 3.0"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Princeton University"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("licence"))) << text.toStdString();
}

// The relation tabs say in a tool tip what they list, Topic and OnTopic above all.
TEST(MainWindowUseTest, TabsSayWhatTheyList) {
  TSession s(testing::SharedSyntheticDbPath());
  s.Search(QStringLiteral("dog"));
  Pause();
  const QTabBar* tabs = s.window.Widgets().ViewTabs;
  ASSERT_GT(tabs->count(), 2);
  for (int i = 0; i < tabs->count(); ++i) EXPECT_FALSE(tabs->tabToolTip(i).isEmpty()) << tabs->tabText(i).toStdString();
}

// Preferences > Britain with other locales hidden: the next word is shown in British
// spelling, in the definitions and in the word list alike.
TEST(MainWindowUseTest, BritishEnglishChosenInThePreferences) {
  TSession s(testing::SharedSyntheticDbPath());
  QTimer::singleShot(100, [] {
    auto* dialog = dynamic_cast<TPrefDi*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Widgets().EngType->button(3)->click();   // Britain
    dialog->Widgets().ShowOpts->button(0)->click();  // hide other locales
    dialog->Widgets().Buttons->button(QDialogButtonBox::Ok)->click();
  });
  MenuItem(s, QStringLiteral("Options"), QStringLiteral("Preferences..."))->trigger();
  Pause();
  s.Search(QStringLiteral("color"));
  Pause();
  EXPECT_THAT(s.WordList(), Contains(u"colouring"));
  EXPECT_THAT(s.WordList(), Not(Contains(u"coloring")));
  std::u16string text;
  for (const TDefItem& item : s.Form().Definitions().Items) text += item.Text + u"\n";
  EXPECT_NE(text.find(u"colour"), std::u16string::npos) << Utf16ToUtf8(text);
  EXPECT_TRUE(s.errors.empty()) << s.errors.front();
}

// Ten starts and closes leave the window where it was, at its size: the stored bounds
// are the ones it had, frame or no frame (run under a window manager to see one).
TEST(MainWindowUseTest, TenStartsKeepThePlaceAndSize) {
  TSettingsStore store;
  std::vector<QRect> seen;
  for (int i = 0; i < 10; ++i) {
    store.Reopen();
    auto window = std::make_unique<TLxMainWindow>(EnvironmentFor(testing::SharedSyntheticDbPath()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A window manager frames the window after it is mapped.
    (void)QTest::qWaitFor([&] { return window->frameGeometry() != window->geometry(); }, 300);
    QTest::qWait(50);
    seen.push_back(window->geometry());
    if (i == 0) {
      // The user moves and sizes it, well inside the screen.
      const QRect area = window->screen()->availableGeometry();
      window->move(area.topLeft() + QPoint(30, 40));
      window->resize(std::min(700, area.width() * 2 / 3), std::min(560, area.height() * 2 / 3));
      QTest::qWait(100);
      seen.back() = window->geometry();
    }
    if (i == 1) {
      EXPECT_EQ(seen[1], seen[0]) << "as the user left it";
    }
    const QRect area = window->screen()->availableGeometry();
    EXPECT_GE(window->frameGeometry().top(), area.top()) << "the title bar stays on the screen";
    QTest::keyClick(window->Widgets().KeyWord, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window.reset();
  }
  for (size_t i = 2; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[1]) << "start " << i + 1;
}

}  // namespace
}  // namespace lexivo

namespace lexivo {
namespace {

// A host's X11 window becomes the window's transient parent; 0 changes nothing. Off
// X11 the id means nothing and is ignored.
TEST(MainWindowTest, HostWindowBecomesTheTransientParent) {
  TSettingsStore store;
  TLxMainWindow window(EnvironmentFor(testing::SharedSyntheticDbPath()));
  window.SetParentWindowId(0);
  EXPECT_TRUE(!window.windowHandle() || !window.windowHandle()->transientParent());
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    window.SetParentWindowId(12345);
    EXPECT_TRUE(!window.windowHandle() || !window.windowHandle()->transientParent());
    GTEST_SKIP() << "the rest needs X11 (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
  }
  QWindow host;
  host.create();
  window.SetParentWindowId(static_cast<uintptr_t>(host.winId()));
  ASSERT_NE(window.windowHandle(), nullptr);
  ASSERT_NE(window.windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(window.windowHandle()->transientParent()->winId(), host.winId());
}

}  // namespace
}  // namespace lexivo
