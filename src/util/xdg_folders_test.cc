/*
 * Checks how the XDG base folders, the special folders, CreateUserFolder and AddPathDelim behave
 * under controlled environment variables. EnvironmentTest makes a fresh temporary folder per test
 * and points HOME at it. Before each test it records and unsets the other XDG variables and
 * TMPDIR, so every expected default comes from that folder. TearDown restores the recorded values
 * and removes the folder.
 */
#include "util/xdg_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace lexivo {
namespace {

namespace fs = std::filesystem;

// Sets the variables of one test (nullopt: unset) and puts the old values back after it.
class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's own writable buffer
    // rather than a copy.
    std::string pattern = (fs::temp_directory_path() / "lexivo-folders-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_CONFIG_DIRS", "TMPDIR"}) {
      const char* value = std::getenv(name);
      // An unset variable is stored as nullopt, so TearDown unsets it again instead of leaving it
      // set to an empty string.
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
      ::unsetenv(name);
    }
    Set("HOME", dir_.string());
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    fs::remove_all(dir_);
  }
  static void Set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
  // Home("x") is the temporary home joined with x, e.g. "<dir>/.config".
  std::string Home(const std::string& rest) const { return (dir_ / rest).string(); }

  fs::path dir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(EnvironmentTest, BaseDirectoriesDefaultUnderHomeAndIgnoreRelativeValues) {
  EXPECT_EQ(XdgConfigHome(), Home(".config"));
  EXPECT_EQ(XdgDataHome(), Home(".local/share"));
  EXPECT_EQ(XdgCacheHome(), Home(".cache"));
  EXPECT_EQ(XdgConfigDirs(), std::vector<fs::path>{"/etc/xdg"});

  Set("XDG_CONFIG_HOME", "/cfg");
  // A relative value and an empty value (next line) are ignored, so both fall back to the defaults
  // under HOME.
  Set("XDG_DATA_HOME", "relative/data");
  Set("XDG_CACHE_HOME", "");
  // The "rel" and empty entries are dropped, and "/b/" keeps its trailing slash, leaving {"/a",
  // "/b/"}.
  Set("XDG_CONFIG_DIRS", "/a:rel::/b/");
  EXPECT_EQ(XdgConfigHome(), "/cfg");
  EXPECT_EQ(XdgDataHome(), Home(".local/share"));
  EXPECT_EQ(XdgCacheHome(), Home(".cache"));
  EXPECT_EQ(XdgConfigDirs(), (std::vector<fs::path>{"/a", "/b/"}));

  // Only absoluteness is checked for a relative HOME, not which folder is returned.
  Set("HOME", "not/absolute");
  EXPECT_TRUE(HomeFolder().is_absolute());
}

TEST_F(EnvironmentTest, SpecialFoldersMapToXdgAndEndWithSlash) {
  Set("XDG_DATA_HOME", "/data");
  // The config home sits inside the temporary home so that user-dirs.dirs can be written there.
  Set("XDG_CONFIG_HOME", Home("cfg"));
  Set("XDG_CACHE_HOME", "/cache");
  Set("TMPDIR", "/var/tmp");
  fs::create_directory(Home("cfg"));
  // The entries exercise $HOME expansion, an absolute path, a relative path that falls back to the
  // default name, and escaped quotes that are unquoted.
  std::ofstream(Home("cfg/user-dirs.dirs"))
      << "# written by xdg-user-dirs-update\n"
         "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n"
         "XDG_TEMPLATES_DIR=\"relative\"\n"
         "XDG_MUSIC_DIR=\"$HOME/My \\\"Music\\\"\"\n";
  struct Case {
    TSpecialFolder kind;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {TSpecialFolder::kDesktop, Home("Schreibtisch/")},
      {TSpecialFolder::kDocuments, "/srv/docs/"},
      {TSpecialFolder::kTemplates, Home("Templates/")},  // a relative entry is ignored
      {TSpecialFolder::kMusic, Home("My \"Music\"/")},
      {TSpecialFolder::kAppData, "/data/"},
      {TSpecialFolder::kPrograms, "/data/applications/"},
      {TSpecialFolder::kStartMenu, "/data/applications/"},
      {TSpecialFolder::kFonts, "/data/fonts/"},
      {TSpecialFolder::kStartup, Home("cfg/autostart/")},
      {TSpecialFolder::kInternetCache, "/cache/"},
      {TSpecialFolder::kCommonStartup, "/etc/xdg/autostart/"},
      {TSpecialFolder::kCommonPrograms, "/usr/share/applications/"},
      {TSpecialFolder::kCommonStartMenu, "/usr/share/applications/"},
      {TSpecialFolder::kCommonAppData, "/usr/share/"},
      {TSpecialFolder::kProgramFiles, "/usr/"},
      {TSpecialFolder::kTemp, "/var/tmp/"},
  };
  for (const Case& c : cases) {
    // On a mismatch the kind is printed as its number.
    EXPECT_EQ(GetSpecialFolder(c.kind).string(), c.folder) << static_cast<int>(c.kind);
  }
  ::unsetenv("TMPDIR");
  // Without TMPDIR the temporary folder falls back to /tmp/.
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::kTemp).string(), "/tmp/");
}

TEST_F(EnvironmentTest, UserFoldersFallBackWithoutUserDirsFile) {
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::kDesktop).string(), Home("Desktop/"));
  EXPECT_EQ(GetSpecialFolder(TSpecialFolder::kMusic).string(), Home("Music/"));
}

TEST(SpecialFolderTest, KindsWithoutLinuxFolderRaise) {
  // Besides the listed kinds, -1 and 25 check values outside the enumeration; all must throw
  // invalid_argument with that exact message.
  for (int kind : {5, 7, 8, 11, 12, 14, 15, 21, 22, -1, 25}) {
    try {
      GetSpecialFolder(static_cast<TSpecialFolder>(kind));
      ADD_FAILURE() << "kind " << kind;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "GetSpecialFolder: no such folder on Linux");
    }
  }
}

TEST_F(EnvironmentTest, CreateUserFolderMakesPrivateParentsAndKeepsExistingOnes) {
  ::chmod(dir_.c_str(), 0755);
  CreateUserFolder(dir_ / "a/b/c/");
  // The same path without a trailing slash must succeed even though every level now exists.
  CreateUserFolder(dir_ / "a/b/c");
  for (const char* sub : {"a", "a/b", "a/b/c"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / sub).c_str(), &st), 0) << sub;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
  }
  struct stat st {};
  ::stat(dir_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  std::ofstream(dir_ / "file");
  try {
    // A plain file in the path must surface as a system_error carrying ENOTDIR.
    CreateUserFolder(dir_ / "file/sub");
    ADD_FAILURE() << "created a folder under a file";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOTDIR);
  }
}

TEST(AddPathDelimTest, AppendsOneSlash) {
  EXPECT_EQ(AddPathDelim("/usr"), "/usr/");
  EXPECT_EQ(AddPathDelim("/usr/"), "/usr/");
  // An empty path stays empty instead of becoming "/".
  EXPECT_EQ(AddPathDelim(""), "");
}

}  // namespace
}  // namespace lexivo
