/*
 * Tests TQtResidentView through a TViewSession fixture. The fixture keeps its settings in a
 * temporary folder, points the window environment at the shared synthetic database and records
 * every trace line the view writes. One test looks words up and checks that the window is made on
 * the first lookup, kept and shown again after the user closes it, and left as it was for an empty
 * word. The other saves resident settings and reads them back from the settings store.
 */
#include "qt/resident_view.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "tests/synthetic_db.h"
#include "util/text.h"
#include "window/window_settings.h"

namespace lexivo {
namespace {

// Members are built in the order declared, so dir exists before settings use its path and trace
// exists before the view's callback can push into it; destruction runs in reverse, so the view
// goes first.
struct TViewSession {
  QTemporaryDir dir;
  std::shared_ptr<const TSettingData> settings;
  std::vector<std::string> trace;
  std::unique_ptr<TQtResidentView> view;

  TViewSession() {
    const std::filesystem::path root = dir.path().toStdString();
    settings = std::make_shared<const TSettingData>(root, TSettingRoot{root / "user", false},
                                                    TSettingRoot{root / "machine", true});
    TWindowEnvironment env;
    const std::string db = testing::SharedSyntheticDbPath();
    // The lambda copies the path, so it stays valid after the constructor returns.
    env.FindDatabase = [db]() -> std::optional<std::u16string> { return Utf8ToUtf16(db); };
    view = std::make_unique<TQtResidentView>(env, TDesktopServices{}, settings,
                                             [this](const std::string& line) { trace.push_back(line); });
  }

  void Show(std::u16string word) {
    TStartLookupData data;
    data.LexivoShowWord = std::move(word);
    view->ShowDictionary(data);
  }
  // Reads the word from the key-word edit box; Window() is null before the first lookup, so call
  // this only after one.
  QString Shown() const { return view->Window()->Widgets().KeyWord->Edit()->text(); }
};

TEST(ResidentViewTest, TheWindowIsKeptBetweenLookups) {
  TViewSession s;
  EXPECT_EQ(s.view->Window(), nullptr);
  s.Show(u"dog");
  TLxMainWindow* window = s.view->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(s.Shown(), "dog");
  ASSERT_EQ(s.trace.size(), 1u);
  // The first lookup writes exactly one JSON trace line with the word asked for and the word
  // shown.
  EXPECT_EQ(s.trace[0], R"({"event":"window","shown":"dog","word":"dog"})");

  // Closed by the user: hidden, not destroyed, and shown again on the next lookup.
  window->close();
  EXPECT_FALSE(window->isVisible());
  s.Show(u"cat");
  // The same pointer comes back, so closing hid the window rather than destroying it.
  EXPECT_EQ(s.view->Window(), window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(s.Shown(), "cat");

  // No word: the window as it was.
  s.Show(u"");
  EXPECT_EQ(s.Shown(), "cat");
}

TEST(ResidentViewTest, SavedTriggersReadBackFromTheStore) {
  TViewSession s;
  TResidentSettings changed;
  changed.HotKey = 49218;  // Ctrl+Alt+B, the letter fallback
  changed.MHotKey = 0;
  changed.DisableCOM = true;
  s.view->SaveSettings(changed);
  TSettingFile file = s.settings->GetSettingFile();
  ASSERT_TRUE(file.OpenKeyReadOnly(kRegKey));
  TResidentSettings read;
  read.Load(file, nullptr);
  // Comparing whole structs checks that every saved field round-trips through the store.
  EXPECT_EQ(read, changed);
}

}  // namespace
}  // namespace lexivo
