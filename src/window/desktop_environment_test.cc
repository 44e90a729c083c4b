// The desktop window's environment over a search of temporary files.
#include "window/desktop_environment.h"

#include <fstream>

#include <gmock/gmock.h>

#include "tests/synthetic_db.h"
#include "util/install_dirs.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Each case builds a fresh environment and calls its finder. Only found.lx6 exists, so it is the
// only path that may come back.
TEST(DesktopEnvironment, FindsWhatTheSearchFindsAndNothingElse) {
  testing::TempDir dir;
  const std::string db = dir.File("found.lx6");
  // Writes one byte so that found.lx6 exists on disk. absent.lx6 is never created.
  std::ofstream(db) << "x";
  const std::string absent = dir.File("absent.lx6");
  // The last case names the temporary folder itself, which must not count as a database file.
  struct Case {
    const char* name;
    TDatabaseSearch search;
    std::optional<std::u16string> want;
  } cases[] = {
      {"the first place that exists", {"", "", {absent, db}}, Utf8ToUtf16(db)},
      {"nothing in any place", {"", "", {absent}}, std::nullopt},
      {"a named file that is gone", {absent, "", {db}}, std::nullopt},
      {"a folder where the file should be", {dir.File(""), "", {}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const TWindowEnvironment env = DesktopEnvironment(c.search);
    // Optionals are compared, so a found path must equal the UTF-16 form of db exactly.
    EXPECT_EQ(env.FindDatabase(), c.want) << c.name;
    EXPECT_EQ(env.SystemFolder, LEXIVO_DATADIR) << c.name;
    EXPECT_FALSE(env.InResident) << c.name;
  }
}

}  // namespace
}  // namespace lexivo
