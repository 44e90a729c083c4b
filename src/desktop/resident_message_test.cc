/*
 * Checks the message codec. A table of frames must each decode to an expected message, and a list
 * of frames must be refused with a reason. Other tests cover how long words are cut around
 * surrogate pairs, round trips through encode and decode, and the order in which the activation
 * token is read from the environment.
 */
#include "desktop/resident_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lexivo {
namespace {

using K = TResidentMessageKind;

TEST(ResidentMessageTest, DecodesEachMessage) {
  struct Case {
    std::string frame;
    TResidentMessage want;
  };
  // Each expected message lists its fields in order: Kind, Text, Return, Token. Accepted frames
  // include one with no text (an empty word), text and return sent with ShowNow (dropped), and
  // whitespace, reordered members and unknown extra members around the object.
  const Case cases[] = {
      {R"({"msg":1045})", {K::Show, u"", 0, ""}},
      {R"({"msg":1047,"token":"abc_123"})", {K::Keyboard, u"", 0, "abc_123"}},
      {R"({"msg":1050,"text":"café","return":4194305})", {K::ShowWord, u"café", 4194305, ""}},
      {R"({"msg":1050})", {K::ShowWord, u"", 0, ""}},  // no text: no word
      {R"({"msg":"LexivoShowAtom","text":"x","return":7})", {K::ShowWord, u"x", 7, ""}},
      {R"({"msg":"LexivoShowNow"})", {K::ShowNow, u"", 0, ""}},
      {R"({"msg":"LexivoShow","text":"a\u0000b\nc"})", {K::KeyboardWord, std::u16string(u"a\0b\nc", 5), 0, ""}},
      {R"({"msg":"LexivoShowNow","text":"ignored","return":3})", {K::ShowNow, u"", 0, ""}},
      {R"( {"return":1,"msg":1050,"text":"😀","extra":[1,{"a":null}]} )", {K::ShowWord, u"😀", 1, ""}},
      // Well-formed messages of other kinds are recognised as unknown.
      {R"({"msg":1046})", {K::Unknown, u"", 0, ""}},
      {R"({"msg":-1})", {K::Unknown, u"", 0, ""}},
      {R"({"msg":"LEXIVO_CHROME_NOTIFY"})", {K::Unknown, u"", 0, ""}},
      {R"({"msg":"lexivoshownow"})", {K::Unknown, u"", 0, ""}},
  };
  // Each case must decode and compare equal through the defaulted operator==. On failure the frame
  // and the refusal reason are printed.
  for (const Case& c : cases) {
    std::string error;
    const auto got = DecodeResidentMessage(c.frame, &error);
    ASSERT_TRUE(got) << c.frame << ": " << error;
    EXPECT_EQ(*got, c.want) << c.frame;
  }
}

// Every frame must give nullopt and also fill a non-empty reason.
TEST(ResidentMessageTest, RefusesBadFrames) {
  // The text alone is kMaxResidentFrame bytes, so the JSON around it pushes the frame past the
  // limit.
  std::string oversize = R"({"msg":1050,"text":")" + std::string(kMaxResidentFrame, 'a') + R"("})";
  // Covers: empty input; bare values and arrays (not objects); truncated or trailing JSON; a
  // missing or mistyped "msg"; a mistyped "text"; a "return" that is negative, fractional, quoted
  // or past 2^64-1; tokens that are numbers, hold a space or exceed 1024 bytes; malformed UTF-8;
  // and 100000 nested brackets.
  const std::string bad[] = {
      "",
      "1045",
      "[1045]",
      R"("LexivoShowNow")",
      R"({"msg":1045)",
      R"({"msg":1045} {"msg":1047})",
      R"({"msg":1045}x)",
      R"({})",
      R"({"text":"word"})",
      R"({"msg":1045.0})",
      R"({"msg":true})",
      R"({"msg":null})",
      R"({"msg":[1045]})",
      R"({"msg":1050,"text":5})",
      R"({"msg":1050,"text":null})",
      R"({"msg":1050,"text":"x","return":-1})",
      R"({"msg":1050,"text":"x","return":1.5})",
      R"({"msg":1050,"text":"x","return":"1"})",
      R"({"msg":1050,"text":"x","return":18446744073709551616})",
      R"({"msg":1045,"token":7})",
      R"({"msg":1045,"token":"has space"})",
      R"({"msg":1045,"token":")" + std::string(2000, 't') + R"("})",
      "{\"msg\":1050,\"text\":\"\xC3\x28\"}",          // invalid UTF-8
      "{\"msg\":1050,\"text\":\"\xED\xA0\x80\"}",      // an encoded surrogate
      "{\"msg\":1050,\"text\":\"\xC0\xAF\"}",          // an overlong form
      R"({"msg":1050,"text":"\ud800"})",               // a lone surrogate escape
      [] { const char s[] = "{\"msg\":1050,\"text\":\"a\0b\"}"; return std::string(s, sizeof s - 1); }(),  // a raw NUL
      std::string(100000, '['),
      oversize,
  };
  // Only the first 80 bytes are printed, because some of these frames are tens of kilobytes long.
  for (const std::string& frame : bad) {
    std::string error;
    EXPECT_FALSE(DecodeResidentMessage(frame, &error)) << frame.substr(0, 80);
    EXPECT_FALSE(error.empty()) << frame.substr(0, 80);
  }
}

TEST(ResidentMessageTest, CutsWordsTo100UnitsWithoutSplittingAPair) {
  const std::u16string a150(150, u'a');
  // 150 units are cut to 100, and exactly 100 units stay as they are.
  EXPECT_EQ(CutResidentText(a150), std::u16string(100, u'a'));
  EXPECT_EQ(CutResidentText(std::u16string(100, u'a')), std::u16string(100, u'a'));
  // Unit 100 is the low half of a pair: the pair goes whole.
  const std::u16string split = std::u16string(99, u'a') + u"😀b";
  // 99 'a' plus a pair plus 'b': unit 99 would be the pair's high half, so the cut falls at 99
  // units.
  EXPECT_EQ(CutResidentText(split), std::u16string(99, u'a'));
  const std::u16string fits = std::u16string(98, u'a') + u"😀b";
  // With 98 'a', the pair fills units 98 and 99 and fits; only the 'b' is cut.
  EXPECT_EQ(CutResidentText(fits), std::u16string(98, u'a') + u"😀");

  // Both ways: a long word is cut when encoded and again when decoded.
  const std::string frame = EncodeResidentMessage({K::ShowWord, a150, 0, ""});
  // The encoder already cut the word to 100 units, and decoding keeps it at that length.
  EXPECT_EQ(DecodeResidentMessage(frame)->Text, std::u16string(100, u'a'));
  const std::string long_frame = R"({"msg":1050,"text":")" + std::string(150, 'b') + R"("})";
  // A raw frame from a sender that did not cut the word: decoding alone cuts 150 units to 100.
  EXPECT_EQ(DecodeResidentMessage(long_frame)->Text, std::u16string(100, u'b'));
}

TEST(ResidentMessageTest, EncodedMessagesDecodeTheSame) {
  const TResidentMessage messages[] = {
      {K::Show, u"", 0, ""},
      {K::Keyboard, u"", 0, "startup-id_1+x"},
      {K::ShowNow, u"", 0, ""},
      {K::ShowWord, u"\"quoted\"\n\\ ünïcode 😀", 0x3e00007, ""},
      {K::KeyboardWord, u"word", 0, "t"},
  };
  for (const TResidentMessage& m : messages) {
    const std::string frame = EncodeResidentMessage(m);
    // A frame is one line on the socket, so escaped text must never put a raw line break into it;
    // the word holding "\n" checks this.
    EXPECT_EQ(frame.find('\n'), std::string::npos) << frame;
    EXPECT_EQ(DecodeResidentMessage(frame), m) << frame;
  }
  EXPECT_EQ(EncodeResidentMessage({K::Show, u"", 0, ""}), R"({"msg":1045})");
  // nlohmann::json keeps object keys sorted, so "return" comes before "text". "return":0 is
  // written even without a window.
  EXPECT_EQ(EncodeResidentMessage({K::ShowWord, u"cat", 0, ""}), R"({"msg":1050,"return":0,"text":"cat"})");
  EXPECT_EQ(EncodeResidentMessage({K::Unknown, u"", 0, ""}), "");
  // A lone surrogate from a caller travels as U+FFFD, never as text the peer refuses.
  EXPECT_EQ(DecodeResidentMessage(EncodeResidentMessage({K::ShowWord, u"a\xD800", 0, ""}))->Text, u"a\xFFFD");
}

TEST(ResidentMessageTest, TokenComesFromTheEnvironment) {
  // The last argument 1 overwrites existing values. This changes the whole test process's
  // environment, and the test unsets both variables again.
  setenv("XDG_ACTIVATION_TOKEN", "wayland-token", 1);
  setenv("DESKTOP_STARTUP_ID", "x11-id", 1);
  // When both variables are set, XDG_ACTIVATION_TOKEN wins.
  EXPECT_EQ(ActivationTokenFromEnvironment(), "wayland-token");
  unsetenv("XDG_ACTIVATION_TOKEN");
  EXPECT_EQ(ActivationTokenFromEnvironment(), "x11-id");
  // The space and the line break fail IsToken, and XDG_ACTIVATION_TOKEN is unset, so no variable
  // qualifies.
  setenv("DESKTOP_STARTUP_ID", "bad id\n", 1);
  EXPECT_EQ(ActivationTokenFromEnvironment(), "");
  unsetenv("DESKTOP_STARTUP_ID");
  EXPECT_EQ(ActivationTokenFromEnvironment(), "");
}

}  // namespace
}  // namespace lexivo
