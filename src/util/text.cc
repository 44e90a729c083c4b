#include "util/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "util/icu_functions.h"

namespace lexivo {

namespace {

constexpr char16_t kReplacementChar = 0xFFFD;

constexpr bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool IsLeadSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsTrailSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Latin-1 case tables: the ASCII letters and the accented Latin-1 letters; µ and ß have
// no single-unit counterpart in Latin-1 and stay as they are, ÿ goes up to Ÿ (U+0178).
constexpr std::array<char16_t, 256> BuildLatin1Upper() {
  std::array<char16_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char16_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<char16_t>(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<char16_t>(c - 0x20);
  t[0xFF] = 0x0178;
  return t;
}

constexpr std::array<char16_t, 256> BuildLatin1Lower() {
  std::array<char16_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<char16_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<char16_t>(c + 0x20);
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<char16_t>(c + 0x20);
  return t;
}

constexpr std::array<char16_t, 256> kLatin1Upper = BuildLatin1Upper();
constexpr std::array<char16_t, 256> kLatin1Lower = BuildLatin1Lower();

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to
// the C1 control of the same value, so every byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of `c`, or -1 when the code page has none.
int Cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

// ASCII spellings that decomposition cannot find: punctuation with a plain ASCII
// counterpart and letters whose stroke or bar is part of the letter itself.
const char* OwnBestFit(char16_t c) {
  switch (c) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2212:
      return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x201B:
      return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F:
      return "\"";
    case 0x2026: return "...";
    case 0x00C6: return "AE";
    case 0x00E6: return "ae";
    case 0x00D8: return "O";
    case 0x00F8: return "o";
    case 0x00DF: return "ss";
    case 0x0110: return "D";
    case 0x0111: return "d";
    case 0x0126: return "H";
    case 0x0127: return "h";
    case 0x0131: return "i";
    case 0x0141: return "L";
    case 0x0142: return "l";
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0166: return "T";
    case 0x0167: return "t";
    case 0x0192: return "f";
    default: return nullptr;
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  const size_t n = utf8.size();
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  // Every code unit written consumes at least one byte (a four-byte sequence gives two
  // units), so the byte count bounds the result.
  std::u16string out(n, u'\0');
  char16_t* o = out.data();
  size_t i = 0;
  while (i < n) {
    // ASCII runs, eight bytes at a time.
    while (i + 8 <= n) {
      uint64_t w;
      std::memcpy(&w, s + i, 8);
      if (w & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) *o++ = s[i + k];
      i += 8;
    }
    if (i >= n) break;
    const unsigned char b = s[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    // A malformed sequence is replaced by one U+FFFD per maximal valid prefix: the bytes
    // after the lead are taken only while they can still continue a well-formed
    // sequence, which rules out overlongs, surrogates and values above U+10FFFF.
    int need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      *o++ = kReplacementChar;
      ++i;
      continue;
    }
    ++i;
    bool complete = true;
    for (int k = 0; k < need; ++k) {
      if (i >= n || s[i] < lo || s[i] > hi) {
        complete = false;
        break;
      }
      cp = (cp << 6) | (s[i] & 0x3F);
      ++i;
      lo = 0x80;
      hi = 0xBF;
    }
    if (!complete) {
      *o++ = kReplacementChar;
    } else if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

int CompareUtf8AsUtf16(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  const size_t i = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first - a.begin());
  if (i == n) return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
  // Texts that agree up to a character boundary differ first in lead bytes; a lead of
  // U+E000..U+FFFF (EE, EF) ranks above the leads of four-byte sequences (F0..F4).
  auto rank = [](unsigned char c) { return c == 0xEE || c == 0xEF ? c + 0x100 : static_cast<int>(c); };
  return rank(static_cast<unsigned char>(a[i])) - rank(static_cast<unsigned char>(b[i]));
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  const size_t n = utf16.size();
  // At most three bytes per code unit (a pair of units gives four bytes).
  std::string out(n * 3, '\0');
  char* o = out.data();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = utf16[i];
    if (IsSurrogate(c)) {
      if (IsLeadSurrogate(c) && i + 1 < n && IsTrailSurrogate(utf16[i + 1])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
      } else {
        c = kReplacementChar;
      }
    }
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

std::string Utf16ToCp1252(std::u16string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const int b = Cp1252Byte(c);
    if (b >= 0) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    // A surrogate pair is one character and gets one replacement.
    if (IsLeadSurrogate(c) && i + 1 < text.size() && IsTrailSurrogate(text[i + 1])) ++i;
    out.push_back(replacement);
  }
  return out;
}

bool FitsCp1252(std::u16string_view text) {
  for (char16_t c : text) {
    if (Cp1252Byte(c) < 0) return false;
  }
  return true;
}

bool BestFitAscii(char16_t c, std::u16string& out) {
  if (c < 0x80) {
    out.assign(1, c);
    return true;
  }
  if (const char* own = OwnBestFit(c)) {
    out.assign(own, own + std::strlen(own));
    return true;
  }
  if (IsSurrogate(c)) return false;
  const TIcuFunctions* icu = IcuFunctions();
  if (icu == nullptr) return false;
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfkd = icu->NfkdInstance(&err);
  if (U_FAILURE(err)) return false;
  // The longest full decomposition of a BMP character is 18 code units.
  UChar buf[32];
  const UChar src = c;
  const int32_t len = icu->Normalize(nfkd, &src, 1, buf, 32, &err);
  if (U_FAILURE(err)) return false;
  std::u16string ascii;
  for (int32_t i = 0; i < len; ++i) {
    const char16_t d = buf[i];
    if (icu->CharType(d) == U_NON_SPACING_MARK) continue;
    if (d >= 0x80) return false;
    ascii.push_back(d);
  }
  // A character that is nothing but a mark has no ASCII spelling of its own.
  if (ascii.empty()) return false;
  out = std::move(ascii);
  return true;
}

char16_t UpperChar(char16_t c) {
  if (c <= 0xFF) return kLatin1Upper[c];
  if (IsSurrogate(c)) return c;
  const TIcuFunctions* icu = IcuFunctions();
  if (icu == nullptr) return c;
  const UChar32 u = icu->ToUpper(c);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t LowerChar(char16_t c) {
  if (c <= 0xFF) return kLatin1Lower[c];
  if (IsSurrogate(c)) return c;
  const TIcuFunctions* icu = IcuFunctions();
  if (icu == nullptr) return c;
  const UChar32 l = icu->ToLower(c);
  return l <= 0xFFFF ? static_cast<char16_t>(l) : c;
}

std::u16string UpperCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = UpperChar(c);
  return out;
}

std::u16string LowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = LowerChar(c);
  return out;
}

bool ContainsIgnoringCase(const std::vector<std::u16string>& list, std::u16string_view word) {
  const std::u16string key = UpperCase(word);
  for (const std::u16string& s : list)
    if (s.size() == key.size() && UpperCase(s) == key) return true;
  return false;
}

std::u16string Trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

std::vector<std::u16string> SplitLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

namespace {

template <typename Char>
std::vector<std::basic_string<Char>> SplitAtImpl(std::basic_string_view<Char> text, Char sep) {
  std::vector<std::basic_string<Char>> pieces;
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(sep, start);
    if (p == std::basic_string_view<Char>::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
}

}  // namespace

std::vector<std::u16string> SplitAt(std::u16string_view text, char16_t sep) {
  return SplitAtImpl(text, sep);
}

std::vector<std::string> SplitAt(std::string_view text, char sep) {
  return SplitAtImpl(text, sep);
}

}  // namespace lexivo
