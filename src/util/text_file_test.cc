/*
 * Checks the text-file layer on real files: mark detection in DecodeText, a round trip through
 * each TTextEncoding, carriage-return stripping and Windows-1252 reading, then the file_io
 * guarantees beneath them, namely errno-carrying errors that name the path, the size limit, and
 * replacement that keeps mode and links and leaves no temporary behind. Each fixture test gets its
 * own mkdtemp folder, and Names lists it to show that no stray file remains.
 */
#include "util/text_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace lexivo {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed with everything in it afterwards.
class TextFileTest : public ::testing::Test {
 protected:
  // mkdtemp rewrites the XXXXXX in place, so afterwards pattern holds the created folder's path.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "lexivo-textfile-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path File(const std::string& name) const { return dir_ / name; }
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // next line reads them.
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Yields the errno of a std::system_error, or 0 when the action succeeds; any other exception
  // escapes.
  static int ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::system_error& e) {
      return e.code().value();
    }
    return 0;
  }

  fs::path dir_;
};

TEST(DecodeTextTest, MarkSelectsTheEncodingAndIsDropped) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  };
  // The UTF-16LE bytes 3D D8 00 DE are the pair D83D DE00, kept as two units; strings holding NULs
  // need their length given, here 10 and 6 bytes.
  const std::vector<Case> cases = {
      {"no mark is UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
      {"UTF-8 mark", "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
      {"UTF-16LE", std::string("\xFF\xFE" "a\0\xE9\0\x3D\xD8\x00\xDE", 10), u"a\u00E9\xD83D\xDE00"},
      {"UTF-16BE", std::string("\xFE\xFF\0a\0\xE9", 6), u"a\u00E9"},
      {"UTF-16 odd last byte", std::string("\xFF\xFE" "a\0b", 5), u"a\uFFFD"},
      {"mark only", "\xFF\xFE", u""},
      {"malformed UTF-8 kept as U+FFFD", "a\xFFz", u"a\uFFFDz"},
      {"empty", "", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeText(c.bytes), c.text) << c.name;
}

TEST_F(TextFileTest, EveryEncodingRoundTrips) {
  const std::u16string text = u"line one\r\ncaf\u00E9 \u20AC \xD83D\xDE00\n";
  struct Case {
    TTextEncoding encoding;
    std::string mark;
  };
  const std::vector<Case> cases = {{TTextEncoding::kUtf8, ""},
                                   {TTextEncoding::kUtf8Bom, "\xEF\xBB\xBF"},
                                   {TTextEncoding::kUtf16LE, "\xFF\xFE"},
                                   {TTextEncoding::kUtf16BE, "\xFE\xFF"}};
  for (const Case& c : cases) {
    WriteTextFile(File("t.txt"), text, c.encoding);
    const std::string bytes = ReadFileBytes(File("t.txt"));
    EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
    EXPECT_EQ(ReadTextFile(File("t.txt"), false), text);
    EXPECT_EQ(ReadTextFile(File("t.txt"), true), u"line one\ncaf\u00E9 \u20AC \xD83D\xDE00");
  }
  // The last write was UTF-16BE: 2 mark bytes plus 2 per unit, and text has 20 units, so 42 bytes.
  EXPECT_EQ(ReadFileBytes(File("t.txt")).size(), 2 + 2 * text.size());
}

TEST_F(TextFileTest, StripCrRemovesEveryCarriageReturnThenTrailingLineFeeds) {
  // Dropping every CR gives "a\nbc\n\n\n", and then the three trailing LFs go.
  Put("crlf.txt", "a\r\nb\rc\r\n\r\n\n");
  EXPECT_EQ(ReadTextFile(File("crlf.txt"), true), u"a\nbc");
  EXPECT_EQ(ReadTextFile(File("crlf.txt"), false), u"a\r\nb\rc\r\n\r\n\n");
}

TEST_F(TextFileTest, Cp1252ReadsEveryByteWithoutMarkDetection) {
  // The UTF-8 mark is read as three Latin-1 letters, 0x80 as the euro sign and 0x93 as a left
  // double quote, and the CR LF at the end is stripped.
  Put("w.txt", "\xEF\xBB\xBF\x80\x93x\r\n");
  EXPECT_EQ(ReadTextFile1252(File("w.txt"), true), u"\u00EF\u00BB\u00BF\u20AC\u201Cx");
}

TEST_F(TextFileTest, ReadErrorsNameTheFileAndCarryErrno) {
  ::mkfifo(File("fifo").c_str(), 0600);
  fs::create_directory(File("folder"));
  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"missing", ENOENT}, Case{"folder", EISDIR}, Case{"fifo", EINVAL}}) {
    try {
      ReadTextFile(File(c.name), true);
      ADD_FAILURE() << c.name << " read without error";
    } catch (const std::system_error& e) {
      EXPECT_EQ(e.code().value(), c.error) << c.name;
      EXPECT_NE(std::string(e.what()).find(File(c.name).string()), std::string::npos) << e.what();
    }
  }
}

