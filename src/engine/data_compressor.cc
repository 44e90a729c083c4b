#include "engine/data_compressor.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "lexical/errors.h"

namespace lexivo {

namespace {

constexpr char kEsc = '/';
constexpr uint8_t kEndMark = 12;
constexpr uint8_t kMaxLinkKind = 11;
constexpr uint8_t kMaxWordNumber = 27;

// Descending cumulative frequencies: q[0] is the total, symbol s spans [q[s+1], q[s]).
// Relation kinds: one table per previous symbol (12 = start of the list).
constexpr uint32_t kSynTypeModel[13][14] = {
    {7712, 7293, 7109, 7108, 6497, 6496, 6478, 6477, 5236, 5235, 5233, 5199, 4639, 0},
    {1307, 677, 333, 332, 331, 330, 323, 322, 93, 92, 91, 90, 89, 0},
    {231, 218, 217, 215, 214, 213, 212, 51, 31, 30, 29, 26, 25, 0},
    {7172, 6994, 6993, 6992, 5456, 5455, 5454, 5453, 5452, 5451, 5450, 5449, 5448, 0},
    {433, 415, 414, 413, 412, 393, 392, 138, 77, 76, 75, 69, 68, 0},
    {19240, 19239, 19238, 19237, 19236, 19235, 9430, 9429, 8172, 8169, 8168, 8167, 8166, 0},
    {64982, 62987, 62874, 62872, 62871, 62821, 61299, 60543, 50175, 35239, 35238, 35037, 35036, 0},
    {64937, 64932, 64931, 64930, 64929, 64928, 63789, 63788, 15269, 15268, 15267, 15266, 15265, 0},
    {19447, 19381, 19376, 19375, 19374, 19373, 13078, 13016, 10393, 9042, 9041, 9040, 9039, 0},
    {101, 100, 99, 98, 97, 96, 95, 94, 93, 92, 84, 83, 82, 0},
    {3349, 2628, 2286, 2285, 2284, 2283, 2282, 2281, 2096, 2095, 2094, 775, 96, 0},
    {21909, 20472, 20228, 20227, 20226, 20225, 20224, 20223, 20222, 20221, 20220, 18644, 11469, 0},
    {65092, 63909, 63880, 63737, 60461, 60234, 60233, 9896, 9796, 9760, 9708, 9602, 792, 0},
};

// Word numbers of link ends, without context.
constexpr uint32_t kPointNumberModel[29] = {65056, 4384, 665, 237, 105, 65, 43, 31, 25, 22,
                                            19,    17,   16,  15,  14,  13, 12, 11, 10, 9,
                                            8,     7,    6,   5,   4,   3,  2,  1,  0};

constexpr uint32_t kHalf = 0x80000000u;
constexpr uint32_t kQuarter = 0x40000000u;

// The interval update shared by encoder and decoder. Both bounds come from the old `low`;
// the range is high - low (no +1) and the products are formed in 64 bits.
void Narrow(uint32_t& low, uint32_t& high, const uint32_t* q, unsigned s) {
  uint32_t r = high - low;
  uint64_t t = q[0];
  uint32_t base = low;
  high = base + static_cast<uint32_t>(q[s] * static_cast<uint64_t>(r) / t) - 1;
  low = base + static_cast<uint32_t>(q[s + 1] * static_cast<uint64_t>(r) / t);
}

class TArithEncoder {
 public:
  explicit TArithEncoder(size_t capacity) : buf_(capacity, '\0') {}

  void Encode(const uint32_t* q, unsigned s) {
    Narrow(low_, high_, q, s);
    for (;;) {
      if (high_ < kHalf) {
        WriteWithPending(false);
      } else if (low_ >= kHalf) {
        WriteWithPending(true);
      } else if (low_ >= kQuarter && high_ < kHalf + kQuarter) {
        ++pending_;
        low_ -= kQuarter;
        high_ -= kQuarter;
      } else {
        break;
      }
      low_ <<= 1;
      high_ = (high_ << 1) | 1;
    }
  }

  // Ends the code and returns it: the bytes up to and including the one that holds the
  // next unwritten bit, so a code that ends on a byte boundary keeps one zero byte more.
  std::string Finish() {
    ++pending_;
    WriteWithPending(low_ >= kQuarter);
    buf_.resize(bit_pos_ / 8 + 1);
    return std::move(buf_);
  }

