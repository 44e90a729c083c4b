/*
 * Checks Base64Decode against known decodings, including both padding forms and empty input, and
 * checks that malformed text throws EBase64Error with its fixed message.
 */
#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lexivo {
namespace {

TEST(Base64DecodeTest, DecodesGroupsAndPadding) {
  struct Case {
    std::string text, bytes;
  };
  const std::vector<Case> cases = {
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"TWFu", "Man"},
      {"TWFuTWE=", "ManMa"},
      {"", ""},
      {"//8+", "\xFF\xFF\x3E"},
      {"AAECAwQFBgcICQ==", std::string("\0\1\2\3\4\5\6\7\x08\x09", 10)},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(Base64DecodeTest, RefusesAnythingButStrictBase64) {
  // Each breaks a rule: length not a multiple of four, "=" before the end, too much padding, white
  // space, URL-safe characters, non-ASCII bytes and NUL.
  const std::vector<std::string> texts = {"TWE",  "TWE=A", "TW=u", "T===", "====",
                                          "TQ==TWFu", "TW E", "TWE\n", "TW-_", "TW\xC3\xA9",
                                          std::string("TW\0u", 4)};
  for (const std::string& text : texts) {
    try {
      Base64Decode(text);
      ADD_FAILURE() << "decoded: " << text;
    } catch (const EBase64Error& e) {
      EXPECT_STREQ(e.what(), "Base64: Incorrect string format");
    }
  }
}

}  // namespace
}  // namespace lexivo
