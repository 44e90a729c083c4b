#include "window/bookmarks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/synthetic_db.h"
#include "util/text.h"
#include "util/text_file.h"

namespace lexivo {
namespace {

namespace fs = std::filesystem;

class BookmarksTest : public ::testing::Test {
 protected:
  // The data folder does not exist yet: the first save creates it.
  fs::path Folder() const { return fs::path(dir_.File("data")) / "lexivo"; }
  fs::path File() const { return Folder() / "bookmarks.txt"; }

  void WriteFile(const std::string& bytes) const {
    fs::create_directories(Folder());
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  std::string ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::vector<std::u16string> Words(const TBookmarks& b) {
    std::vector<std::u16string> words;
    for (const TBookmark& item : b.Items()) words.push_back(item.Word);
    return words;
  }

  testing::TempDir dir_;
};

TEST_F(BookmarksTest, AddRenameDeleteAndSaveAsAUserWould) {
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());  // no file yet: an empty list
  EXPECT_TRUE(b.Items().empty());
  EXPECT_TRUE(b.Add(u"cat"));
  EXPECT_TRUE(b.Add(u" dog "));
  EXPECT_TRUE(b.Add(u"bird"));
  EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"bird", u"dog", u"cat"}));
  // Adding the third bookmark again moves it to the top; the length stays.
  EXPECT_TRUE(b.Add(u"cat"));
  EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"cat", u"bird", u"dog"}));
  EXPECT_FALSE(b.Add(u"  \t "));
  EXPECT_TRUE(b.Rename(1, u"parrot"));
  EXPECT_TRUE(b.Delete(2));
  EXPECT_FALSE(b.Delete(2));
  EXPECT_FALSE(b.Rename(5, u"x"));

  EXPECT_EQ(ReadFile(), "cat\nparrot\n");
  EXPECT_EQ(fs::status(Folder()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  TBookmarks again(Folder());
  ASSERT_TRUE(again.LoadBookmarks());
  EXPECT_EQ(Words(again), (std::vector<std::u16string>{u"cat", u"parrot"}));
}

// Words are stored trimmed and compared trimmed, so a stray blank makes no second
// bookmark, also against lines an older file holds untrimmed. Case still counts.
TEST_F(BookmarksTest, WordsCompareTrimmedButNotCaseBlind) {
  WriteFile("  cat\nPolish\nline one\n");
  TBookmarks b(Folder());
  EXPECT_TRUE(b.Add(u"cat "));
  EXPECT_TRUE(b.Add(u"polish"));
  EXPECT_TRUE(b.Add(u"line\r\none"));  // a pasted line break becomes a space
  EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"line  one", u"polish", u"cat", u"Polish", u"line one"}));
  // Renaming onto another bookmark's word leaves one of them, in the renamed place.
  EXPECT_TRUE(b.Rename(4, u" cat"));
  EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"line  one", u"polish", u"Polish", u"cat"}));
  EXPECT_FALSE(b.Rename(0, u" "));
  EXPECT_EQ(ReadFile(), "line  one\npolish\nPolish\ncat\n");
}

TEST_F(BookmarksTest, ReadsEveryEncodingAndLineEndAndWritesUtf8) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with a mark and CR LF", "\xEF\xBB\xBF" "caf\xC3\xA9\r\ndog\r\n"},
      {"UTF-8 with CR only", "caf\xC3\xA9\rdog"},
      {"UTF-16LE", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\n\0d\0o\0g\0", 18)},
      {"UTF-16BE", std::string("\xFE\xFF" "\0c\0a\0f\0\xE9\0\r\0\n\0d\0o\0g", 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    TBookmarks b(Folder());
    ASSERT_TRUE(b.LoadBookmarks());
    EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"café", u"dog"}));
    b.SaveBookmarks();
    EXPECT_EQ(ReadFile(), "caf\xC3\xA9\ndog\n");
  }
}

// A line that is not UTF-8 is shown with replacement characters but written back
// byte for byte, wherever the list moves it.
TEST_F(BookmarksTest, LinesThatAreNotUtf8AreKeptByteForByte) {
  WriteFile("good\nba\xFF" "d\ncaf\xC3\n\xE9t\xE9\n");
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());
  ASSERT_EQ(b.Items().size(), 4u);
  EXPECT_EQ(b.Items()[1], (TBookmark{u"ba\uFFFDd", "ba\xFF" "d"}));
  EXPECT_EQ(b.Items()[2].Word, u"caf\uFFFD");
  b.Add(u"new");
  EXPECT_EQ(ReadFile(), "new\ngood\nba\xFF" "d\ncaf\xC3\n\xE9t\xE9\n");
  // A typed word that looks the same is a different bookmark.
  b.Add(u"caf\uFFFD");
  b.Sort();
  EXPECT_EQ(ReadFile(), "ba\xFF" "d\ncaf\xEF\xBF\xBD\ncaf\xC3\ngood\nnew\n\xE9t\xE9\n");
}