 private:
  void WriteBit(bool bit) {
    size_t byte = bit_pos_ / 8;
    if (byte >= buf_.size()) buf_.resize(std::max(buf_.size() * 2, byte + 1), '\0');
    if (bit) buf_[byte] = static_cast<char>(buf_[byte] | (0x80 >> (bit_pos_ % 8)));
    ++bit_pos_;
  }

  void WriteWithPending(bool bit) {
    WriteBit(bit);
    for (; pending_ > 0; --pending_) WriteBit(!bit);
  }

  std::string buf_;
  size_t bit_pos_ = 0;
  uint32_t low_ = 0;
  uint32_t high_ = 0xFFFFFFFFu;
  uint32_t pending_ = 0;
};

// Reads bits past the end of its buffer as 0: the code's length is not stored, and the
// record it sits in may end right after it.
class TArithDecoder {
 public:
  explicit TArithDecoder(std::span<const uint8_t> buf) : buf_(buf) {
    for (int i = 0; i < 32; ++i) value_ = (value_ << 1) | NextBit();
  }

  unsigned Decode(const uint32_t* q) {
    uint32_t r = high_ - low_;
    uint64_t t = q[0];
    uint64_t offset = static_cast<uint32_t>(value_ - low_);
    uint64_t cum = ((offset + 1) * t - 1) / r;
    unsigned s = 0;
    while (q[s + 1] > cum) ++s;
    Narrow(low_, high_, q, s);
    for (;;) {
      if (high_ >= kHalf && low_ < kHalf) {
        if (low_ < kQuarter || high_ >= kHalf + kQuarter) break;
        value_ -= kQuarter;
        low_ -= kQuarter;
        high_ -= kQuarter;
      }
      low_ <<= 1;
      high_ = (high_ << 1) | 1;
      value_ = (value_ << 1) | NextBit();
      ++shifts_;
    }
    return s;
  }

  // The length of the code so far as the encoder ends it: the encoder shifts exactly as
  // the decoder does, each shift is one bit of code, and ending adds two bits (Finish).
  size_t CodeBytes() const { return (shifts_ + 2) / 8 + 1; }

 private:
  uint32_t NextBit() {
    size_t byte = bit_pos_ / 8;
    uint32_t bit = byte < buf_.size() ? (buf_[byte] >> (7 - bit_pos_ % 8)) & 1 : 0;
    ++bit_pos_;
    return bit;
  }

