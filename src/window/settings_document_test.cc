/*
 * Checks TSettingsDocument end to end. Texts of every kind must survive Format followed by Parse,
 * files in Windows style must read as expected, and damaged lines must be skipped with the first
 * one reported. The tests also cover case-blind names, in-place replacement and the name and path
 * rules.
 */
#include "window/settings_document.h"

#include <gtest/gtest.h>

#include "util/text.h"

namespace lexivo {
namespace {

// A section path in the backslash form the store uses for keys.
const std::u16string kKey = u"\\Software\\Lexivo\\3";

// Each text drives one branch. "" is written bare. Blanks at the ends, a tab, line breaks and
// other controls are quoted. A leading quote is quoted so Unquote keeps it. Literal backslashes
// become \\. "a=b; c # d [e]" stays bare because Parse splits only at the first "=" and looks for
// ";", "#" and "[" only at the start of a line.
TEST(SettingsDocumentTest, EveryTextSurvivesFormatAndParse) {
  const std::u16string texts[] = {
      u"",
      u"plain",
      u"  leading and trailing  ",
      u"\t",
      u"two\nlines\r\nand CR\r",
      u"nul\u0000 and bell\u0007 and DEL\u007F",
      u"\"quoted\"",
      u"\"",
      u"back\\slash \\n not a newline",
      u"a=b; c # d [e]",
      u"Ünïcödé – 词 😀",
  };
  TSettingsDocument doc;
  for (size_t i = 0; i < std::size(texts); ++i)
    doc.Set(kKey, U16("v" + std::to_string(i)), texts[i]);
  // Going through DecodeFileBytes also checks that Format's UTF-8 passes the round-trip test and
  // is not reread as Windows-1252.
  const TSettingsDocument back =
      TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes(doc.Format()));
  EXPECT_EQ(back.DamagedLine(), 0);
  for (size_t i = 0; i < std::size(texts); ++i) {
    const std::u16string* text = back.Find(kKey, U16("v" + std::to_string(i)));
    ASSERT_NE(text, nullptr) << i;
    EXPECT_EQ(*text, texts[i]) << i;
  }
}

// The trailing blank after Arial is trimmed, and the \P in Path is no valid escape, so the quotes
// stay. "# other" is a comment, and none of the lines counts as damage.
TEST(SettingsDocumentTest, ReadsFilesWrittenOnWindows) {
  // BOM, CR LF, blanks around "=", comments, Windows-1252 bytes, and a quoted path whose
  // backslashes are not escapes.
  const std::string bytes =
      "\xEF\xBB\xBF; comment\r\n[\\Software\\Lexivo\\3]\r\nFont Name = Arial \r\n"
      "Path=\"C:\\Program Files\\x\"\r\n\r\n[\\Software\\Lexivo\\3\\Dicts]\r\n# other\r\n";
  TSettingsDocument doc = TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes(bytes));
  EXPECT_EQ(doc.DamagedLine(), 0);
  EXPECT_EQ(*doc.Find(kKey, u"font name"), u"Arial");
  EXPECT_EQ(*doc.Find(kKey, u"Path"), u"\"C:\\Program Files\\x\"");
  EXPECT_TRUE(doc.HasSection(u"\\software\\lexivo\\3\\DICTS"));

  // \xE9 and \x80 do not form valid UTF-8, so the whole input is decoded as Windows-1252.
  const TSettingsDocument latin =
      TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes("[\\K]\nName=Caf\xE9 \x80\n"));
  EXPECT_EQ(*latin.Find(u"\\K", u"Name"), u"Café €");
}

TEST(SettingsDocumentTest, DamagedLinesAreSkippedAndTheFirstIsNoted) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    int damaged_line;
    std::vector<std::pair<std::u16string, std::u16string>> kept;
  };
  // Each expected line number is the first bad one: "Hide vul" has no "=", "[\K\Su" lacks "]",
  // "a=1" comes before any header, "[]" is too short, and zero bytes are valid UTF-8 that decode
  // to control characters.
  const Case cases[] = {
      // A file cut in the middle of a line.
      {"[\\K]\na=1\nb=2\nHide vul", 4, {{u"a", u"1"}, {u"b", u"2"}}},
      {"[\\K]\na=1\n[\\K\\Su", 3, {{u"a", u"1"}}},
      // A value before any section, an empty section name, bytes of zeros.
      {"a=1\n[\\K]\nb=2", 1, {{u"b", u"2"}}},
      {"[]\n[\\K]\nb=2", 1, {{u"b", u"2"}}},
      {"[\\K]\nb=2\n\0\0\0\0"s, 3, {{u"b", u"2"}}},
  };
  for (const Case& c : cases) {
    const TSettingsDocument doc =
        TSettingsDocument::Parse(TSettingsDocument::DecodeFileBytes(c.text));
    EXPECT_EQ(doc.DamagedLine(), c.damaged_line) << c.text;
    for (const auto& [name, text] : c.kept) {
      const std::u16string* found = doc.Find(u"\\K", name);
      ASSERT_NE(found, nullptr) << c.text;
      EXPECT_EQ(*found, text);
    }
  }
}

TEST(SettingsDocumentTest, NamesCompareWithoutCaseAndAWriteReplacesInPlace) {
  // The second spelling is dropped by Parse, so only one value of that name exists.
  TSettingsDocument doc =
      TSettingsDocument::Parse(u"[\\K]\nStay on Top=1\nStay ON TOP=0\nNext=x\n");
  EXPECT_EQ(*doc.Find(u"\\k", u"STAY ON TOP"), u"1");  // the first of two spellings wins
  // Replaces "Stay on Top" in its place before Next, under the new spelling.
  doc.Set(u"\\K", u"Stay On Top", u"0");
  EXPECT_EQ(doc.ValueNames(u"\\K"), (std::vector<std::u16string>{u"Stay On Top", u"Next"}));
  EXPECT_EQ(doc.Format(), "[\\K]\nStay On Top=0\nNext=x\n");
  EXPECT_TRUE(doc.EraseValue(u"\\K", u"next"));
  // The value is already gone, so the second erase fails.
  EXPECT_FALSE(doc.EraseValue(u"\\K", u"next"));
  EXPECT_TRUE(doc.EraseSection(u"\\k"));
  EXPECT_TRUE(doc.Empty());
}

TEST(SettingsDocumentTest, NamesThatCannotBeStored) {
  // Each name would be misread in a line by Parse: split at "=", trimmed, taken as a header or
  // comment, or broken by a newline.
  for (const std::u16string name : {u"a=b", u" a", u"a ", u"[a", u";a", u"#a", u"a\nb"}) {
    EXPECT_FALSE(TSettingsDocument::ValidName(name)) << U8(name);
  }
  EXPECT_TRUE(TSettingsDocument::ValidName(u""));
  EXPECT_TRUE(TSettingsDocument::ValidName(u"Sz Preferences"));
  EXPECT_FALSE(TSettingsDocument::ValidPath(u""));
  EXPECT_FALSE(TSettingsDocument::ValidPath(u"\\a\nb"));
}

}  // namespace
}  // namespace lexivo