// A first line that begins with the bytes of a byte-order mark is saved so that it reads
// back as the same line, and saving again writes the same bytes.
TEST_F(BookmarksTest, AFirstLineThatLooksLikeAByteOrderMarkSurvivesSaving) {
  const std::string cases[] = {
      " \n\xFF\xFEx\n",              // UTF-16LE mark bytes after a blank line that saving drops
      "\n\xFE\xFF\n",                 // the big-endian mark
      "\xEF\xBB\xBF\xEF\xBB\xBF" "dog\n",  // a word beginning with U+FEFF after the file's mark
  };
  for (const std::string& bytes : cases) {
    const std::vector<TBookmark> read = DecodeBookmarks(bytes);
    const std::string saved = EncodeBookmarks(read);
    ASSERT_FALSE(DecodeBookmarks(saved).empty());
    EXPECT_EQ(DecodeBookmarks(saved).front(), read.back()) << ::testing::PrintToString(bytes);
    EXPECT_EQ(EncodeBookmarks(DecodeBookmarks(saved)), saved) << ::testing::PrintToString(bytes);
  }
}

// A file cut off mid-write (an older, non-atomic save, or a full disk) loses nothing
// more: every whole line loads, the cut last line is kept as it is, and the next save
// writes them all back.
TEST_F(BookmarksTest, AFileCutInHalfKeepsEveryLineItHas) {
  std::string full;
  for (int i = 0; i < 1000; ++i) full += "word" + std::to_string(i) + " caf\xC3\xA9\n";
  const size_t cut = full.size() / 2;
  std::string half = full.substr(0, cut);
  while ((static_cast<unsigned char>(half.back()) & 0xC0) != 0xC0) half += full[half.size()];  // end mid-character
  WriteFile(half);
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());
  const size_t lines = b.Items().size();
  ASSERT_GT(lines, 400u);
  EXPECT_EQ(b.Items()[0].Word, u"word0 café");
  EXPECT_FALSE(b.Items().back().Raw.empty());
  b.Add(u"added");
  EXPECT_EQ(ReadFile(), "added\n" + half + "\n");
  TBookmarks again(Folder());
  ASSERT_TRUE(again.LoadBookmarks());
  EXPECT_EQ(again.Items().size(), lines + 1);
}

TEST_F(BookmarksTest, AHundredThousandLines) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "w" + std::to_string(i) + "\n";
  WriteFile(text);
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());
  ASSERT_EQ(b.Items().size(), 100000u);
  b.Add(u"w99999");
  EXPECT_EQ(b.Items().size(), 100000u);
  EXPECT_EQ(b.Items()[0].Word, u"w99999");
  EXPECT_EQ(b.Items()[1].Word, u"w0");
  b.Sort();
  EXPECT_EQ(b.Items()[0].Word, u"w0");
  EXPECT_EQ(b.Items()[1].Word, u"w1");
  EXPECT_EQ(b.Items()[2].Word, u"w10");
  EXPECT_EQ(b.BookmarksMenu(u"").Items[9], u"w10004");
}

// Only a missing file is an empty list. A file that cannot be read makes the list
// read-only, so the next Add cannot save an empty list over every bookmark; once the
// file reads again, the list works.
TEST_F(BookmarksTest, AnUnreadableFileIsNeverOverwritten) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
  } cases[] = {
      {"a folder", [](const fs::path& file) {
         fs::create_directories(file);
         std::ofstream(file / "keep") << "x";
       }},
      {"longer than any text file", [](const fs::path& file) {
         std::ofstream(file) << "cat\n";
         fs::resize_file(file, kMaxTextFileSize + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    c.make(File());
    const auto before = fs::status(File()).type();
    TBookmarks b(Folder());
    EXPECT_FALSE(b.LoadBookmarks());
    EXPECT_TRUE(b.ReadOnly());
    EXPECT_NE(b.LoadError().find(File().string()), std::string::npos) << b.LoadError();
    EXPECT_TRUE(b.Items().empty());
    EXPECT_THROW(b.Add(u"dog"), EBookmarksError);
    EXPECT_THROW(b.SaveBookmarks(), EBookmarksError);
    EXPECT_THROW(b.Sort(), EBookmarksError);
    EXPECT_FALSE(b.BookmarksMenu(u"dog").RandomEnabled);
    EXPECT_EQ(fs::status(File()).type(), before);
    if (before == fs::file_type::regular) {
      EXPECT_EQ(fs::file_size(File()), kMaxTextFileSize + 1);
    }

    fs::remove_all(File());
    WriteFile("cat\n");
    EXPECT_TRUE(b.Add(u"dog"));
    EXPECT_EQ(ReadFile(), "dog\ncat\n");
    EXPECT_EQ(b.LoadError(), "");
  }
}

// A save that fails leaves the file, the list and the folder as they were.
TEST_F(BookmarksTest, AFailedSaveChangesNothing) {
  WriteFile("cat\n");
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());
  // The file turns into a folder behind the list's back: the rename over it fails.
  fs::remove(File());
  fs::create_directories(File());
  EXPECT_THROW(b.Add(u"dog"), EBookmarksError);
  EXPECT_EQ(Words(b), (std::vector<std::u16string>{u"cat"}));
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);

  // A data folder below a plain file: nothing can be read or saved there.
  std::ofstream(dir_.File("plain")) << "x";
  TBookmarks blocked(fs::path(dir_.File("plain")) / "lexivo");
  try {
    blocked.Add(u"dog");
    ADD_FAILURE() << "no error";
  } catch (const EBookmarksError& e) {
    EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos) << e.what();
  }
}