  std::span<const uint8_t> buf_;
  size_t bit_pos_ = 0;
  uint32_t low_ = 0;
  uint32_t high_ = 0xFFFFFFFFu;
  uint32_t value_ = 0;
  size_t shifts_ = 0;
};

using TMapping = std::array<std::string, 256>;

TMapping IdentityMapping() {
  TMapping m;
  for (int b = 1; b < 256; ++b) m[b] = std::string(1, static_cast<char>(b));
  return m;
}

bool IsIdentity(const TMapping& m, int b) { return m[b].size() == 1 && static_cast<uint8_t>(m[b][0]) == b; }

// Expand(Compress(t)) == t holds for every text t without 0 bytes when no expansion can
// take part in an escape: the escape byte carries no substitution, and no expansion holds
// a 0 byte, the escape byte or a byte that carries a substitution (such bytes are always
// escaped in the text, so a pattern holding one would swallow an escaped byte or leave
// its "/" behind). Returns what is wrong, or "" for a sound table.
std::string TableFault(const TMapping& m) {
  if (!IsIdentity(m, static_cast<uint8_t>(kEsc))) return "code 47 (\"/\") is the escape byte and cannot be substituted";
  for (int c = 1; c < 256; ++c) {
    if (IsIdentity(m, c)) continue;
    for (char ch : m[c]) {
      auto b = static_cast<uint8_t>(ch);
      if (b == 0) return "the expansion of code " + std::to_string(c) + " holds a 0 byte";
      if (ch == kEsc) return "the expansion of code " + std::to_string(c) + " holds the escape byte \"/\"";
      if (!IsIdentity(m, b))
        return "the expansion of code " + std::to_string(c) + " holds byte " + std::to_string(b) +
               ", which is itself a code";
    }
  }
  return "";
}

// Replaces every non-overlapping occurrence of `pattern`, left to right, by `code`.
void ReplaceAll(std::string& s, std::string_view pattern, char code) {
  size_t hit = s.find(pattern);
  if (hit == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (; hit != std::string::npos; hit = s.find(pattern, from)) {
    out.append(s, from, hit - from);
    out.push_back(code);
    from = hit + pattern.size();
  }
  out.append(s, from, std::string::npos);
  s = std::move(out);
}

// Splits the text form into lines: CR, LF and CR LF each end a line; a final break adds
// no empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A decimal number of one to nine digits, nothing else.
bool ParseDecimal(std::string_view s, int& value) {
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return false;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return true;
}

[[noreturn]] void TextFault(size_t line, const std::string& what) {
  throw ECompressError("Substitution table, line " + std::to_string(line) + ": " + what);
}

}  // namespace

TDataCompressor::TDataCompressor() : mapping_(IdentityMapping()) {}

std::string TDataCompressor::Compress(std::string_view in, char esc) const {
  if (num_replace_ == 0) return std::string(in);
  std::string out;
  out.reserve(in.size() + in.size() / 8 + 1);
  for (char ch : in) {
    auto b = static_cast<uint8_t>(ch);
    if (ch == esc || (b != 0 && !IsIdentity(mapping_, b))) out.push_back(esc);
    out.push_back(ch);
  }
  for (uint8_t code : Replace()) {
    // A pattern under two bytes gains nothing, and an empty one would never stop matching.
    if (mapping_[code].size() >= 2) ReplaceAll(out, mapping_[code], static_cast<char>(code));
  }
  return out;
}

std::string TDataCompressor::Expand(std::string_view in) const {
  size_t end = std::min(in.find('\0'), in.size());
  if (num_replace_ == 0) return std::string(in.substr(0, end));
  std::string out;
  out.reserve(end * 2);
  for (size_t i = 0; i < end; ++i) {
    if (in[i] == kEsc) {
      // A "/" as the last byte has nothing to escape: the text ends there.
      if (++i == end) break;
      out.push_back(in[i]);
    } else {
      out.append(mapping_[static_cast<uint8_t>(in[i])]);
    }
  }
  return out;
}

std::optional<std::string> TDataCompressor::ExpandUntil(std::string_view in, char stop) const {
  const size_t end = std::min(in.find('\0'), in.size());
  if (num_replace_ == 0) {
    const size_t at = in.substr(0, end).find(stop);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(in.substr(0, at));
  }
  std::string out;
  for (size_t i = 0; i < end; ++i) {
    const size_t before = out.size();
    if (in[i] == kEsc) {
      if (++i == end) break;
      out.push_back(in[i]);
    } else {
      out.append(mapping_[static_cast<uint8_t>(in[i])]);
    }
    if (const size_t at = out.find(stop, before); at != std::string::npos) {
      out.resize(at);
      return out;
    }
  }
  return std::nullopt;
}

std::string TDataCompressor::CompressSynsAndPts(std::string_view s1, std::string_view s2) {
  for (char k : s1) {
    if (static_cast<uint8_t>(k) > kMaxLinkKind)
      throw ECompressError("link kind " + std::to_string(static_cast<uint8_t>(k)) + " cannot be coded");
  }
  for (char p : s2) {
    if (static_cast<uint8_t>(p) > kMaxWordNumber)
      throw ECompressError("word number " + std::to_string(static_cast<uint8_t>(p)) + " cannot be coded");
  }
  if (s2.size() != 2 * s1.size())
    throw ECompressError(std::to_string(s1.size()) + " links need " + std::to_string(2 * s1.size()) +
                         " word numbers, not " + std::to_string(s2.size()));
  TArithEncoder enc(2 * (s1.size() + s2.size()) + 4);
  uint8_t context = kEndMark;
  for (char k : s1) {
    enc.Encode(kSynTypeModel[context], static_cast<uint8_t>(k));
    context = static_cast<uint8_t>(k);
  }
  enc.Encode(kSynTypeModel[context], kEndMark);
  for (char p : s2) enc.Encode(kPointNumberModel, static_cast<uint8_t>(p));
  return enc.Finish();
}

size_t TDataCompressor::DecompSynsAndPts(std::span<const uint8_t> buf, std::string& syns, std::string& pts,
                                         size_t max_links) {
  syns.clear();
  pts.clear();
  TArithDecoder dec(buf);
  for (unsigned context = kEndMark;;) {
    unsigned s = dec.Decode(kSynTypeModel[context]);
    if (s == kEndMark) break;
    if (syns.size() >= max_links)
      ThrowCorrupt("link code has no end mark within " + std::to_string(max_links) + " links");
    syns.push_back(static_cast<char>(s));
    context = s;
  }
  for (size_t i = 0; i < 2 * syns.size(); ++i) pts.push_back(static_cast<char>(dec.Decode(kPointNumberModel)));
  return dec.CodeBytes();
}

void TDataCompressor::ReadCompData(TByteReader& s) {
  int32_t n = s.ReadI32();
  if (n < 0 || n > 255) s.Fail("substitution count " + std::to_string(n) + " outside 0..255");
  TMapping mapping = IdentityMapping();
  std::array<uint8_t, 256> replace{};
  std::array<bool, 256> seen{};
  for (int32_t i = 0; i < n; ++i) {
    uint8_t code = s.ReadByte();
    if (code == 0) s.Fail("substitution code 0");
    if (seen[code]) s.Fail("substitution code " + std::to_string(code) + " listed twice");
    seen[code] = true;
    mapping[code] = std::string(s.ReadBytes(s.ReadByte()));
    replace[i] = code;
  }
  if (std::string fault = TableFault(mapping); !fault.empty()) s.Fail("substitution table: " + fault);
  mapping_ = std::move(mapping);
  replace_ = replace;
  num_replace_ = n;
}

void TDataCompressor::SaveCompData(TByteWriter& s) const {
  s.WriteI32(num_replace_);
  for (uint8_t code : Replace()) {
    s.WriteByte(code);
    s.WriteCount8(mapping_[code].size(), "bytes in a substitution");
    s.WriteBytes(mapping_[code]);
  }
}

std::string TDataCompressor::CompDataAsText() const {
  std::string out = std::to_string(num_replace_) + "\n";
  for (int c = 1; c < 256; ++c) {
    if (IsIdentity(mapping_, c)) continue;
    if (mapping_[c].find_first_of("\r\n") != std::string::npos)
      throw ECompressError("the expansion of code " + std::to_string(c) +
                           " holds a line break, which the text form cannot carry");
    out += std::to_string(c) + ":" + mapping_[c] + "\n";
  }
  return out;
}

void TDataCompressor::SetFromText(std::string_view text) {
  std::vector<std::string_view> lines = SplitTextLines(text);
  int count = 0;
  if (lines.empty() || !ParseDecimal(lines[0], count)) TextFault(1, "expected the number of substitutions");
  TMapping mapping = IdentityMapping();
  std::array<bool, 256> seen{};
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (line.empty()) continue;
    size_t colon = line.find(':');
    int code = 0;
    if (colon == std::string_view::npos || !ParseDecimal(line.substr(0, colon), code))
      TextFault(i + 1, "expected \"code:expansion\"");
    if (code < 1 || code > 255) TextFault(i + 1, "code " + std::to_string(code) + " outside 1..255");
    if (seen[code]) TextFault(i + 1, "code " + std::to_string(code) + " listed twice");
    seen[code] = true;
    std::string_view expansion = line.substr(colon + 1);
    if (expansion.size() > 255) TextFault(i + 1, "expansion longer than 255 bytes");
    mapping[code] = std::string(expansion);
  }
  if (std::string fault = TableFault(mapping); !fault.empty()) throw ECompressError("Substitution table: " + fault);
  std::vector<uint8_t> codes;
  for (int c = 1; c < 256; ++c) {
    if (mapping[c].size() > 1) codes.push_back(static_cast<uint8_t>(c));
  }
  std::stable_sort(codes.begin(), codes.end(),
                   [&](uint8_t a, uint8_t b) { return mapping[a].size() > mapping[b].size(); });
  mapping_ = std::move(mapping);
  replace_.fill(0);
  std::copy(codes.begin(), codes.end(), replace_.begin());
  num_replace_ = static_cast<int32_t>(codes.size());
}

}  // namespace lexivo
