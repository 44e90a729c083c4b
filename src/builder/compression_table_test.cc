/*
 * Tests ChooseSubstitutionTable on a fixed pseudo-random corpus and on three inputs that leave
 * nothing to choose. The first test checks each code against the bytes the texts use, the
 * longest-first order of expansions and their content, and the round trip of every text. It also
 * requires that at least a quarter of the bytes are saved and that two runs give the same text
 * form. The second test preloads a table and expects the call to empty it.
 */
#include "builder/compression_table.h"

#include <gtest/gtest.h>

#include <array>

namespace lexivo {
namespace {

// Synset-like texts: frequent words, line breaks, "/" and a few UTF-8 letters.
std::vector<std::string> SampleTexts() {
  // Ten entries, so `% 10` can pick any of them; "and/or " puts "/" into the texts, "\n" gives
  // line breaks and "café " gives multi-byte UTF-8.
  const char* words[] = {"the ", "of ", "a ", "dog", "domestic ", "animal", "and/or ", "café ", "running ", "\n"};
  std::vector<std::string> texts;
  uint32_t x = 12345;
  for (int t = 0; t < 400; ++t) {
    // Every text opens with the same prefix, so at least one string is frequent in any sample.
    std::string s = "word;word^B:";
    for (int w = 0; w < 30; ++w) {
      // Linear congruential step on uint32_t, wrapping modulo 2^32; with the fixed seed the texts
      // are the same on every run.
      x = x * 1103515245 + 12345;
      s += words[(x >> 16) % 10];
    }
    texts.push_back(s);
  }
  return texts;
}

TEST(CompressionTable, CodesAreFreeBytesAndEveryTextRoundTrips) {
  const std::vector<std::string> texts = SampleTexts();
  std::array<bool, 256> used{};
  size_t raw = 0;
  for (const std::string& t : texts) {
    raw += t.size();
    for (char c : t) used[static_cast<uint8_t>(c)] = true;
  }
  TDataCompressor comp;
  int n = ChooseSubstitutionTable(texts, comp);
  ASSERT_GT(n, 0);
  EXPECT_EQ(comp.NumReplace(), n);
  size_t packed = 0;
  // Starts above any possible expansion length, so the first longest-first check always passes.
  size_t previous_length = 256;
  for (uint8_t code : comp.Replace()) {
    const std::string& e = comp.Mapping(code);
    EXPECT_FALSE(used[code]) << int(code);
    EXPECT_NE(code, '/');
    EXPECT_GE(e.size(), 2u);
    EXPECT_LE(e.size(), previous_length);  // longest first
    previous_length = e.size();
    for (char c : e) {
      EXPECT_NE(c, '\n');
      EXPECT_NE(c, '/');
      // Codes are bytes the texts never use, so a byte the texts do use cannot be a code.
      EXPECT_TRUE(used[static_cast<uint8_t>(c)]) << "expansion of " << int(code) << " holds a code";
    }
  }
  for (const std::string& t : texts) {
    std::string p = comp.Compress(t);
    EXPECT_EQ(comp.Expand(p), t);
    packed += p.size();
  }
  EXPECT_LT(packed, raw * 3 / 4);
  // The text form works (no line breaks in expansions) and the choice is deterministic.
  TDataCompressor again;
  ChooseSubstitutionTable(texts, again);
  EXPECT_EQ(again.CompDataAsText(), comp.CompDataAsText());
}

TEST(CompressionTable, EmptyTableWhenNothingToChoose) {
  std::string every_byte;
  // Holds bytes 1 to 255; with these as texts, every nonzero byte is used and no code is free.
  for (int b = 1; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  struct Case {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"no texts", {}},
      {"no free byte", std::vector<std::string>(50, every_byte + every_byte)},
      {"nothing repeats", {"abcdefgh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDataCompressor comp;
    // Starts from a non-empty table, so a zero result can only come from the call replacing it.
    comp.SetFromText("1\n200:xy\n");
    EXPECT_EQ(ChooseSubstitutionTable(c.texts, comp), 0);
    EXPECT_EQ(comp.NumReplace(), 0);
    for (const std::string& t : c.texts) EXPECT_EQ(comp.Expand(comp.Compress(t)), t);
  }
}

}  // namespace
}  // namespace lexivo
