#include "util/url_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/text.h"

namespace lexivo {
namespace {

TEST(URLEncodeTest, KeepsOnlyUnreservedBytesAndRoundTripsEveryByte) {
  EXPECT_EQ(URLEncode("caf\xC3\xA9 au lait"), "caf%c3%a9%20au%20lait");
  EXPECT_EQ(URLEncode("A-z_09.~+%/"), "A-z_09%2e%7e%2b%25%2f");
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(URLDecode(URLEncode(all)), all);
}

TEST(URLDecodeTest, DecodesEscapesAndCopiesBrokenOnes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"plus and escape", "a+b%41", "a bA"},
      {"either case", "%c3%A9", "\xC3\xA9"},
      {"NUL escape", "x%00y", std::string("x\0y", 3)},
      {"invalid hex copied", "%zz", "%zz"},
      {"half invalid copied", "%4g", "%4g"},
      {"trailing percent", "50%", "50%"},
      {"percent and one digit at end", "a%4", "a%4"},
      {"escaped percent not decoded twice", "%2541", "%41"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(URLDecode(c.in), c.out) << c.name;
}

TEST(HexValueTest, ReadsDigitsAndGivesZeroForAnythingElse) {
  struct Case {
    const char* in;
    std::int64_t value;
  };
  const std::vector<Case> cases = {
      {"1F", 31},           {"1fh", 31},       {"ffH", 255},       {"0", 0},
      {"", 0},              {"H", 0},          {"1HH", 0},         {"12 ", 0},
      {"-1", 0},            {"0x10", 0},       {"FFFFFFFFFFFFFFFF", -1},
      {"00000000000000000001", 1},  // leading zeros are not an overflow
      {"10000000000000000", 0},     // 65 bits
  };
  for (const Case& c : cases) EXPECT_EQ(HexValue(c.in), c.value) << c.in;
}

TEST(AddressTextTest, RecognisesAddressesAndPaths) {
  struct Case {
    std::u16string text;
    bool url;
    bool url_or_path;
  };
  const std::vector<Case> cases = {
      {u"http://x", true, true},   {u"HtTp:x", true, true},     {u"https://x", true, true},
      {u"www.x.org", true, true},  {u"WWW.", true, true},       {u"wwwx.org", false, false},
      {u"ftp:", true, true},       {u"File:///etc", true, true}, {u"mailto:a@b", false, false},
      {u"..\\docs", false, true},  {u"../docs", false, true},   {u".\\a", false, true},
      {u"/usr", false, true},      {u"\\x", false, true},       {u".a", false, false},
      {u"htt", false, false},      {u"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LooksLikeURL(c.text), c.url) << U8(c.text);
    EXPECT_EQ(IsURLOrPath(c.text), c.url_or_path) << U8(c.text);
  }
}

TEST(AddressTextTest, PreparesAddressesForOpening) {
  struct Case {
    std::u16string in;
    std::u16string add_http;
    std::u16string to_open;
  };
  const std::vector<Case> cases = {
      {u"example.com", u"http://example.com", u"http://example.com/"},
      {u"http://example.com", u"http://example.com", u"http://example.com/"},
      {u"https://example.com/a?b", u"https://example.com/a?b", u"https://example.com/a?b"},
      {u"example.com/define", u"http://example.com/define", u"http://example.com/define"},
      {u"example.com?q=a", u"http://example.com?q=a", u"http://example.com?q=a"},
      {u"ftp://h", u"ftp://h", u"ftp://h/"},
      {u"ab", u"http://ab", u"http://ab/"},
      {u"/usr/share/doc", u"/usr/share/doc", u"/usr/share/doc"},
      {u"/a", u"/a", u"/a"},
      {u"./help.html", u"./help.html", u"./help.html"},
      {u"mailto:someone@example.com", u"http://mailto:someone@example.com",
       u"mailto:someone@example.com"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddHTTP(c.in), c.add_http) << U8(c.in);
    EXPECT_EQ(URLToOpen(c.in), c.to_open) << U8(c.in);
  }
}

TEST(AddressTextTest, OnlyWebAndMailAddressesMayBeOpened) {
  struct Case {
    std::u16string address;
    bool openable;
  };
  const std::vector<Case> cases = {
      {u"http://example.com/", true},    {u"HTTPS://example.com/", true},
      {u"mailto:a@example.com", true},   {u"http://", false},
      {u"mailto:", false},               {u"file:///etc/passwd", false},
      {u"ftp://example.com/", false},    {u"javascript:alert(1)", false},
      {u"/usr/bin/xterm", false},        {u"../x", false},
      {u"-h", false},                    {u"http://a/\nb", false},
      {u"http://a/\x7F", false},         {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOpenableAddress(c.address), c.openable) << U8(c.address);
}

}  // namespace
}  // namespace lexivo
