// The exported functions as a host calls them: through liblexivofree.so, in a process
// that already runs Qt (this test's QApplication), with a timer acting as the user on
// the window the export shows. The tests over the real dictionary need LEXIVO_REAL_DB.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/resident_message.h"
#include "lexivofree.h"
#include "platform/linux/resident_socket.h"
#include "tests/real_db.h"

namespace {

// Runs `act` on the modal window once it shows, inside the loop the export runs.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(w);
  });
  timer->start();
}

QPushButton* ButtonCaptioned(QWidget* window, const QString& caption) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == caption && b->isVisible()) return b;
  return nullptr;
}

// The visible word list with the most rows (the type-ahead list is hidden).
QListWidget* WordList(QWidget* window) {
  QListWidget* best = nullptr;
  for (QListWidget* l : window->findChildren<QListWidget*>())
    if (l->isVisible() && (!best || l->count() > best->count())) best = l;
  return best;
}

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Home.isValid());
    // A runtime folder of the test's own: no resident of the user's is ever reached.
    setenv("XDG_RUNTIME_DIR", Home.path().toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (Home.path() + "/data").toUtf8().constData(), 1);
    const std::string db = lexivo::testing::RealDbPath();
    HaveDb = !db.empty();
    if (HaveDb) setenv("LEXIVO_DB", db.c_str(), 1);
  }
  void TearDown() override { unsetenv("LEXIVO_DB"); }
  QTemporaryDir Home;
  bool HaveDb = false;
};

TEST_F(ExportsTest, VersionAndTheAbsentResident) {
  EXPECT_EQ(GetVersion(), 821);
  EXPECT_EQ(ShowLexivoTray("dog"), 0u);
  EXPECT_EQ(ShowLexivoTrayW(nullptr), 0u);
  // No resident runs and, without a display, none can start: returns at once.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Show();
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
}

// A resident of the test's own, answering on a thread of its own while the exports wait.
class FakeResident {
 public:
  FakeResident() : claim_(lexivo::ClaimResident({})) {
    if (claim_.Listener) thread_ = std::thread([this] { Serve(); });
  }
  ~FakeResident() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Running() const { return claim_.Listener != nullptr; }
  std::vector<lexivo::TResidentMessage> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{claim_.Listener->Fd(), POLLIN, 0};
      ::poll(&p, 1, 10);
      claim_.Listener->ReadReady([this](const lexivo::TResidentFrame& frame) {
        const auto message = lexivo::DecodeResidentMessage(frame.Line);
        std::lock_guard lock(mutex_);
        if (message) messages_.push_back(*message);
        return message.has_value();
      });
    }
  }

  lexivo::TResidentClaim claim_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<lexivo::TResidentMessage> messages_;
};

TEST_F(ExportsTest, TheTrayFunctionsReachTheRunningResident) {
  using K = lexivo::TResidentMessageKind;
  FakeResident resident;
  ASSERT_TRUE(resident.Running());
  const uintptr_t pid = static_cast<uintptr_t>(::getpid());
  const std::string long_word(150, 'w');

  EXPECT_EQ(ShowLexivoTray("caf\xe9"), pid);
  EXPECT_EQ(ShowLexivoTrayW(u"na\u00efve"), pid);
  EXPECT_EQ(ShowLexivoTray(long_word.c_str()), pid);
  EXPECT_EQ(ShowLexivoTray(nullptr), pid);
  ShowRunDLL(0, nullptr, "dog", 1);
  ShowRunDLLW(0, nullptr, u"", 1);  // empty: shown without a word, no window here
  Show();
  const std::vector<lexivo::TResidentMessage> want = {
      {K::ShowWord, u"café", 0, ""}, {K::ShowWord, u"naïve", 0, ""}, {K::ShowWord, std::u16string(100, u'w'), 0, ""},
      {K::Show, u"", 0, ""},         {K::ShowWord, u"dog", 0, ""},   {K::Show, u"", 0, ""},
      {K::ShowNow, u"", 0, ""},
  };
  std::vector<lexivo::TResidentMessage> got = resident.Take();
  for (auto& m : got) m.Token.clear();  // whatever the test's environment holds
  EXPECT_EQ(got, want);
}

