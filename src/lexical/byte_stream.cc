/*
 * Reads and writes the database's primitive encodings: little-endian integers of 2, 3 and 4 bytes,
 * and texts prefixed by a 1-, 2- or 4-byte length. The reader keeps a position into bytes it does
 * not own and checks each read against the remaining length before touching memory. A shortfall
 * becomes a corrupt-file error that names the reader's context. The writer appends to a string it
 * owns and checks every limit before appending, so a refused value leaves nothing behind. The text
 * helpers convert between UTF-16 and UTF-8 or Windows-1252 around these byte-level calls.
 */
#include "lexical/byte_stream.h"

#include <limits>

#include "lexical/errors.h"
#include "util/coding.h"
#include "util/text.h"

namespace lexivo {

TByteReader::TByteReader(std::span<const uint8_t> data, std::string context)
    : data_(data), context_(std::move(context)) {}

// The string_view's bytes are viewed, not copied, so they must outlive the reader and every view
// that ReadBytes returns.
TByteReader::TByteReader(std::string_view data, std::string context)
    : data_(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
      context_(std::move(context)) {}

void TByteReader::Fail(const std::string& what) const { ThrowCorrupt(context_ + ": " + what); }

// Seek and the reads keep pos_ at most the size, so Remaining() cannot underflow. Comparing n with
// Remaining() instead of adding n to pos_ also cannot overflow for a huge n such as 2^31-1.
void TByteReader::Need(size_t n, const char* what) const {
  if (n > Remaining()) Fail(std::string(what) + " runs past the end of its data");
}

void TByteReader::Seek(size_t pos) {
  if (pos > data_.size()) Fail("position past the end of its data");
  pos_ = pos;
}

uint8_t TByteReader::ReadByte() {
  Need(1, "a byte");
  return data_[pos_++];
}

uint16_t TByteReader::ReadU16() {
  Need(2, "a 16-bit value");
  const uint16_t v = DecodeLe16(data_.data() + pos_);
  pos_ += 2;
  return v;
}

uint32_t TByteReader::ReadU32() {
  Need(4, "a 32-bit value");
  const uint32_t v = DecodeLe32(data_.data() + pos_);
  pos_ += 4;
  return v;
}

// Reinterprets the four bytes as two's complement, so FF FF FF FF reads as -1.
int32_t TByteReader::ReadI32() { return static_cast<int32_t>(ReadU32()); }

int32_t TByteReader::Read3Byte() {
  Need(3, "a 3-byte pointer");
  const auto v = static_cast<int32_t>(DecodeLe24(data_.data() + pos_));
  pos_ += 3;
  return v;
}

std::string_view TByteReader::ReadBytes(size_t n) {
  Need(n, "a byte string");
  std::string_view v(reinterpret_cast<const char*>(data_.data()) + pos_, n);
  pos_ += n;
  return v;
}

// The length byte is read before the text bytes, so a ShortUTF8 holds 0 to 255 bytes.
std::u16string TByteReader::ReadShortUTF8() { return Utf8ToUtf16(ReadBytes(ReadByte())); }
std::u16string TByteReader::ReadShortAnsi() { return Cp1252ToUtf16(ReadBytes(ReadByte())); }
std::u16string TByteReader::ReadWordUTF8() { return Utf8ToUtf16(ReadBytes(ReadU16())); }

std::u16string TByteReader::ReadLongUTF8() { return Utf8ToUtf16(ReadLongBytes()); }

// The length is stored as a signed 32-bit value. A negative length is refused before the cast to
// size_t, where it would become a huge count.
std::string TByteReader::ReadLongBytes() {
  int32_t n = ReadI32();
  if (n < 0) Fail("negative length " + std::to_string(n));
  return std::string(ReadBytes(static_cast<size_t>(n)));
}

void TByteWriter::Fail(const std::string& what) const { throw ELxError(context_ + ": " + what); }

void TByteWriter::WriteByte(uint8_t b) { buf_.push_back(static_cast<char>(b)); }

void TByteWriter::WriteCount8(size_t n, const char* what) {
  if (n > 255) Fail(std::string("too many ") + what + " (" + std::to_string(n) + ", at most 255)");
  WriteByte(static_cast<uint8_t>(n));
}

void TByteWriter::WriteU16(uint16_t v) {
  uint8_t b[2];
  EncodeLe16(b, v);
  buf_.append(reinterpret_cast<const char*>(b), sizeof b);
}

void TByteWriter::WriteU32(uint32_t v) {
  uint8_t b[4];
  EncodeLe32(b, v);
  buf_.append(reinterpret_cast<const char*>(b), sizeof b);
}

void TByteWriter::WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }

// Takes int64_t so that negatives and values above 0xFFFFFF are caught before narrowing to 24
// bits.
void TByteWriter::Write3Byte(int64_t v) {
  if (v < 0 || v > kMax3Byte) Fail("pointer " + std::to_string(v) + " does not fit in 3 bytes");
  uint8_t b[3];
  EncodeLe24(b, static_cast<uint32_t>(v));
  buf_.append(reinterpret_cast<const char*>(b), sizeof b);
}

void TByteWriter::WriteBytes(std::string_view bytes) { buf_.append(bytes); }

// The 255 limit counts UTF-8 bytes, not characters: 128 copies of é make 256 bytes and are
// refused. Every check comes before WriteByte, so a failure writes nothing.
void TByteWriter::WriteShortUTF8(std::u16string_view text) {
  std::string b = Utf16ToUtf8(text);
  if (b.size() > 255) Fail("text longer than 255 bytes: \"" + b.substr(0, 40) + "...\"");
  WriteByte(static_cast<uint8_t>(b.size()));
  WriteBytes(b);
}

// Representability is checked before conversion, so the error names the unmappable text rather
// than reporting a length.
void TByteWriter::WriteShortAnsi(std::u16string_view text) {
  if (!FitsCp1252(text)) Fail("text not representable in Windows-1252: \"" + Utf16ToUtf8(text) + "\"");
  std::string b = Utf16ToCp1252(text);
  if (b.size() > 255) Fail("text longer than 255 bytes: \"" + b.substr(0, 40) + "...\"");
  WriteByte(static_cast<uint8_t>(b.size()));
  WriteBytes(b);
}

void TByteWriter::WriteWordUTF8(std::u16string_view text) {
  std::string b = Utf16ToUtf8(text);
  if (b.size() > 65535) Fail("text longer than 65535 bytes");
  WriteU16(static_cast<uint16_t>(b.size()));
  WriteBytes(b);
}

void TByteWriter::WriteLongUTF8(std::u16string_view text) { WriteLongBytes(Utf16ToUtf8(text)); }

// Capped at INT32_MAX because the length is written signed and the reader refuses negative
// lengths.
void TByteWriter::WriteLongBytes(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) Fail("byte string too long");
  WriteI32(static_cast<int32_t>(bytes.size()));
  WriteBytes(bytes);
}

}  // namespace lexivo
