/*
 * Tests for reading source files, splitting lines and formatting line errors, using a temporary
 * folder for real files.
 */
#include "builder/source_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lexical/errors.h"
#include "tests/synthetic_db.h"

namespace lexivo {
namespace {

// Returns the message ReadSourceFile throws, or "no error" when it returns normally.
std::string ErrorOf(const std::string& path) {
  try {
    ReadSourceFile(path);
  } catch (const ELxError& e) {
    return e.what();
  }
  return "no error";
}

TEST(SourceFile, ReadsWholeFileAndNamesWhatCannotBeRead) {
  testing::TempDir tmp;
  // The embedded NUL checks that all three bytes come back in binary mode, with nothing cut at the
  // zero byte.
  std::ofstream(tmp.File("list.txt"), std::ios::binary) << std::string("a\0b", 3);
  EXPECT_EQ(ReadSourceFile(tmp.File("list.txt")), std::string("a\0b", 3));
  EXPECT_EQ(ErrorOf(tmp.File("missing.txt")), tmp.File("missing.txt") + ": cannot read (No such file or directory)");
  std::filesystem::create_directory(tmp.File("folder"));
  EXPECT_EQ(ErrorOf(tmp.File("folder")), tmp.File("folder") + ": cannot read (it is a folder)");
}

TEST(SourceFile, LinesDropCarriageReturnsAndKeepInnerBlankLines) {
  EXPECT_EQ(SourceLines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a", "b", "", "c"}));
  // A final LF ends the last line without adding an empty one.
  EXPECT_EQ(SourceLines("a\n"), (std::vector<std::string_view>{"a"}));
  EXPECT_TRUE(SourceLines("").empty());
}

TEST(SourceFile, ErrorNamesFileAndLine) {
  try {
    ThrowSourceError("data/x.txt", 12, "bad entry");
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const ELxError& e) {
    EXPECT_STREQ(e.what(), "data/x.txt:12: bad entry");
  }
}

}  // namespace
}  // namespace lexivo
