#include "desktop/start_lookup_data.h"

#include <unicode/uchar.h>

#include "util/icu_functions.h"

namespace lexivo {

namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

bool HasControl(std::u16string_view s) {
  for (char16_t c : s) {
    if (IsControl(c)) return true;
  }
  return false;
}

// The code point that starts at s[i], and how many units it takes. An unpaired
// surrogate stands for itself (and is no letter).
char32_t CodePointAt(std::u16string_view s, size_t i, size_t* units) {
  const char16_t c = s[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    *units = 2;
    return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{s[i + 1]} - 0xDC00);
  }
  *units = 1;
  return c;
}

// The code point that ends just before s[end] (end > 0), and how many units it takes.
char32_t CodePointBefore(std::u16string_view s, size_t end, size_t* units) {
  const char16_t c = s[end - 1];
  if (c >= 0xDC00 && c <= 0xDFFF && end >= 2 && s[end - 2] >= 0xD800 && s[end - 2] <= 0xDBFF) {
    *units = 2;
    return 0x10000 + ((char32_t{s[end - 2]} - 0xD800) << 10) + (char32_t{c} - 0xDC00);
  }
  *units = 1;
  return c;
}

bool AlnumAt(std::u16string_view s, size_t i) {
  size_t units;
  return IsAlphanumeric(CodePointAt(s, i, &units));
}

// Context separators: up to three of them are taken into a context.
bool IsSeparator(char32_t c) {
  return c == u' ' || c == 0xA0 || c == u'\'' || c == 0x2019 || c == u'-' || c == 0x2010 || c == 0x2011;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(s[i]) != prefix[i]) return false;
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view s) {
  while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
  return s;
}

// A web address as a word: http or https on one line, no blanks or controls, short
// enough; "www." gets https:// in front. Empty when `t` is none.
std::u16string WebAddressWord(std::u16string_view t) {
  std::u16string word;
  if (StartsWithNoCase(t, u"www.")) {
    if (t.size() == 4) return {};
    word = u"https://";
  } else if (!StartsWithNoCase(t, u"http://") && !StartsWithNoCase(t, u"https://")) {
    return {};  // ftp:, file:, "http:" without a host, ...
  }
  word += t;
  const size_t scheme_end = word.find(u"://") + 3;
  if (word.size() > kMaxWebAddress || word.size() == scheme_end) return {};
  for (char16_t c : word) {
    if (c <= u' ' || IsControl(c)) return {};
  }
  return word;
}

}  // namespace

bool IsAlphanumeric(char32_t c) {
  if (c < 0x80) return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  if (c < 0x100) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  if (c >= 0xD800 && c <= 0xDFFF) return false;  // an unpaired surrogate
  const TIcuFunctions* icu = IcuFunctions();
  if (icu == nullptr) return true;  // without ICU, other scripts count as letters
  switch (icu->CharType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
      return true;
    default:
      return false;
  }
}

bool IsWebAddress(std::u16string_view word) {
  return StartsWithNoCase(word, u"http://") || StartsWithNoCase(word, u"https://");
}

void TStartLookupData::Clear() {
  TSourceWindow source = std::move(Source);
  *this = TStartLookupData();
  Source = std::move(source);
}

void TStartLookupData::SetCanReplace(bool can) {
  can_replace_ = can && !HasControl(LeadChars) && !HasControl(TailChars);
}

bool TStartLookupData::SetWord(std::u16string_view text) {
  InPutWord = text;
  LexivoShowWord.clear();
  LeadChars.clear();
  TailChars.clear();
  const std::u16string_view t = TrimBlanks(text);

  constexpr std::u16string_view kWebPrefixes[] = {u"www.", u"http:", u"https:", u"ftp:", u"file:"};
  for (std::u16string_view prefix : kWebPrefixes) {
    if (StartsWithNoCase(t, prefix)) {
      LexivoShowWord = WebAddressWord(t);
      SetCanReplace(can_replace_);
      return !LexivoShowWord.empty();
    }
  }

  if (t.size() >= kMaxWordText || t.find_first_of(u"\r\b") != std::u16string_view::npos) return false;
  size_t begin = 0;
  size_t end = t.size();
  size_t units;
  while (begin < end && !IsAlphanumeric(CodePointAt(t, begin, &units))) begin += units;
  while (end > begin && !IsAlphanumeric(CodePointBefore(t, end, &units))) end -= units;
  const std::u16string_view word = t.substr(begin, end - begin);
  if (word.empty() || HasControl(word)) return false;

  LexivoShowWord = word;
  if (word.size() < text.size()) {
    const size_t at = text.find(word);  // found: the word is a part of `text`
    LeadChars = text.substr(0, at);
    TailChars = text.substr(at + word.size());
  }
  SetCanReplace(can_replace_);
  return true;
}

bool TStartLookupData::ExtractWordAt(std::u16string_view text, int64_t text_start, int64_t point) {
  const int64_t size = static_cast<int64_t>(text.size());
  // The 0-based index of the point in `text`, without overflow for any two offsets.
  if (point < text_start) return false;
  const uint64_t at = static_cast<uint64_t>(point) - static_cast<uint64_t>(text_start);
  if (at >= static_cast<uint64_t>(size)) return false;
  size_t i = static_cast<size_t>(at);
  size_t units;
  if (i > 0 && CodePointBefore(text, i + 1, &units) > 0xFFFF) --i;  // on a pair's second half
  if (!AlnumAt(text, i)) {
    // A point just after a word still hits it.
    if (i == 0) return false;
    CodePointBefore(text, i, &units);
    i -= units;
    if (!AlnumAt(text, i)) return false;
  }

  // The run of alphanumerics around i.
  size_t begin = i;
  size_t end = i;
  while (begin > 0 && IsAlphanumeric(CodePointBefore(text, begin, &units))) begin -= units;
  while (end < text.size() && IsAlphanumeric(CodePointAt(text, end, &units))) end += units;

  size_t right = end;
  for (int separators = 0; right < text.size();) {
    const char32_t c = CodePointAt(text, right, &units);
    if (IsSeparator(c)) {
      if (++separators == 4) break;
    } else if (!IsAlphanumeric(c)) {
      break;
    }
    right += units;
  }
  size_t left = begin;
  for (int separators = 0; left > 0;) {
    const char32_t c = CodePointBefore(text, left, &units);
    if (IsSeparator(c)) {
      if (++separators == 4) break;
    } else if (!IsAlphanumeric(c)) {
      break;
    }
    left -= units;
  }

  LexivoShowWord = text.substr(begin, end - begin);
  InPutWord = LexivoShowWord;
  WordLeft = text.substr(left, begin - left);
  WordRight = text.substr(end, right - end);
  Sentence = WordLeft + LexivoShowWord + WordRight;
  LeadChars.clear();
  TailChars.clear();
  OffsetIndex = text_start + static_cast<int64_t>(left);
  return true;
}

}  // namespace lexivo
