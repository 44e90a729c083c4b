// TDataCompressor: the database's two compression schemes.
//
// Text (synset texts, index bucket texts) is compressed by byte substitution: a table
// stored in the database gives single byte codes to frequent multi-byte strings, and
// "/" escapes a byte that stands for itself. The link structure of a synset (relation
// kinds and word numbers) is coded with a static-model integer arithmetic coder whose
// frequency tables are constants.
//
// Each database owns its own compressor; it is read-only once its table is loaded, so
// a loaded compressor may be shared between threads.
#ifndef LEXIVO_ENGINE_DATA_COMPRESSOR_H_
#define LEXIVO_ENGINE_DATA_COMPRESSOR_H_

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lexical/byte_stream.h"

namespace lexivo {

class TDataCompressor {
 public:
  // An empty table: NumReplace 0, text stored as it is.
  TDataCompressor();

  // Substitution-compresses `in` (bytes). With NumReplace 0 returns `in` unchanged.
  // Every byte that is `esc` or whose mapping differs from the byte itself is escaped;
  // then each code in Replace order replaces its expansion (expansions under two bytes
  // are never searched for). The result holds no 0 byte when the input holds none, and
  // with the default escape Expand(Compress(t)) == t for every such t.
  std::string Compress(std::string_view in, char esc = '/') const;
  // The inverse, up to the first 0 byte of `in` (or its end); with NumReplace 0 that
  // prefix is returned as it is. "/" escapes the byte after it; a trailing "/" ends the
  // text.
  std::string Expand(std::string_view in) const;
  // The start of Expand(in) up to its first `stop` (not included), without expanding the
  // rest; nullopt when the expansion holds no `stop`.
  std::optional<std::string> ExpandUntil(std::string_view in, char stop) const;

  // Arithmetic-codes link kinds `s1` (one byte per link, 0..11) and word numbers `s2`
  // (two bytes per link, 0..27). Throws ECompressError for a kind above 11, a word
  // number above 27 or |s2| != 2|s1|.
  static std::string CompressSynsAndPts(std::string_view s1, std::string_view s2);
  // Decodes from the start of `buf`: link kinds up to the end mark, then two word numbers
  // per kind. Bits past the end of `buf` read as 0, so any bytes decode safely. Throws
  // ELxError (corrupt database file) when no end mark appears within `max_links` kinds;
  // `syns` and `pts` are then left partly filled. Returns the length of the code, as
  // CompressSynsAndPts(syns, pts) would write it (the record stores no length).
  static size_t DecompSynsAndPts(std::span<const uint8_t> buf, std::string& syns, std::string& pts,
                               size_t max_links);

  // The stored table: Int32 NumReplace, then per code: byte code, byte n, n bytes.
  // Reading throws ELxError (corrupt file) for NumReplace outside 0..255, a code of 0, a
  // code listed twice, or an unsafe table (see below), and then leaves the table as it was.
  // A table is unsafe when code 47 ("/") carries a substitution or an expansion holds a
  // 0 byte, "/" or a byte that is itself a code: such tables cannot round-trip text.
  void ReadCompData(TByteReader& s);
  void SaveCompData(TByteWriter& s) const;

  // The editable text form: the count, then "code:expansion" per non-identity code in
  // ascending order, lines ended by LF. SetFromText (UTF-8) rebuilds Replace from all
  // codes whose expansion is longer than one byte, longest first (equal lengths by code).
  // SetFromText accepts CR, LF or CR LF line ends and skips empty lines; it throws
  // ECompressError (leaving the table as it was) on a missing count line, a line without
  // "code:", a code outside 1..255 or listed twice, an expansion over 255 bytes, or an
  // unsafe table. CompDataAsText throws ECompressError when an expansion holds a CR or LF,
  // which the text form cannot carry.
  std::string CompDataAsText() const;
  void SetFromText(std::string_view text);

  int32_t NumReplace() const { return num_replace_; }
  const std::string& Mapping(uint8_t code) const { return mapping_[code]; }
  // Codes that carry a substitution, in the order compression applies them.
  std::span<const uint8_t> Replace() const { return {replace_.data(), static_cast<size_t>(num_replace_)}; }

 private:
  std::array<std::string, 256> mapping_;  // index 0 unused
  std::array<uint8_t, 256> replace_{};
  int32_t num_replace_ = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_DATA_COMPRESSOR_H_
