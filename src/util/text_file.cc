/*
 * Turns whole files into UTF-16 text and back: DecodeText picks UTF-8 or UTF-16 by a leading
 * byte-order mark, EncodeText writes the mark and the units, and the file functions wrap them
 * around ReadFileBytes or WriteFileAtomically. UTF-16 is decoded and encoded here byte pair by
 * byte pair, while UTF-8 and Windows-1252 go through util/text.
 */
#include "util/text_file.h"

#include "util/text.h"

namespace lexivo {

namespace {

// Joins each byte pair into one unit, e.g. big-endian 00 E9 gives U+00E9; surrogates pass through
// unchecked, and an odd last byte becomes one U+FFFD.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[big_endian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(bytes[big_endian ? i : i + 1]);
    text.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  if (i < bytes.size()) text.push_back(u'\uFFFD');
  return text;
}

void AppendUtf16(std::string& out, std::u16string_view text, bool big_endian) {
  for (const char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF);
    const char hi = static_cast<char>(c >> 8);
    out.push_back(big_endian ? hi : lo);
    out.push_back(big_endian ? lo : hi);
  }
}

// Removes carriage returns anywhere, not only before a line feed, so a lone CR joins its two
// lines: "b\rc" becomes "bc".
std::u16string StripCarriageReturns(std::u16string text) {
  std::erase(text, u'\r');
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  return text;
}

}  // namespace

// The three marks begin with different bytes, so the order of the checks cannot pick the wrong
// one; substr drops the mark before decoding.
std::u16string DecodeText(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return Utf8ToUtf16(bytes.substr(3));
  if (bytes.starts_with("\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
  if (bytes.starts_with("\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
  return Utf8ToUtf16(bytes);
}

std::string EncodeText(std::u16string_view text, TTextEncoding encoding) {
  std::string bytes;
  switch (encoding) {
    case TTextEncoding::kUtf8:
      return Utf16ToUtf8(text);
    case TTextEncoding::kUtf8Bom:
      return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    case TTextEncoding::kUtf16LE:
      bytes = "\xFF\xFE";
      AppendUtf16(bytes, text, false);
      break;
    case TTextEncoding::kUtf16BE:
      bytes = "\xFE\xFF";
      AppendUtf16(bytes, text, true);
      break;
  }
  return bytes;
}

std::u16string ReadTextFile(const std::filesystem::path& path, bool strip_cr) {
  std::u16string text = DecodeText(ReadFileBytes(path));
  return strip_cr ? StripCarriageReturns(std::move(text)) : text;
}

std::u16string ReadTextFile1252(const std::filesystem::path& path, bool strip_cr) {
  std::u16string text = Cp1252ToUtf16(ReadFileBytes(path));
  return strip_cr ? StripCarriageReturns(std::move(text)) : text;
}

void WriteTextFile(const std::filesystem::path& path, std::u16string_view text,
                   TTextEncoding encoding) {
  WriteFileAtomically(path, EncodeText(text, encoding));
}

}  // namespace lexivo
