// The order in which the command looks for its database, with the environment and
// temporary files.
#include "window/database_locator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "lexical/errors.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

using testing::TempDir;

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Puts back every variable that Set touched: its saved value, or unset when it had none before
  // the first Set.
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    // Only the first Set of a name records the old value, so several Sets in one test still
    // restore the value from before the test.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name.c_str(), value, 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  // nullopt marks a variable that was unset, which is distinct from one set to an empty string.
  std::map<std::string, std::optional<std::string>> saved_;
};

// Returns the ELxError message, or an empty string when LocateDatabase returns normally; other
// exception types pass through.
std::string ErrorOf(const TDatabaseSearch& search) {
  try {
    LocateDatabase(search);
  } catch (const ELxError& e) {
    return e.what();
  }
  return "";
}

TEST(DatabaseLocator, EnvironmentGivesTheSearchOrder) {
  ScopedEnv env;
  env.Set("HOME", "/home/ann");
  env.Set("LEXIVO_DB", nullptr);
  // The expected third place depends on the executable's folder. If that folder were unknown the
  // path would be just "/lexivo.lx6" and the place would be left out, so the assertion stops the
  // test there.
  const std::string beside = ExecutableDir() + "/lexivo.lx6";
  ASSERT_NE(beside, "/lexivo.lx6");

  env.Set("XDG_DATA_HOME", "/data/ann");
  TDatabaseSearch s = TDatabaseSearch::FromEnvironment("");
  EXPECT_EQ(s.Places, (std::vector<std::string>{"/data/ann/lexivo/lexivo.lx6", kSystemDatabase, beside}));
  EXPECT_EQ(s.Option, "");
  EXPECT_EQ(s.Variable, "");

  // Unset, empty and relative values of XDG_DATA_HOME all mean the default folder.
  for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/data"}) {
    env.Set("XDG_DATA_HOME", xdg);
    EXPECT_EQ(TDatabaseSearch::FromEnvironment("").Places.front(), "/home/ann/.local/share/lexivo/lexivo.lx6")
        << (xdg ? xdg : "unset");
  }
  EXPECT_EQ(DefaultDatabasePath(), "/home/ann/.local/share/lexivo/lexivo.lx6");

  // With both the option and the variable set, each is recorded as given.
  env.Set("LEXIVO_DB", "/srv/words.lx6");
  s = TDatabaseSearch::FromEnvironment("mine.lx6");
  EXPECT_EQ(s.Option, "mine.lx6");
  EXPECT_EQ(s.Variable, "/srv/words.lx6");
  env.Set("LEXIVO_DB", "");
  EXPECT_EQ(TDatabaseSearch::FromEnvironment("").Variable, "") << "an empty variable counts as unset";
}

class LocateTest : public ::testing::Test {
 protected:
  // Writes one byte so that the path exists as a readable regular file; LocateDatabase never looks
  // at the contents.
  std::string Make(const std::string& name) {
    const std::string path = dir_.File(name);
    std::ofstream(path) << "x";
    return path;
  }
  TempDir dir_;
};

TEST_F(LocateTest, FirstGivenOrExistingPathWins) {
  const std::string option = Make("option.lx6");
  const std::string variable = Make("variable.lx6");
  const std::string user = Make("user.lx6");
  const std::string beside = Make("beside.lx6");
  // This path inside the temporary folder is never created.
  const std::string absent = dir_.File("absent.lx6");
  // Each case's search is written as {Option, Variable, Places}. The last case has two missing
  // places ahead of the one that exists.
  struct Case {
    const char* name;
    TDatabaseSearch search;
    std::string want;
  } cases[] = {
      {"option first", {option, variable, {user, beside}}, option},
      {"then the variable", {"", variable, {user, beside}}, variable},
      {"then the first place that exists", {"", "", {absent, user, beside}}, user},
      {"down to the executable's folder", {"", "", {absent, absent + "2", beside}}, beside},
  };
  for (const Case& c : cases) {
    std::string got;
    EXPECT_NO_THROW(got = LocateDatabase(c.search)) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST_F(LocateTest, NamedPathsAreNotSearchedPast) {
  const std::string user = Make("user.lx6");
  const std::string absent = dir_.File("absent.lx6");
  // A folder with a database-like name, to reach the "is a folder" message.
  std::filesystem::create_directory(dir_.File("folder.lx6"));
  struct Case {
    const char* name;
    TDatabaseSearch search;
    std::string want;
  } cases[] = {
      {"missing option", {absent, "", {user}}, "database file " + absent + " (given by --db) does not exist"},
      {"missing variable", {"", absent, {user}}, "database file " + absent + " (named by LEXIVO_DB) does not exist"},
      {"option is a folder", {dir_.File("folder.lx6"), "", {user}},
       dir_.File("folder.lx6") + " (given by --db) is a folder, not a database file"},
      {"a searched folder is reported", {"", "", {dir_.File("folder.lx6"), user}},
       dir_.File("folder.lx6") + " is a folder, not a database file"},
      {"a device is not a file", {"/dev/null", "", {user}}, "/dev/null (given by --db) is not a regular file"},
  };
  // Each case has an existing file among the places after the failing path, which shows the error
  // is thrown without falling back.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.search), c.want) << c.name;
}

TEST_F(LocateTest, NothingFoundNamesEveryPlaceAndTheBuildCommand) {
  ScopedEnv env;
  // Makes DefaultDatabasePath predictable, so the suggested build target is
  // <tmp>/xdg/lexivo/lexivo.lx6.
  env.Set("XDG_DATA_HOME", dir_.File("xdg").c_str());
  // Neither a.lx6 nor b.lx6 is created.
  const TDatabaseSearch search{"", "", {dir_.File("a.lx6"), dir_.File("b.lx6")}};
  EXPECT_EQ(ErrorOf(search), "no database found (looked in " + dir_.File("a.lx6") + ", " + dir_.File("b.lx6") +
                                 "); build one with: lexivo build-db --out " + dir_.File("xdg") +
                                 "/lexivo/lexivo.lx6");
}

}  // namespace
}  // namespace lexivo
