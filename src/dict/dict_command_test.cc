/*
 * Tests SplitDictCommand on bare, quoted, escaped and non-ASCII words and on unterminated input,
 * and tests IsDictText on valid UTF-8 and on malformed or control-bearing text.
 */
#include "dict/dict_command.h"

#include <gtest/gtest.h>

namespace lexivo {
namespace {

TEST(DictCommandTest, WordsAreAtomsOrQuotedStrings) {
  struct {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"DEFINE lexivo dog", {"DEFINE", "lexivo", "dog"}},
      {"  define\tlexivo   dog  ", {"define", "lexivo", "dog"}},
      {"DEFINE * \"ice cream\"", {"DEFINE", "*", "ice cream"}},
      {"DEFINE ! 'don\\'t'", {"DEFINE", "!", "don't"}},
      {"MATCH lexivo . \"say \\\"hi\\\"\"", {"MATCH", "lexivo", ".", "say \"hi\""}},
      {"CLIENT \"\"", {"CLIENT", ""}},
      {"DEFINE lexivo caf\xC3\xA9", {"DEFINE", "lexivo", "caf\xC3\xA9"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const auto words = SplitDictCommand(c.line);
    ASSERT_TRUE(words) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  // An unclosed quote and a trailing backslash, inside quotes or outside them, both give nullopt,
  // not a partial word list.
  for (const char* bad : {"DEFINE lexivo \"dog", "DEFINE lexivo 'dog", "DEFINE lexivo dog\\", "DEFINE \"a\\"})
    EXPECT_FALSE(SplitDictCommand(bad)) << bad;
}

TEST(DictCommandTest, TextIsUtf8WithoutControls) {
  for (const char* good : {"DEFINE lexivo dog", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "a\tb"})
    EXPECT_TRUE(IsDictText(good)) << good;
  // In order: a Latin-1 byte, a truncated sequence, an overlong form, a surrogate, a value above
  // U+10FFFF, a C0 control, DEL, a C1 control, and an invalid lead byte.
  for (const char* bad : {"caf\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x01", "\x7F",
                          "\xC2\x85", "\xFF"})
    EXPECT_FALSE(IsDictText(bad)) << bad;
  // The explicit length keeps the NUL in the string, because a char pointer would end the text at
  // it.
  EXPECT_FALSE(IsDictText(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace lexivo
