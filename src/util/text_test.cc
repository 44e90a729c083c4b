/*
 * Table-driven tests for util/text, each naming the failing case: lenient UTF-8 decoding and
 * encoding, ordering UTF-8 as UTF-16, Windows-1252 and Latin-1, best-fit ASCII, the fixed simple
 * case mapping, trimming and splitting. Expectations beyond Latin-1 in BestFitAscii and the case
 * mapping rest on ICU normalization and case data, so they hold only when IcuFunctions finds ICU.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexivo {
namespace {

constexpr char16_t kFFFD = 0xFFFD;

TEST(Utf8ToUtf16Test, DecodesValidAndReplacesEachMalformedSequence) {
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  };
  // Each maximal valid prefix gives one U+FFFD and the next byte starts over: in E0 80 AF, E0
  // needs A0..BF next, so E0, 80 and AF each become U+FFFD, while in F0 9F 98 C3 A9 the first
  // three bytes form one prefix and C3 A9 still decodes to é.
  const std::vector<Case> cases = {
      {"empty", "", u""},
      {"ascii with NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"two bytes", "caf\xC3\xA9", u"caf\u00E9"},
      {"three bytes", "\xE2\x80\xA6", u"\u2026"},
      {"four bytes to a pair", "\xF0\x9D\x90\x80", u"\xD835\xDC00"},
      {"highest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"lone continuation", "a\x80z", {u'a', kFFFD, u'z'}},
      {"invalid lead bytes", "\xFF\xFE", {kFFFD, kFFFD}},
      {"overlong two bytes", "\xC0\x80", {kFFFD, kFFFD}},
      {"overlong C1", "\xC1\xBF", {kFFFD, kFFFD}},
      {"overlong three bytes", "\xE0\x80\xAF", {kFFFD, kFFFD, kFFFD}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {kFFFD, kFFFD, kFFFD, kFFFD}},
      {"encoded surrogate", "\xED\xA0\x80", {kFFFD, kFFFD, kFFFD}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kFFFD, kFFFD, kFFFD, kFFFD}},
      {"truncated at end", "ab\xE2\x82", {u'a', u'b', kFFFD}},
      {"truncated before ascii", "\xE2\x82" "A", {kFFFD, u'A'}},
      {"truncated four then two", "\xF0\x9F\x98\xC3\xA9", {kFFFD, u'\u00E9'}},
      {"lead at end", "x\xC3", {u'x', kFFFD}},
      // Malformed bytes right after an all-ASCII block of eight.
      {"after eight ascii", "abcdefgh\x80xyz", {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h',
                                                kFFFD, u'x', u'y', u'z'}},
      {"multibyte inside long ascii", "abcdefg\xC3\xA9hijklmnopq", u"abcdefg\u00E9hijklmnopq"},
  };
  // The last two cases cross the eight-byte ASCII scan: the bad byte follows a full ASCII word, or
  // C3 falls inside a word, which stops the scan.
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.name;
}

TEST(Utf16ToUtf8Test, EncodesPairsAndReplacesLoneSurrogates) {
  struct Case {
    const char* name;
    std::u16string in;
    std::string out;
  };
  // A lead joins only a trail right after it: in D800 D83D DE00 the first lead becomes EF BF BD,
  // and the next two units encode U+1F600 as F0 9F 98 80.
  const std::vector<Case> cases = {
      {"ascii", u"word", "word"},
      {"bmp", u"\u00E9\u20AC\uFFFF", "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF"},
      {"pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"lone lead at end", u"a\xD800", "a\xEF\xBF\xBD"},
      {"lone trail", u"\xDC00z", "\xEF\xBF\xBDz"},
      {"lead before non-trail", u"\xD800\x41", "\xEF\xBF\xBD" "A"},
      {"two leads then trail", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.in), c.out) << c.name;
}

TEST(Utf8Test, EveryBmpCharacterAndPairRoundTrips) {
  std::u16string all;
  // Starts at U+0001 and skips the surrogate block; the appended pairs are U+10000 and U+10FFFF,
  // the smallest and largest supplementary characters.
  for (char32_t c = 1; c <= 0xFFFF; ++c) {
    if (c < 0xD800 || c > 0xDFFF) all.push_back(static_cast<char16_t>(c));
  }
  all += u"\xD800\xDC00\xDBFF\xDFFF";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(all)), all);
}

// The index directory is searched as UTF-8 in the order its keys were sorted as UTF-16.
TEST(CompareUtf8AsUtf16Test, OrdersAsTheUtf16FormsOrder) {
  // std::u16string's < is the code-unit order the function must match; U+E000 (EE 80 80) has to
  // rank above U+10000 (F0 90 80 80), whose lead surrogate D800 is smaller, also after the common
  // prefix a.
  const std::u16string texts[] = {u"",       u"a",          u"ab",           u"b",     u"\u00E9",
                                  u"\u0800", u"\uD7FF",     u"\uE000",       u"\uE001", u"\uFFFD",
                                  u"\uFFFF", u"\U00010000", u"\U0010FFFF",   u"a\uE000", u"a\U00010000"};
  for (const std::u16string& a : texts) {
    for (const std::u16string& b : texts) {
      const int want = a < b ? -1 : (b < a ? 1 : 0);
      const int got = CompareUtf8AsUtf16(Utf16ToUtf8(a), Utf16ToUtf8(b));
      // The function returns a difference of ranked lead bytes, not -1/0/1, so only its sign is
      // compared.
      EXPECT_EQ((got > 0) - (got < 0), want) << U8(a) << " vs " << U8(b);
    }
  }
}

TEST(Cp1252Test, EveryByteRoundTrips) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  const std::u16string text = Cp1252ToUtf16(bytes);
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0x80], u'\u20AC');
  EXPECT_EQ(text[0x8A], u'\u0160');
  EXPECT_EQ(text[0x92], u'\u2019');
  EXPECT_EQ(text[0x9F], u'\u0178');
  EXPECT_EQ(text[0xE9], u'\u00E9');
  // The five bytes Windows-1252 leaves undefined decode to the same value, which lets all 256
  // bytes encode back unchanged.
  for (char16_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(text[undefined], undefined);
  EXPECT_TRUE(FitsCp1252(text));
  EXPECT_EQ(Utf16ToCp1252(text), bytes);
}

TEST(Latin1Test, EveryByteIsTheCodePointOfItsValue) {
  std::string bytes;
  std::u16string expected;
  for (int b = 0; b < 256; ++b) {
    bytes.push_back(static_cast<char>(b));
    expected.push_back(static_cast<char16_t>(b));
  }
  EXPECT_EQ(Utf8ToUtf16(Latin1ToUtf8(bytes)), expected);
  EXPECT_EQ(Latin1ToUtf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(Cp1252Test, CharactersOutsideTheCodePageAreReplaced) {
  struct Case {
    const char* name;
    std::u16string in;
    std::string out;
  };
  // Every case holds a character the code page lacks, except the last.
  // U+0080 and U+009F are C1 controls whose bytes the code page gives to € and Ÿ.
  const std::vector<Case> cases = {
      {"cjk", u"a\u4E2Db", "a?b"},
      {"c1 with a 1252 byte", u"\u0080\u009F", "??"},
      {"pair is one character", u"\xD83D\xDE00", "?"},
      {"lone surrogate", u"\xDC00", "?"},
      {"euro and dash", u"\u20AC\u2014", "\x80\x97"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToCp1252(c.in), c.out) << c.name;
    // Only the last case's address equals that of cases.back(), so only it is expected to fit.
    EXPECT_EQ(FitsCp1252(c.in), &c == &cases.back()) << c.name;
  }
  EXPECT_EQ(Utf16ToCp1252(u"\u4E2D", '_'), "_");
  EXPECT_FALSE(FitsCp1252(u"x\u0100"));
  EXPECT_TRUE(FitsCp1252(u"\u20AC\u0081"));
}

TEST(BestFitAsciiTest, SpellsCharactersInAscii) {
  struct Case {
    char16_t in;
    const char16_t* out;
  };
  // é and Å lose their mark after NFKD, Ł, Ø, Đ and ı come from the own table, the fi ligature, ™
  // and fullwidth A from compatibility decomposition, and U+01C5 gives D, z and a dropped caron.
  const Case cases[] = {
      {u'q', u"q"},          {u'\u00E9', u"e"},   {u'\u00C5', u"A"},   {u'\u0179', u"Z"},
      {u'\u0141', u"L"},     {u'\u0142', u"l"},   {u'\u00D8', u"O"},   {u'\u00F8', u"o"},
      {u'\u0110', u"D"},     {u'\u0111', u"d"},   {u'\u0131', u"i"},   {u'\u00C6', u"AE"},
      {u'\u2010', u"-"},     {u'\u2015', u"-"},   {u'\u2212', u"-"},   {u'\u2018', u"'"},
      {u'\u201B', u"'"},     {u'\u201C', u"\""},  {u'\u201E', u"\""},  {u'\u2026', u"..."},
      {u'\uFB01', u"fi"},    {u'\u2122', u"TM"},  {u'\uFF21', u"A"},   {u'\u00A0', u" "},
      {u'\u01C5', u"Dz"},
  };
  for (const Case& c : cases) {
    // Seeding out with "old" shows that it is replaced, not appended to.
    std::u16string out = u"old";
    EXPECT_TRUE(BestFitAscii(c.in, out)) << std::hex << int(c.in);
    EXPECT_EQ(out, c.out) << std::hex << int(c.in);
  }
}

// ½ fails on its non-ASCII slash, ×, U+1E9E and the CJK character stay at or above 0x80,
// surrogates are refused before ICU, and U+0301 leaves nothing once its mark is dropped.
TEST(BestFitAsciiTest, NoEquivalentLeavesOutputUntouched) {
  // CJK, a fraction whose decomposition keeps a non-ASCII slash, the capital sharp s,
  // surrogate halves and a lone combining accent.
  for (char16_t c : {u'\u4E2D', u'\u00BD', u'\u00D7', u'\u1E9E', char16_t(0xD800), char16_t(0xDFFF),
                     u'\u0301'}) {
    std::u16string out = u"old";
    EXPECT_FALSE(BestFitAscii(c, out)) << std::hex << int(c);
    EXPECT_EQ(out, u"old");
  }
}

TEST(CaseMappingTest, SimpleOneToOneMapping) {
  struct Case {
    char16_t lower, upper;
  };
  // ÿ goes up to Ÿ through the Latin-1 table and Ÿ back down through ICU, since U+0178 lies beyond
  // 0xFF; the Greek, Cyrillic and fullwidth pairs use ICU alone.
  const Case pairs[] = {
      {u'a', u'A'},           {u'z', u'Z'},           {u'\u00E6', u'\u00C6'}, {u'\u00F8', u'\u00D8'},
      {u'\u00F0', u'\u00D0'}, {u'\u00FE', u'\u00DE'}, {u'\u00FF', u'\u0178'}, {u'\u0153', u'\u0152'},
      {u'\u0142', u'\u0141'}, {u'\u03C3', u'\u03A3'}, {u'\u0434', u'\u0414'}, {u'\uFF41', u'\uFF21'},
  };
  for (const Case& p : pairs) {
    EXPECT_EQ(UpperChar(p.lower), p.upper) << std::hex << int(p.lower);
    EXPECT_EQ(LowerChar(p.upper), p.lower) << std::hex << int(p.upper);
  }
  // Unchanged: µ would leave Latin-1 for Greek, ß has no one-unit capital, ÷ and × are
  // not letters, surrogates are halves of characters.
  for (char16_t c : {u'\u00B5', u'\u00DF', u'\u00F7', u'\u00D7', char16_t(0xD801), char16_t(0xDC28), u'1'}) {
    EXPECT_EQ(UpperChar(c), c) << std::hex << int(c);
    EXPECT_EQ(LowerChar(c), c) << std::hex << int(c);
  }
  // No Turkish rules: i goes up to I, I down to i; the dotless and dotted forms map
  // to plain I and i.
  EXPECT_EQ(UpperChar(u'i'), u'I');
  EXPECT_EQ(LowerChar(u'I'), u'i');
  EXPECT_EQ(UpperChar(u'\u0131'), u'I');
  EXPECT_EQ(LowerChar(u'\u0130'), u'i');
  // Final sigma goes up to Σ, but Σ lowers to σ, so this mapping is one-way.
  EXPECT_EQ(UpperChar(u'\u03C2'), u'\u03A3');
}

TEST(CaseMappingTest, StringsKeepTheirLength) {
  // ß stays, and each half of the pair D801 DC28 stays, so the string keeps its 13 units.
  EXPECT_EQ(UpperCase(u"Stra\u00DFe \u00E6on \xD801\xDC28"), u"STRA\u00DFE \u00C6ON \xD801\xDC28");
  EXPECT_EQ(LowerCase(u"\u00C6SOP \u0178"), u"\u00E6sop \u00FF");
  EXPECT_EQ(UpperCase(u""), u"");
}

TEST(CaseMappingTest, ListMembershipIgnoresCase) {
  const std::vector<std::u16string> list = {u"Polish", u"\u00C6sop"};
  EXPECT_TRUE(ContainsIgnoringCase(list, u"POLISH"));
  EXPECT_TRUE(ContainsIgnoringCase(list, u"\u00E6sop"));
  EXPECT_FALSE(ContainsIgnoringCase(list, u"Polis"));
  // An empty list holds nothing, not even the empty word; "Polis" fails on length before any
  // upper-casing.
  EXPECT_FALSE(ContainsIgnoringCase({}, u""));
}

TEST(TrimTest, RemovesEveryControlAndSpaceAtBothEnds) {
  EXPECT_EQ(Trim(u" \t\r\n\x01 a b \x1F\x20"), u"a b");
  EXPECT_EQ(Trim(u"\u00A0x\u00A0"), u"\u00A0x\u00A0");
  EXPECT_EQ(Trim(u" \t "), u"");
  EXPECT_EQ(Trim(std::u16string(u"\0x\0", 3)), u"x");
}

TEST(SplitTest, LinesEndAtCrLfOrCrLf) {
  struct Case {
    const char16_t* in;
    std::vector<std::u16string> out;
  };
  // A CR directly followed by LF ends one line, so "a\r\n\n" gives "a" and one empty line, while
  // "a\r\rb\r" gives an empty line between the two CRs and none after the final CR.
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"\n", {u""}},
      {u"a\r\nb\r\n", {u"a", u"b"}},
      {u"a\n\nb", {u"a", u"", u"b"}},
      {u"a\r\rb\r", {u"a", u"", u"b"}},
      {u"a\n\r\nb", {u"a", u"", u"b"}},
      {u"a\r\n\n", {u"a", u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.in), c.out) << U8(c.in);
}

TEST(SplitTest, SeparatorKeepsEmptyPieces) {
  EXPECT_EQ(SplitAt(u"", u';'), std::vector<std::u16string>{u""});
  // n separators always give n+1 pieces, so a leading and a trailing separator each add an empty
  // piece.
  EXPECT_EQ(SplitAt(u";a;;b;", u';'), (std::vector<std::u16string>{u"", u"a", u"", u"b", u""}));
  EXPECT_EQ(SplitAt(std::string_view(""), ','), std::vector<std::string>{""});
  EXPECT_EQ(SplitAt(std::string_view("x,,y"), ','), (std::vector<std::string>{"x", "", "y"}));
}

}  // namespace
}  // namespace lexivo
