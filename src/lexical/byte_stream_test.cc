// The database's primitive encodings at the edges of their limits: what each writes to
// the byte, what each reads back, and the error for what a format cannot hold or a read
// past the end of the bytes.
#include "lexical/byte_stream.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gmock/gmock.h>

#include "tests/error_text.h"

namespace lexivo {
namespace {

using ::testing::HasSubstr;
using testing::ErrorOf;

// Builds raw bytes from ints. A value from 128 to 255 goes in through char and arrives as the
// single byte of that value, which the reader sees again as uint8_t.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// Each case pins the byte order, for example 0x0102 as 02 01 and INT32_MIN as 00 00 00 80. Each
// value is then read back from exactly those bytes.
TEST(ByteStream, IntegersAreLittleEndianToTheByte) {
  struct Case {
    const char* name;
    std::function<void(TByteWriter&)> write;
    std::string bytes;
    std::function<int64_t(TByteReader&)> read;
    int64_t value;
  } cases[] = {
      {"u16", [](TByteWriter& w) { w.WriteU16(0x0102); }, Bytes({2, 1}),
       [](TByteReader& r) { return r.ReadU16(); }, 0x0102},
      {"u16 max", [](TByteWriter& w) { w.WriteU16(0xFFFF); }, Bytes({255, 255}),
       [](TByteReader& r) { return r.ReadU16(); }, 0xFFFF},
      {"u32", [](TByteWriter& w) { w.WriteU32(0x01020304); }, Bytes({4, 3, 2, 1}),
       [](TByteReader& r) { return r.ReadU32(); }, 0x01020304},
      {"u32 high bit", [](TByteWriter& w) { w.WriteU32(0x80000000u); }, Bytes({0, 0, 0, 128}),
       [](TByteReader& r) { return r.ReadU32(); }, 0x80000000LL},
      {"i32 -1", [](TByteWriter& w) { w.WriteI32(-1); }, Bytes({255, 255, 255, 255}),
       [](TByteReader& r) { return r.ReadI32(); }, -1},
      {"i32 min", [](TByteWriter& w) { w.WriteI32(INT32_MIN); }, Bytes({0, 0, 0, 128}),
       [](TByteReader& r) { return r.ReadI32(); }, INT32_MIN},
      {"3-byte 0", [](TByteWriter& w) { w.Write3Byte(0); }, Bytes({0, 0, 0}),
       [](TByteReader& r) { return r.Read3Byte(); }, 0},
      {"3-byte 2^24-1", [](TByteWriter& w) { w.Write3Byte(kMax3Byte); }, Bytes({255, 255, 255}),
       [](TByteReader& r) { return r.Read3Byte(); }, (1 << 24) - 1},
      {"3-byte order", [](TByteWriter& w) { w.Write3Byte(0x010203); }, Bytes({3, 2, 1}),
       [](TByteReader& r) { return r.Read3Byte(); }, 0x010203},
  };
  // A fresh writer per case keeps each expected byte string independent of earlier cases.
  for (const Case& c : cases) {
    TByteWriter w;
    c.write(w);
    EXPECT_EQ(w.Data(), c.bytes) << c.name;
    TByteReader r(w.Data(), "test");
    EXPECT_EQ(c.read(r), c.value) << c.name;
    // Nothing left over shows the read consumed exactly the width written.
    EXPECT_EQ(r.Remaining(), 0u) << c.name;
  }
}

// Each size is the length prefix plus the text's encoded bytes. For example, 127 é at two UTF-8
// bytes each plus one 'a' is 255, and the length byte makes 256. The long text is 4 + 65536 =
// 65540. U+1F600, a surrogate pair in UTF-16, is four UTF-8 bytes plus a four-byte length.
TEST(ByteStream, TextsAtTheirLengthLimitsRoundTrip) {
  struct Case {
    const char* name;
    std::u16string text;
    size_t size;  // the length and the text, in bytes
    void (TByteWriter::*write)(std::u16string_view);
    std::u16string (TByteReader::*read)();
  } cases[] = {
      {"short: empty", u"", 1, &TByteWriter::WriteShortUTF8, &TByteReader::ReadShortUTF8},
      {"short: 255 bytes", std::u16string(255, u'a'), 256, &TByteWriter::WriteShortUTF8, &TByteReader::ReadShortUTF8},
      {"short: 127 two-byte letters and one", std::u16string(127, u'\u00E9') + u"a", 256, &TByteWriter::WriteShortUTF8,
       &TByteReader::ReadShortUTF8},
      {"short ansi: 255 bytes", std::u16string(255, u'\u20AC'), 256, &TByteWriter::WriteShortAnsi,
       &TByteReader::ReadShortAnsi},
      {"word: 65535 bytes", std::u16string(65535, u'z'), 65537, &TByteWriter::WriteWordUTF8, &TByteReader::ReadWordUTF8},
      {"long: 2^16 bytes", std::u16string(65536, u'q'), 65540, &TByteWriter::WriteLongUTF8, &TByteReader::ReadLongUTF8},
      {"long: surrogate pair", u"\U0001F600", 8, &TByteWriter::WriteLongUTF8, &TByteReader::ReadLongUTF8},
  };
  // Each text is written through a member-function pointer and read back through its paired
  // reader. The loop checks the text, the total size and that no bytes are left over.
  for (const Case& c : cases) {
    TByteWriter w;
    (w.*c.write)(c.text);
    TByteReader r(w.Data(), "test");
    EXPECT_EQ((r.*c.read)(), c.text) << c.name;
    EXPECT_EQ(w.Data().size(), c.size) << c.name;
    EXPECT_EQ(r.Remaining(), 0u) << c.name;
  }
  // The euro sign is one byte in Windows-1252.
  TByteWriter w;
  // Expects the length byte 1 followed by the single code 0x80, not the three UTF-8 bytes of the
  // euro sign.
  w.WriteShortAnsi(u"\u20AC");
  EXPECT_EQ(w.Data(), Bytes({1, 0x80}));
}

// Each case must fail at its first value over a limit, and the message must begin with the context
// given to the writer.
TEST(ByteStream, WritesAFormatCannotHoldAreRefusedNamingTheContext) {
  struct Case {
    const char* name;
    std::function<void(TByteWriter&)> write;
    const char* error;
  } cases[] = {
      {"short: 256 bytes", [](TByteWriter& w) { w.WriteShortUTF8(std::u16string(256, u'a')); },
       "text longer than 255 bytes"},
      {"short: 128 two-byte letters", [](TByteWriter& w) { w.WriteShortUTF8(std::u16string(128, u'\u00E9')); },
       "text longer than 255 bytes"},
      {"short ansi: 256 bytes", [](TByteWriter& w) { w.WriteShortAnsi(std::u16string(256, u'a')); },
       "text longer than 255 bytes"},
      {"short ansi: not in Windows-1252", [](TByteWriter& w) { w.WriteShortAnsi(u"\u0142"); },
       "not representable in Windows-1252"},
      {"word: 65536 bytes", [](TByteWriter& w) { w.WriteWordUTF8(std::u16string(65536, u'a')); },
       "text longer than 65535 bytes"},
      {"3-byte: 2^24", [](TByteWriter& w) { w.Write3Byte(1 << 24); }, "pointer 16777216 does not fit in 3 bytes"},
      {"3-byte: negative", [](TByteWriter& w) { w.Write3Byte(-1); }, "pointer -1 does not fit in 3 bytes"},
      {"count: 256", [](TByteWriter& w) { w.WriteCount8(256, "sounds"); }, "too many sounds (256, at most 255)"},
  };
  for (const Case& c : cases) {
    TByteWriter w("synset 'dog'");
    const std::string error = ErrorOf([&] { c.write(w); });
    EXPECT_THAT(error, HasSubstr("synset 'dog': ")) << c.name;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.name;
    // An empty buffer after the throw shows that limits are checked before any byte, the length
    // prefix included, is appended.
    EXPECT_EQ(w.Data(), "") << c.name << ": nothing half-written";
  }
  // 255 is the largest count that fits the one-byte field, so it must go through without an error.
  TByteWriter w;
  EXPECT_EQ(ErrorOf([&] { w.WriteCount8(255, "sounds"); }), "no error");
}

// Every read error carries the corrupt-file prefix followed by the reader's context, so the
// expected text is built from both.
TEST(ByteStream, ReadsPastTheEndOrOfANegativeLengthAreCorrupt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(TByteReader&)> read;
    const char* error;
  } cases[] = {
      {"byte of nothing", "", [](TByteReader& r) { r.ReadByte(); }, "a byte runs past the end"},
      {"u16 of 1 byte", Bytes({1}), [](TByteReader& r) { r.ReadU16(); }, "a 16-bit value runs past the end"},
      {"i32 of 3 bytes", Bytes({1, 2, 3}), [](TByteReader& r) { r.ReadI32(); }, "a 32-bit value runs past the end"},
      {"3-byte of 2 bytes", Bytes({1, 2}), [](TByteReader& r) { r.Read3Byte(); }, "a 3-byte pointer runs past"},
      {"short text one byte short", Bytes({3, 'a', 'b'}), [](TByteReader& r) { r.ReadShortUTF8(); },
       "a byte string runs past the end"},
      {"short text of 255 with 254", Bytes({255}) + std::string(254, 'a'), [](TByteReader& r) { r.ReadShortUTF8(); },
       "a byte string runs past the end"},
      {"word text one byte short", Bytes({2, 0, 'a'}), [](TByteReader& r) { r.ReadWordUTF8(); },
       "a byte string runs past the end"},
      {"long text one byte short", Bytes({2, 0, 0, 0, 'a'}), [](TByteReader& r) { r.ReadLongUTF8(); },
       "a byte string runs past the end"},
      {"long text of negative length", Bytes({255, 255, 255, 255}), [](TByteReader& r) { r.ReadLongBytes(); },
       "negative length -1"},
      {"long text of the most negative length", Bytes({0, 0, 0, 128}), [](TByteReader& r) { r.ReadLongUTF8(); },
       "negative length -2147483648"},
      {"long text of 2^31-1 bytes", Bytes({255, 255, 255, 127, 'a'}), [](TByteReader& r) { r.ReadLongBytes(); },
       "a byte string runs past the end"},
      {"seek past the end", Bytes({1, 2}), [](TByteReader& r) { r.Seek(3); }, "position past the end"},
      {"second byte after the last", Bytes({7}),
       [](TByteReader& r) {
         // The first read takes the only byte and moves to the end, so the second read is the one
         // that fails.
         r.ReadByte();
         r.ReadByte();
       },
       "a byte runs past the end"},
  };
  // A negative length fails on its sign before any bounds check. A length of 2^31-1 with one byte
  // present passes the sign test and then fails as a byte string running past the end.
  for (const Case& c : cases) {
    TByteReader r(c.bytes, "root-word record");
    EXPECT_THAT(ErrorOf([&] { c.read(r); }), HasSubstr(std::string("Corrupt database file: root-word record: ") + c.error))
        << c.name;
  }
  // Seek(2) on two bytes must succeed and leave nothing to read, unlike Seek(3) in the cases
  // above.
  TByteReader r(Bytes({1, 2}), "test");
  r.Seek(2);
  EXPECT_EQ(r.Remaining(), 0u) << "the end itself is a position";
}

}  // namespace
}  // namespace lexivo