TEST_F(BookmarksTest, SortIsCaseBlindAndDropsRepeats) {
  struct Case {
    std::vector<std::u16string> items;
    std::vector<std::u16string> sorted;
  } cases[] = {
      {{u"dog", u"cat", u"dog"}, {u"cat", u"dog"}},
      {{u"banana", u"Apple", u"cherry", u"apple", u"Apple"}, {u"Apple", u"apple", u"banana", u"cherry"}},
      // Accents sort beside their base letter, not after "z".
      {{u"fig", u"éclair", u"zebra", u"eclair"}, {u"eclair", u"éclair", u"fig", u"zebra"}},
      {{u" dog", u"dog"}, {u"dog"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const std::u16string& w : c.items) text += U8(w) + "\n";
    WriteFile(text);
    TBookmarks b(Folder());
    b.Sort();
    EXPECT_EQ(Words(b), c.sorted) << text;
    TBookmarks again(Folder());
    again.LoadBookmarks();
    EXPECT_EQ(Words(again).size(), c.sorted.size());
  }
}

TEST_F(BookmarksTest, RandomNeverRepeatsTheWordOnShow) {
  WriteFile("cat\ndog\nbird\n");
  TBookmarks b(Folder());
  EXPECT_EQ(b.RandomBookmark(u"dog", 0), std::nullopt);  // not loaded yet
  ASSERT_TRUE(b.LoadBookmarks());
  struct Case {
    const char16_t* shown;
    size_t r;
    const char16_t* expected;
  } cases[] = {
      {u"Dog ", 0, u"cat"}, {u"Dog ", 1, u"bird"}, {u"Dog ", 2, u"bird"}, {u"Dog ", 4, u"bird"},
      {u"BIRD", 2, u"cat"},  // wraps past the end
      {u"horse", 1, u"dog"},
  };
  for (const Case& c : cases) EXPECT_EQ(b.RandomBookmark(c.shown, c.r), c.expected) << U8(c.shown) << " " << c.r;

  // With one bookmark that is on show, that same word comes back.
  WriteFile("cat\n");
  TBookmarks one(Folder());
  one.LoadBookmarks();
  EXPECT_EQ(one.RandomBookmark(u"cat", 7), u"cat");
}

TEST_F(BookmarksTest, TheMenuShowsTheFirstTenNonBlankBookmarks) {
  TBookmarks empty(Folder());
  TBookmarksMenu menu = empty.BookmarksMenu(u"  ");
  EXPECT_FALSE(menu.AddEnabled);
  EXPECT_FALSE(menu.RandomEnabled);
  EXPECT_FALSE(menu.DotsVisible);
  for (const auto& item : menu.Items) EXPECT_EQ(item, std::nullopt);

  WriteFile("w1\nw2\nw3\n  \nw5\nw6\nw7\nw8\nw9\nw10\nw11\nw12\n");
  TBookmarks b(Folder());
  menu = b.BookmarksMenu(u" x");
  EXPECT_TRUE(menu.AddEnabled);
  EXPECT_TRUE(menu.RandomEnabled);
  EXPECT_TRUE(menu.DotsVisible);
  EXPECT_EQ(menu.Items[2], u"w3");
  EXPECT_EQ(menu.Items[3], std::nullopt);
  EXPECT_EQ(menu.Items[9], u"w10");

  WriteFile("\n\nw3\n");
  TBookmarks blank_first(Folder());
  menu = blank_first.BookmarksMenu(u"");
  EXPECT_TRUE(menu.RandomEnabled);
  EXPECT_FALSE(menu.DotsVisible);
  EXPECT_EQ(menu.Items[0], std::nullopt);
  EXPECT_EQ(menu.Items[2], u"w3");
}

TEST_F(BookmarksTest, SaveToFileWritesTheList) {
  WriteFile("cat\n\xFF\ndog");
  TBookmarks b(Folder());
  ASSERT_TRUE(b.LoadBookmarks());
  const fs::path out = dir_.File("export.txt");
  b.SaveToFile(out);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "cat\n\xFF\ndog\n");
  EXPECT_THROW(b.SaveToFile(fs::path(dir_.File("missing")) / "export.txt"), EBookmarksError);
}

}  // namespace
}  // namespace lexivo
