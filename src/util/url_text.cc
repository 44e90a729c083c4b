#include "util/url_text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace lexivo {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The value of one hex digit, or -1.
int HexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c; }

// True when `text` begins with `prefix` (upper-case ASCII), comparing without regard to
// ASCII letter case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char16_t p, char16_t t) { return p == AsciiUpper(t); });
}

bool StartsWithAny(std::u16string_view text, std::initializer_list<std::u16string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [text](std::u16string_view p) { return text.starts_with(p); });
}

}  // namespace

std::string URLEncode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '-' || b == '_' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
        (b >= 'a' && b <= 'z')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[b >> 4]);
      out.push_back(kHexDigits[b & 0xF]);
    }
  }
  return out;
}

std::string URLDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
               HexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(text[i + 1]) << 4 | HexDigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::int64_t HexValue(std::string_view text) {
  if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) text.remove_suffix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigit(static_cast<unsigned char>(c));
    if (digit < 0 || value > (UINT64_MAX >> 4)) return 0;
    value = value << 4 | static_cast<std::uint64_t>(digit);
  }
  return static_cast<std::int64_t>(value);
}

bool LooksLikeURL(std::u16string_view text) {
  for (std::u16string_view prefix : {u"WWW.", u"HTTP:", u"HTTPS:", u"FTP:", u"FILE:"}) {
    if (StartsWithNoCase(text, prefix)) return true;
  }
  return false;
}

bool IsURLOrPath(std::u16string_view text) {
  return LooksLikeURL(text) || StartsWithAny(text, {u"./", u".\\", u"/", u"\\", u"../", u"..\\"});
}

std::u16string AddHTTP(std::u16string_view text) {
  if (text.find(u"://") != std::u16string_view::npos || StartsWithAny(text, {u".", u"/", u"\\"})) {
    return std::u16string(text);
  }
  return u"http://" + std::u16string(text);
}

std::u16string URLToOpen(std::u16string_view address) {
  if (StartsWithNoCase(address, u"MAILTO:") || StartsWithAny(address, {u".", u"/", u"\\"})) {
    return std::u16string(address);
  }
  std::u16string result = AddHTTP(address);
  // The path or query, if any, starts after at least one character of host name.
  const std::size_t scheme_end = address.find(u"://");
  const std::size_t from = scheme_end == std::u16string_view::npos ? 3 : scheme_end + 4;
  if (from >= address.size() || address.find_first_of(u"/?", from) == std::u16string_view::npos) {
    result.push_back(u'/');
  }
  return result;
}

bool IsOpenableAddress(std::u16string_view address) {
  std::size_t scheme = 0;
  for (std::u16string_view prefix : {u"HTTP://", u"HTTPS://", u"MAILTO:"}) {
    if (StartsWithNoCase(address, prefix)) scheme = prefix.size();
  }
  return scheme != 0 && address.size() > scheme &&
         std::none_of(address.begin(), address.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace lexivo
