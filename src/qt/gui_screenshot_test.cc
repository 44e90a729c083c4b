// `lexivo gui WORD --screenshot FILE`, run as the user runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/real_db.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

#ifdef LEXIVO_TOOL_PATH

// Code is -1 when the tool did not exit normally, so a crash never matches an expected status.
struct TRun {
  int Code = -1;
  QString Stderr;
};

TRun RunTool(const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(LEXIVO_TOOL_PATH), args);
  // The wait gives up after 120 seconds; the failure is recorded, and the status is still read.
  EXPECT_TRUE(p.waitForFinished(120000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

QProcessEnvironment Offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the window open and render without a display.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

// The picture is a whole PNG of the window, and no temporary file is left beside it.
void ExpectScreenshot(const QString& db) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("dog.png"));
  const TRun run = RunTool({QStringLiteral("--db"), db, QStringLiteral("gui"), QStringLiteral("dog"),
                            QStringLiteral("--screenshot"), file},
                           Offscreen());
  ASSERT_EQ(run.Code, 0) << run.Stderr.toStdString();
  QFile png(file);
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  // These are the eight bytes every PNG file starts with.
  EXPECT_TRUE(png.read(8).startsWith("\x89PNG\r\n\x1a\n"));
  const QImage image(file);
  EXPECT_GE(image.width(), 300);
  EXPECT_GE(image.height(), 300);
  // The folder must hold only the picture, so no temporary file is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("dog.png")});
}

TEST(GuiScreenshotTest, SyntheticDatabase) {
  ExpectScreenshot(QString::fromStdString(testing::SharedSyntheticDbPath()));
}

TEST(GuiScreenshotTest, RealDatabase) {
  const std::string real = testing::RealDbOrSkip();
  // An empty path means RealDbOrSkip skipped the test, so the test ends here.
  if (real.empty()) return;
  ExpectScreenshot(QString::fromStdString(real));
}

// What keeps the window from opening or the picture from being written is said on
// stderr with the exit status, and no file is left.
TEST(GuiScreenshotTest, FailuresAreReported) {
  const QString db = QString::fromStdString(testing::SharedSyntheticDbPath());
  QTemporaryDir dir;
  QProcessEnvironment no_display = QProcessEnvironment::systemEnvironment();
  // Removing these variables leaves the tool no display to open; that case expects status 2 and
  // "no display".
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) no_display.remove(QString::fromUtf8(name));
  const struct {
    const char* name;
    QString db;
    QString file;
    QProcessEnvironment env;
    int code;
    const char* message;
  } cases[] = {
      {"folder missing", db, dir.filePath(QStringLiteral("no/such/x.png")), Offscreen(), 3, "cannot write"},
      {"no display", db, dir.filePath(QStringLiteral("x.png")), no_display, 2, "no display"},
      {"no database", dir.filePath(QStringLiteral("none.lx6")), dir.filePath(QStringLiteral("x.png")), Offscreen(), 3,
       "none.lx6"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE labels each failure with its case's name.
    SCOPED_TRACE(c.name);
    const TRun run = RunTool({QStringLiteral("--db"), c.db, QStringLiteral("gui"), QStringLiteral("dog"),
                              QStringLiteral("--screenshot"), c.file},
                             c.env);
    EXPECT_EQ(run.Code, c.code);
    EXPECT_TRUE(run.Stderr.contains(QString::fromUtf8(c.message))) << run.Stderr.toStdString();
    // No picture may exist at the target path after a failure.
    EXPECT_FALSE(QFile::exists(c.file));
  }
}

#endif  // LEXIVO_TOOL_PATH

}  // namespace
}  // namespace lexivo
