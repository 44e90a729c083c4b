/*
 * Tests both schemes of TDataCompressor against exact bytes and against random round trips. The
 * text-scheme cases build a table from its text form through FromText, compare the hex of Compress
 * with expected packed bytes, and decode those bytes with Expand. Random texts check that packing
 * never emits a 0 byte and always restores the input. The link-code cases cover fixed codes, every
 * kind pair, long random lists, refused inputs, the decoder's link bound and truncated buffers.
 * The table cases check the stored and text forms, and check that each rejected table leaves the
 * previous one in place.
 */
#include "engine/data_compressor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lexical/errors.h"

namespace lexivo {
namespace {

// "6E 61 80" -> the three bytes.
std::string Hex(std::string_view hex) {
  // Reads two hex digits at every third character, so the input must be pairs separated by single
  // spaces; an empty input gives an empty string.
  std::string out;
  for (size_t i = 0; i < hex.size(); i += 3) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// Writes uppercase pairs joined by single spaces, the layout Hex reads, so expected values compare
// as readable strings and failures print bytes rather than raw characters.
std::string ToHex(std::string_view bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // The cast keeps bytes of 0x80 and above from indexing kDigits with a negative value where
    // char is signed.
    auto b = static_cast<uint8_t>(ch);
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Views the string's bytes without copying; the span is valid only while the viewed string lives,
// so temporaries must be consumed within the same full expression.
std::span<const uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A bad table makes SetFromText throw ECompressError, which fails the calling test.
TDataCompressor FromText(std::string_view text) {
  TDataCompressor c;
  c.SetFromText(text);
  return c;
}

// With NumReplace 0 both directions are the identity, even for "/" and high bytes that a loaded
// table would escape.
TEST(CompressorText, EmptyTableLeavesTextAsItIs) {
  TDataCompressor c;
  for (std::string text : {std::string(""), std::string("nation/"), std::string("a//b/"), Hex("80 2F FF 01")}) {
    EXPECT_EQ(c.Compress(text), text);
    EXPECT_EQ(c.Expand(text), text);
  }
}

TEST(CompressorText, SingleSubstitutionExactBytes) {
  // One code, 128 for "tion". A literal 0x80 is escaped because its mapping differs from itself,
  // "/" is doubled, "tiontion" becomes two codes, "tio" is too short to match, and the "/" in
  // "ti/on" breaks the pattern. The last case mixes two codes with an escaped literal 0x80.
  TDataCompressor c = FromText("1\n128:tion\n");
  struct Case {
    std::string text;
    std::string packed;
  } cases[] = {
      {"nation/", "6E 61 80 2F 2F"},
      {"\x80", "2F 80"},
      {"/", "2F 2F"},
      {"tiontion", "80 80"},
      {"tio", "74 69 6F"},
      {"ti/on", "74 69 2F 2F 6F 6E"},
      {"ttion\x80tion", "74 80 2F 80 80"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(ToHex(c.Compress(k.text)), k.packed);
    // Decoding the expected bytes rather than Compress's own output checks Expand independently of
    // Compress.
    EXPECT_EQ(c.Expand(Hex(k.packed)), k.text);
  }
}

TEST(CompressorText, ExpandStopsAtZeroAndAtTrailingEscape) {
  // In "2F 2F 2F" the first pair gives one "/" and the last byte ends the text; a lone "2F" gives
  // an empty text.
  TDataCompressor c = FromText("1\n128:tion\n");
  struct Case {
    std::string packed;
    std::string text;
  } cases[] = {
      {"61 2F", "a"},            // "/" as the last byte escapes nothing
      {"61 2F 00 62", "a"},      // nor does a "/" before the terminator
      {"80 00 80", "tion"},      // the text ends at the first 0 byte
      {"2F 2F 2F", "/"},
      {"2F", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.packed);
    EXPECT_EQ(c.Expand(Hex(k.packed)), k.text);
  }
}

// A code whose expansion is one other byte, or nothing, is never searched for, but the
// byte itself must be escaped or Expand would rewrite it.
TEST(CompressorText, ShortExpansionsAreEscapedNotSearched) {
  // Code 129 expands to one byte and 130 to nothing, so neither enters Replace. Compress leaves
  // "x" literal and escapes 0x81 and 0x82, while Expand of the unescaped 81 82 80 yields "x",
  // nothing and "tion".
  TDataCompressor c = FromText("1\n128:tion\n129:x\n130:\n");
  EXPECT_EQ(ToHex(c.Compress("x\x81\x82y")), "78 2F 81 2F 82 79");
  EXPECT_EQ(c.Expand(c.Compress("x\x81\x82y")), "x\x81\x82y");
  EXPECT_EQ(c.Expand("\x81\x82\x80"), "xtion");
}

TEST(CompressorText, RandomTextsRoundTrip) {
  // Overlapping and nested patterns, applied longest first.
  TDataCompressor c = FromText(
      "9\n1:the \n2:ation\n3:tion\n4:then\n5:he\n6:ing \n7:; \n128:of the\n200:ed\n201:q\n202:\n");
  // The alphabet mixes pattern letters, "/" and newline with bytes that are codes here (1, 2, 3,
  // 7, 128, 200, 201, 202) and two that are not (129, 255), so literals needing escapes appear
  // often.
  const std::string alphabet = std::string("theiongad ;/q\n") + Hex("01 02 03 07 80 81 C8 C9 CA FF");
  // A fixed seed makes every failing text reproducible.
  std::mt19937 rng(20240611);
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    // Lengths run from 0 to 39, so empty texts are included.
    size_t len = rng() % 40;
    for (size_t i = 0; i < len; ++i) text.push_back(alphabet[rng() % alphabet.size()]);
    std::string packed = c.Compress(text);
    // Expand stops at the first 0 byte, so a 0 in the packed form would silently cut the text; the
    // alphabet holds no 0 byte, which the guarantee requires.
    ASSERT_EQ(packed.find('\0'), std::string::npos) << ToHex(text);
    ASSERT_EQ(c.Expand(packed), text) << ToHex(text) << " -> " << ToHex(packed);
  }
}

// Pins the exact code bytes, so any change to the constant frequency tables or to the coder shows
// up here first.
TEST(CompressorLinks, ExactCodes) {
  EXPECT_EQ(ToHex(TDataCompressor::CompressSynsAndPts("", "")), "01 00");
  EXPECT_EQ(ToHex(TDataCompressor::CompressSynsAndPts(Hex("04"), Hex("00 00"))), "EC F0");

  // The outputs start non-empty to show that decoding replaces their content rather than appending
  // to it.
  std::string syns = "x", pts = "y";
  TDataCompressor::DecompSynsAndPts(AsBytes(Hex("01 00")), syns, pts, 4);
  EXPECT_EQ(syns, "");
  EXPECT_EQ(pts, "");
  // The bytes after the code (here a record's 3-byte targets) do not change the result.
  std::string rec = Hex("EC F0 12 34 56");
  // A bound of 1 is enough because it counts kinds, not the end mark that follows them.
  TDataCompressor::DecompSynsAndPts(AsBytes(rec), syns, pts, 1);
  EXPECT_EQ(syns, Hex("04"));
  EXPECT_EQ(pts, Hex("00 00"));
}

// Encodes, then decodes the bare code (reads past it see 0s) and the code followed by
// 1-bits (reads past it see whatever follows in the record).
void ExpectRoundTrip(const std::string& syns, const std::string& pts) {
  std::string code = TDataCompressor::CompressSynsAndPts(syns, pts);
  // The 0xFF tail turns every bit read past the code into a 1 instead of the 0 the decoder
  // supplies past the buffer, so the length and the values must not depend on what follows.
  for (const std::string& buf : {code, code + std::string(4, '\xFF')}) {
    std::string s, p;
    // Passing exactly syns.size() as the bound also checks that n kinds decode within n links.
    const size_t length = TDataCompressor::DecompSynsAndPts(AsBytes(buf), s, p, syns.size());
    ASSERT_EQ(length, code.size()) << "the decoder's length of code " << ToHex(code);
    ASSERT_EQ(ToHex(s), ToHex(syns)) << "code " << ToHex(buf);
    ASSERT_EQ(ToHex(p), ToHex(pts)) << "code " << ToHex(buf);
  }
}

// Runs 12 × 12 × 28 = 4032 combinations, each as a one-link and a two-link list. Word numbers
// reach 0 and 27 in both positions, and (w*7)%28 cycles through 0, 7, 14 and 21.
TEST(CompressorLinks, EveryKindAfterEveryKindWithEveryWordNumber) {
  for (int a = 0; a <= 11; ++a) {
    for (int b = 0; b <= 11; ++b) {
      for (int w = 0; w <= 27; ++w) {
        SCOPED_TRACE(testing::Message() << "kinds " << a << "," << b << " word " << w);
        ExpectRoundTrip({static_cast<char>(a)}, {static_cast<char>(w), static_cast<char>(27 - w)});
        ExpectRoundTrip({static_cast<char>(a), static_cast<char>(b)},
                        {static_cast<char>(w), 0, 27, static_cast<char>((w * 7) % 28)});
      }
    }
  }
}

TEST(CompressorLinks, LongRandomSequencesRoundTrip) {
  std::mt19937 rng(7);
  for (int n = 0; n < 500; ++n) {
    // Lists of 0 to 119 links, so the empty list and long runs are both covered.
    size_t links = rng() % 120;
    std::string syns, pts;
    for (size_t i = 0; i < links; ++i) {
      // Runs of one kind as in real synsets, with the rare kinds mixed in.
      syns.push_back(static_cast<char>(rng() % 3 == 0 ? rng() % 12 : (i > 0 ? syns.back() : 5)));
      // Each word number is 0 half the time and otherwise uniform over 0..27.
      pts.push_back(static_cast<char>(rng() % 2 ? 0 : rng() % 28));
      pts.push_back(static_cast<char>(rng() % 2 ? 0 : rng() % 28));
    }
    SCOPED_TRACE(n);
    ExpectRoundTrip(syns, pts);
  }
}

// Covers each ECompressError condition: kinds 12 and 255, word number 28, and pts lengths of 1, 3
// and 2 against 1, 1 and 0 kinds.
TEST(CompressorLinks, EncoderRefusesWhatItCannotCode) {
  struct Case {
    std::string syns, pts;
  } cases[] = {
      {Hex("0C"), Hex("00 00")},  // the end mark as a kind would cut the list short
      {Hex("FF"), Hex("00 00")},
      {Hex("03"), Hex("00 1C")},  // word number 28
      {Hex("03"), Hex("00")},
      {Hex("03"), Hex("00 00 00")},
      {"", Hex("00 00")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(ToHex(k.syns) + " / " + ToHex(k.pts));
    EXPECT_THROW(TDataCompressor::CompressSynsAndPts(k.syns, k.pts), ECompressError);
  }
}

TEST(CompressorLinks, DecoderBoundsLinkCount) {
  // Six kinds with zero word numbers: the end mark follows the sixth kind, so a bound of 6 decodes
  // and a bound of 5 throws.
  std::string syns = Hex("05 05 05 05 05 05"), pts(12, '\0');
  std::string code = TDataCompressor::CompressSynsAndPts(syns, pts);
  std::string s, p;
  TDataCompressor::DecompSynsAndPts(AsBytes(code), s, p, 6);
  EXPECT_EQ(s, syns);
  EXPECT_THROW(TDataCompressor::DecompSynsAndPts(AsBytes(code), s, p, 5), ELxError);

  // All 1-bits never reach the end mark.
  std::string ones(30, '\xFF');
  try {
    TDataCompressor::DecompSynsAndPts(AsBytes(ones), s, p, 10);
    FAIL() << "decoded " << ToHex(s);
  } catch (const ELxError& e) {
    // The message names the bound passed in, here 10.
    EXPECT_EQ(std::string(e.what()), "Corrupt database file: link code has no end mark within 10 links");
  }
}

TEST(CompressorLinks, TruncatedCodeNeverReadsPastItsBuffer) {
  std::string syns = Hex("0B 0B 08 04 05 00 06"), pts = Hex("00 00 01 02 00 00 03 00 00 00 1B 1B 00 05");
  std::string code = TDataCompressor::CompressSynsAndPts(syns, pts);
  // Every prefix length from 0 to the full code is tried.
  for (size_t cut = 0; cut <= code.size(); ++cut) {
    // A heap copy of exactly `cut` bytes, so the sanitizer sees any read past it.
    std::vector<uint8_t> buf(code.begin(), code.begin() + static_cast<ptrdiff_t>(cut));
    std::string s, p;
    try {
      TDataCompressor::DecompSynsAndPts(buf, s, p, 7);
    } catch (const ELxError&) {
      continue;
    }
    // A shorter prefix may still decode, to another list, since missing bits read as 0; whatever
    // decodes must hold two word numbers per kind.
    EXPECT_EQ(p.size(), 2 * s.size());
    if (cut == code.size()) {
      EXPECT_EQ(s + p, syns + pts);
    }
  }
}

TEST(CompressorTable, StoredFormExactBytesAndRoundTrip) {
  TDataCompressor c = FromText("2\n128:tion\n129:ation\n");
  TByteWriter w;
  c.SaveCompData(w);
  // The count is written as four little-endian bytes, then entries in Replace order, so code 129
  // with its five-byte expansion precedes code 128.
  EXPECT_EQ(ToHex(w.Data()), "02 00 00 00 81 05 61 74 69 6F 6E 80 04 74 69 6F 6E");

  TDataCompressor d;
  TByteReader r(w.Data(), "index directory");
  d.ReadCompData(r);
  // Reading consumes exactly the bytes written.
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_EQ(d.NumReplace(), 2);
  EXPECT_EQ(std::vector<uint8_t>(d.Replace().begin(), d.Replace().end()), (std::vector<uint8_t>{0x81, 0x80}));
  // Compares all 255 mappings; index 0 is unused.
  for (int b = 1; b < 256; ++b) EXPECT_EQ(d.Mapping(b), c.Mapping(b)) << b;
}

TEST(CompressorTable, CorruptStoredTablesAreRejected) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"negative count", Hex("FF FF FF FF")},
      {"count over 255", Hex("00 01 00 00")},
      {"code 0", Hex("01 00 00 00 00 02 61 62")},
      {"code twice", Hex("02 00 00 00 80 02 61 62 80 02 63 64")},
      {"expansion cut short", Hex("01 00 00 00 80 05 61 62")},
      {"entries missing", Hex("02 00 00 00 80 02 61 62")},
      {"escape byte as code", Hex("01 00 00 00 2F 02 61 62")},
      {"escape byte in expansion", Hex("01 00 00 00 80 02 61 2F")},
      {"0 byte in expansion", Hex("01 00 00 00 80 02 61 00")},
      {"code byte in expansion", Hex("02 00 00 00 80 02 81 61 81 02 61 62")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each corrupt table is read into a compressor already holding code 200, so the checks after
    // the catch show that a rejection keeps the old table.
    TDataCompressor c = FromText("1\n200:keep\n");
    TByteReader r(k.bytes, "index directory");
    try {
      c.ReadCompData(r);
      ADD_FAILURE() << "accepted";
    } catch (const ELxError& e) {
      // rfind at position 0 tests for a prefix; the source name given to TByteReader appears in
      // the message.
      EXPECT_EQ(std::string(e.what()).rfind("Corrupt database file: index directory: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(c.NumReplace(), 1);
    EXPECT_EQ(c.Mapping(200), "keep");
  }
}

TEST(CompressorTable, TextFormRoundTrip) {
  // Mixes CR LF and LF ends, a blank line, a count of 0 that disagrees with the entries, and codes
  // out of order.
  TDataCompressor c = FromText("0\r\n200:ed\r\n\r\n3:tion\n1:the \n129:x\n4:ing\n130:\n");
  // The printed count is 4, the codes in Replace (1, 3, 4 and 200); the one-byte and empty
  // expansions of 129 and 130 are listed but not counted.
  EXPECT_EQ(c.CompDataAsText(), "4\n1:the \n3:tion\n4:ing\n129:x\n130:\n200:ed\n");
  // Longest first; equal lengths by code; one-byte and empty expansions not searched.
  EXPECT_EQ(std::vector<uint8_t>(c.Replace().begin(), c.Replace().end()), (std::vector<uint8_t>{1, 3, 4, 200}));

  // Parsing the printed form again must reproduce the same text, mappings and Replace order.
  TDataCompressor d = FromText(c.CompDataAsText());
  EXPECT_EQ(d.CompDataAsText(), c.CompDataAsText());
  for (int b = 1; b < 256; ++b) EXPECT_EQ(d.Mapping(b), c.Mapping(b)) << b;
  EXPECT_EQ(std::vector<uint8_t>(d.Replace().begin(), d.Replace().end()), (std::vector<uint8_t>{1, 3, 4, 200}));
  // An expansion may hold ":".
  EXPECT_EQ(FromText("1\n128:a:b\n").Mapping(128), "a:b");
}

TEST(CompressorTable, BadTextFormsAreRejected) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no count", "128:tion\n"},
      {"no colon", "1\ntion\n"},
      {"no code", "1\n:tion\n"},
      {"signed code", "1\n+128:tion\n"},
      {"code 0", "1\n0:tion\n"},
      {"code 256", "1\n256:tion\n"},
      {"huge code", "1\n99999999999:tion\n"},
      {"code twice", "2\n128:tion\n128:ing\n"},
      {"expansion over 255 bytes", "1\n128:" + std::string(256, 'a') + "\n"},
      {"escape byte as code", "1\n47:tion\n"},
      {"escape byte in expansion", "1\n128:a/b\n"},
      {"0 byte in expansion", std::string("1\n128:a\0b\n", 10)},
      {"code byte in expansion", "2\n128:ab\n129:x\x80y\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Same pattern as the stored-table case: each bad text must throw ECompressError and leave
    // code 200 in place.
    TDataCompressor c = FromText("1\n200:keep\n");
    EXPECT_THROW(c.SetFromText(k.text), ECompressError);
    EXPECT_EQ(c.NumReplace(), 1);
    EXPECT_EQ(c.Mapping(200), "keep");
  }
}

TEST(CompressorTable, LineBreakInExpansionHasNoTextForm) {
  TDataCompressor c;
  // The expansion of code 128 holds an LF (0x0A): the stored form accepts it and Expand uses it,
  // but the text form cannot carry it.
  std::string stored = Hex("01 00 00 00 80 03 2E 0A 22");
  TByteReader r(stored, "index directory");
  c.ReadCompData(r);
  EXPECT_EQ(c.Expand("a\x80"), "a.\n\"");
  EXPECT_THROW(c.CompDataAsText(), ECompressError);
}

}  // namespace
}  // namespace lexivo
