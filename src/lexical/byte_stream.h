// Bounds-checked readers and writers of the database's primitive encodings
// (little-endian integers, T3Byte, ShortUTF8, ShortAnsi, WordUTF8, LongUTF8, LongBytes).
//
// A TByteReader reads from bytes it does not own; every read past its end raises
// ELxError "Corrupt database file: <context> ..." so a corrupt file can never make the
// engine read out of bounds. A TByteWriter appends to a byte string it owns; every
// write that a format cannot hold (a ShortUTF8 over 255 bytes, a T3Byte over 2^24-1)
// raises ELxError naming the context instead of truncating.
// Neither class is safe for concurrent use.
#ifndef LEXIVO_LEXICAL_BYTE_STREAM_H_
#define LEXIVO_LEXICAL_BYTE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lexivo {

constexpr int32_t kMax3Byte = 0xFFFFFF;

class TByteReader {
 public:
  // `context` names the structure being read, for error messages ("root-word record").
  TByteReader(std::span<const uint8_t> data, std::string context);
  TByteReader(std::string_view data, std::string context);

  size_t Position() const { return pos_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }
  // REQUIRES: pos <= Size(), else throws.
  void Seek(size_t pos);
  const std::string& Context() const { return context_; }

  uint8_t ReadByte();
  uint16_t ReadU16();
  int32_t ReadI32();
  uint32_t ReadU32();
  int32_t Read3Byte();
  // The next `n` bytes, still owned by the reader's source.
  std::string_view ReadBytes(size_t n);
  std::u16string ReadShortUTF8();
  std::u16string ReadShortAnsi();
  std::u16string ReadWordUTF8();
  // A negative length is corrupt.
  std::u16string ReadLongUTF8();
  std::string ReadLongBytes();

  [[noreturn]] void Fail(const std::string& what) const;

 private:
  void Need(size_t n, const char* what) const;

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  std::string context_;
};

class TByteWriter {
 public:
  explicit TByteWriter(std::string context = "record") : context_(std::move(context)) {}

  // Names what is being written, for the limit errors ("synset 'dog'").
  void SetContext(std::string context) { context_ = std::move(context); }
  size_t Position() const { return buf_.size(); }
  const std::string& Data() const { return buf_; }
  std::string& MutableData() { return buf_; }
  std::string Take() { return std::move(buf_); }

  void WriteByte(uint8_t b);
  // Count bytes that the format holds in one byte (NumPs, overrides, sounds).
  void WriteCount8(size_t n, const char* what);
  void WriteU16(uint16_t v);
  void WriteI32(int32_t v);
  void WriteU32(uint32_t v);
  void Write3Byte(int64_t v);
  void WriteBytes(std::string_view bytes);
  void WriteShortUTF8(std::u16string_view text);
  void WriteShortAnsi(std::u16string_view text);
  void WriteWordUTF8(std::u16string_view text);
  void WriteLongUTF8(std::u16string_view text);
  void WriteLongBytes(std::string_view bytes);

  [[noreturn]] void Fail(const std::string& what) const;

 private:
  std::string buf_;
  std::string context_;
};

}  // namespace lexivo

#endif  // LEXIVO_LEXICAL_BYTE_STREAM_H_