TEST_F(TextFileTest, TooLongFileIsRefusedBeforeReading) {
  {
    std::ofstream big(File("big"), std::ios::binary);
    // Seeking to the limit and writing one byte makes a file one byte over it without writing the
    // bytes before.
    big.seekp(static_cast<std::streamoff>(kMaxTextFileSize));
    big.put('x');
  }
  EXPECT_EQ(ErrorOf([&] { ReadFileBytes(File("big")); }), EFBIG);
}

TEST_F(TextFileTest, ReplacesKeepingModeAndLeavesNoTemporaryFile) {
  Put("s.conf", "old");
  ::chmod(File("s.conf").c_str(), 0640);
  WriteFileAtomically(File("s.conf"), "new");
  EXPECT_EQ(ReadFileBytes(File("s.conf")), "new");
  struct stat st {};
  ASSERT_EQ(::stat(File("s.conf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets mode 0600, and empty content still yields an existing, empty file.
  WriteFileAtomically(File("fresh"), "");
  ASSERT_EQ(::stat(File("fresh").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"fresh", "s.conf"}));
}

TEST_F(TextFileTest, WritingThroughASymbolicLinkKeepsTheLink) {
  fs::create_directory(File("real"));
  Put("real/b.txt", "old");
  fs::create_symlink(File("real/b.txt"), File("link.txt"));
  WriteFileAtomically(File("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(File("link.txt")));
  EXPECT_EQ(ReadFileBytes(File("real/b.txt")), "new");
}

TEST_F(TextFileTest, FailedWriteLeavesOldFileAndNoTemporary) {
  fs::create_directory(File("a folder"));
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(File("a folder"), "x"); }), EISDIR);
  EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(File("no/such/folder.txt"), "x"); }), ENOENT);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a folder"}));
}

// The disk filling up in the middle of a save: the file size limit makes write() fail
// after a few bytes, in a child process so the limit stays there.
TEST_F(TextFileTest, DiskFullMidWriteKeepsTheOldFile) {
  Put("bookmarks.txt", "apple\nbanana\n");
  const auto save_on_full_disk = [&] {
    // Ignoring SIGXFSZ makes the over-limit write fail with EFBIG instead of ending the process,
    // and the 8-byte limit lies below the 100 bytes written; _Exit leaves the child without
    // running exit handlers.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int error = ErrorOf([&] { WriteFileAtomically(File("bookmarks.txt"), std::string(100, 'x')); });
    std::_Exit(error == EFBIG ? 0 : 1);
  };
  EXPECT_EXIT(save_on_full_disk(), ::testing::ExitedWithCode(0), "");
  // The parent, without the limit, must still see the old content and no temporary file.
  EXPECT_EQ(ReadFileBytes(File("bookmarks.txt")), "apple\nbanana\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"bookmarks.txt"}));
}

}  // namespace
}  // namespace lexivo