TEST_F(ExportsTest, ReplaceReturnsTheChosenSynonymAndEscReturnsNothing) {
  if (!HaveDb) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  QString chosen;
  WhenModal([&](QWidget* w) {
    QListWidget* list = WordList(w);
    ASSERT_TRUE(list && list->count() > 1);
    list->setCurrentRow(1);
    chosen = list->item(1)->text().section(QStringLiteral(" ["), 0, 0);
    QPushButton* replace = ButtonCaptioned(w, QStringLiteral("&Replace"));
    ASSERT_TRUE(replace);
    QTest::mouseClick(replace, Qt::LeftButton);
  });
  char16_t result[256] = u"untouched";
  EXPECT_EQ(ShowModalLexivoW(u"happy", result, 1, 0), -1);
  EXPECT_FALSE(chosen.isEmpty());
  EXPECT_EQ(QString::fromStdU16String(result), chosen);

  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  char16_t kept[16] = u"untouched";
  EXPECT_EQ(ShowModalLexivoW(u"happy", kept, 1, 0), 0);
  EXPECT_EQ(std::u16string(kept), u"untouched");
}

TEST_F(ExportsTest, CopyModeCopiesAndAlwaysReturnsZero) {
  if (!HaveDb) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  QApplication::clipboard()->clear();
  bool stayed_open = false;
  WhenModal([&](QWidget* w) {
    QPushButton* copy = ButtonCaptioned(w, QStringLiteral("&Copy"));
    ASSERT_TRUE(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    stayed_open = w->isVisible();
    w->close();
  });
  char result[64] = "untouched";
  // 8-bit text is Windows-1252: "caf\xe9" is café.
  EXPECT_EQ(ShowModalLexivo("caf\xe9", result, 0, 0), 0);
  EXPECT_TRUE(stayed_open);
  EXPECT_STREQ(result, "untouched");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("café"));
}

TEST_F(ExportsTest, ThePointerValueOneOpensMinimizedWithNoWord) {
  if (!HaveDb) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  bool minimized = false;
  WhenModal([&](QWidget* w) {
    minimized = w->windowState() & Qt::WindowMinimized;
    w->close();
  });
  EXPECT_EQ(ShowModalLexivo(reinterpret_cast<const char*>(1), nullptr, 1, 0), 0);
  EXPECT_TRUE(minimized);
}

TEST_F(ExportsTest, AMissingDatabaseIsShownAndGivesZero) {
  setenv("LEXIVO_DB", (Home.path() + "/missing.lx6").toUtf8().constData(), 1);
  QStringList messages;
  // Answers every box the way a user who gives up would: OK, then Cancel in the file dialog.
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
      messages << box->windowTitle() + ": " + box->text();
      box->accept();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
      dialog->reject();
    }
  });
  user.start();
  char16_t result[16] = u"untouched";
  EXPECT_EQ(ShowModalLexivoW(u"dog", result, 1, 0), 0);
  EXPECT_EQ(std::u16string(result), u"untouched");
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_EQ(messages.last(), QStringLiteral("Could not show Lexivo: Error: Operation aborted"));
}

TEST_F(ExportsTest, ACallFromAnotherThreadShowsNothing) {
  int16_t modal = 1;
  uintptr_t modeless = 1;
  std::thread other([&] {
    modal = ShowModalLexivoW(u"dog", nullptr, 1, 0);
    modeless = ShowLexivoW(u"dog", 0);
  });
  other.join();
  EXPECT_EQ(modal, 0);
  EXPECT_EQ(modeless, 0u);
}

TEST_F(ExportsTest, AModelessWindowLivesUntilClosedAndThenGoes) {
  if (!HaveDb) GTEST_SKIP() << "LEXIVO_REAL_DB is not set";
  const uintptr_t id = ShowLexivoW(u"dog", 0);
  ASSERT_NE(id, 0u);
  QPointer<QWidget> window;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && static_cast<uintptr_t>(w->winId()) == id) window = w;
  ASSERT_TRUE(window);
  window->close();
  QTest::qWait(50);  // the deferred delete runs
  EXPECT_TRUE(window.isNull());
}

}  // namespace
