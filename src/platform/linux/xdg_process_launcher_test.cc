/*
 * Tests TXdgProcessLauncher by really starting programs through fork and execve, each test inside
 * a fresh temporary folder that TearDown deletes. Opener tests hand the launcher a shell script
 * from that folder, which records its one argument in the file "opened". Detached launches return
 * before the program is done, so results are polled with WaitForFile instead of read at once.
 */
#include "platform/linux/xdg_process_launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace lexivo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A fresh folder per test, with a stand-in for xdg-open that writes the address it was
// given to the file "opened", so that no test ever starts a browser.
class ProcessLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, which is why it is given the string's own writable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "lexivo-launch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The script writes "opened.tmp" and then renames it, so WaitForFile, which only polls for
    // existence, never reads a half-written file. "$(dirname "$0")" keeps both files in the
    // script's folder whatever the working directory is.
    std::ofstream(dir_ / "opener") << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                                      "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n";
    // Execute permission is needed, since FindProgram checks access(X_OK) before anything is
    // forked.
    fs::permissions(dir_ / "opener", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Waits up to 5 s for `name` to appear and returns its content, or "(none)".
  std::string WaitForFile(const std::string& name) const {
    // 500 rounds of 10 ms give the 5 s limit.
    for (int i = 0; i < 500 && !fs::exists(dir_ / name); ++i) std::this_thread::sleep_for(10ms);
    if (!fs::exists(dir_ / name)) return "(none)";
    std::stringstream content;
    content << std::ifstream(dir_ / name).rdbuf();
    return content.str();
  }

  fs::path dir_;
};

TEST_F(ProcessLauncherTest, StartsProgramsAndReportsThoseThatCannotStart) {
  std::ofstream(dir_ / "not-executable") << "#!/bin/sh\n";
  // Without execute permission FindProgram's access check fails, so RunProgram returns false
  // before forking.
  fs::permissions(dir_ / "not-executable", fs::perms::owner_read | fs::perms::owner_write);
  // Passes every check before starting; only execve itself fails.
  std::ofstream(dir_ / "bad-interpreter") << "#!/nonexistent/interpreter\n";
  fs::permissions(dir_ / "bad-interpreter", fs::perms::owner_all);
  TXdgProcessLauncher launcher;
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    bool started;
  };
  const std::vector<Case> cases = {
      {"absolute", {"/bin/true"}, true},
      {"found on PATH", {"true", "ignored argument"}, true},
      {"a program that fails still started", {"/bin/false"}, true},
      {"missing", {"/nonexistent/program"}, false},
      {"missing on PATH", {"lexivo-no-such-program"}, false},
      {"not executable", {(dir_ / "not-executable").string()}, false},
      {"execve fails", {(dir_ / "bad-interpreter").string()}, false},
      {"a folder", {"/usr"}, false},
      {"empty program", {""}, false},
      {"no argv", {}, false},
  };
  // Every case runs both waiting and detached. Detached, the execve result comes back from the
  // grandchild through the close-on-exec pipe, so both modes must agree.
  for (const Case& c : cases) {
    EXPECT_EQ(launcher.RunProgram(c.argv, true), c.started) << c.name << " (waiting)";
    EXPECT_EQ(launcher.RunProgram(c.argv, false), c.started) << c.name << " (detached)";
  }
}

TEST_F(ProcessLauncherTest, ArgumentsArriveAsTheyAreWithoutAShell) {
  TXdgProcessLauncher launcher;
  const std::string out = (dir_ / "args").string();
  const std::vector<std::string> tricky = {"two words", "$(touch pwned)", "; touch pwned", "\"'*", ""};
  // Under sh -c, "$0" is the first argument after the script (the output path) and "$@" the rest.
  // printf '%s|' ends each with a bar, so the empty last argument shows as the final "||".
  std::vector<std::string> argv = {"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out};
  argv.insert(argv.end(), tricky.begin(), tricky.end());
  ASSERT_TRUE(launcher.RunProgram(argv, true));
  EXPECT_EQ(WaitForFile("args"), "two words|$(touch pwned)|; touch pwned|\"'*||");
  // "pwned" could only appear if some shell had interpreted the arguments.
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(ProcessLauncherTest, WaitsForTheEndOnlyWhenAsked) {
  TXdgProcessLauncher launcher;
  const std::string marker = (dir_ / "done").string();
  ASSERT_TRUE(launcher.RunProgram({"/bin/sh", "-c", "sleep 0.2; : > \"$0\"", marker}, true));
  EXPECT_TRUE(fs::exists(marker));

  fs::remove(marker);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(launcher.RunProgram({"/bin/sh", "-c", "sleep 0.5; : > \"$0\"", marker}, false));
  // Detached, RunProgram returns once the first child exits and execve has succeeded, not after
  // the 0.5 s sleep; 400 ms stays below that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms);
  EXPECT_FALSE(fs::exists(marker));
  // The expected content is empty because ": >" creates an empty file.
  EXPECT_EQ(WaitForFile("done"), "");
}

TEST_F(ProcessLauncherTest, OpensOnlyWebAndMailAddresses) {
  TXdgProcessLauncher launcher((dir_ / "opener").string());
  struct Case {
    std::u16string address;
    std::string opened;  // empty: must not open
  };
  const std::vector<Case> cases = {
      {u"example.com", "http://example.com/"},
      {u"www.example.com/define?w=caf\u00E9", "http://www.example.com/define?w=caf\xC3\xA9"},
      {u"HTTPS://example.com/a", "HTTPS://example.com/a"},
      {u"mailto:words@example.com", "mailto:words@example.com"},
      {u"file:///etc/passwd", ""},
      {u"ftp://example.com/", ""},
      {u"/usr/bin/xterm", ""},
      {u"../../bin/sh", ""},
      {u".\\run.bat", ""},
      {u"http://example.com/\n-x", ""},
  };
  for (const Case& c : cases) {
    // Clearing "opened" first keeps one case's file from deciding the next case.
    fs::remove(dir_ / "opened");
    EXPECT_EQ(launcher.OpenURL(c.address), !c.opened.empty()) << c.opened;
    if (!c.opened.empty()) EXPECT_EQ(WaitForFile("opened"), c.opened);
    else EXPECT_FALSE(fs::exists(dir_ / "opened"));
  }
}

TEST_F(ProcessLauncherTest, OpensOnlyExistingAbsolutePaths) {
  TXdgProcessLauncher launcher((dir_ / "opener").string());
  std::ofstream(dir_ / "index.html") << "<p>help</p>";
  EXPECT_TRUE(launcher.OpenFile(dir_ / "index.html"));
  EXPECT_EQ(WaitForFile("opened"), (dir_ / "index.html").string());
  fs::remove(dir_ / "opened");
  EXPECT_FALSE(launcher.OpenFile(dir_ / "missing.html"));
  // A relative name is refused for being relative, whatever the working directory holds.
  EXPECT_FALSE(launcher.OpenFile("index.html"));
  EXPECT_FALSE(fs::exists(dir_ / "opened"));

  // With no such program FindProgram returns empty, so both calls fail without forking.
  TXdgProcessLauncher no_opener("lexivo-no-such-opener");
  EXPECT_FALSE(no_opener.OpenFile(dir_ / "index.html"));
  EXPECT_FALSE(no_opener.OpenURL(u"http://example.com/"));
}

}  // namespace
}  // namespace lexivo
