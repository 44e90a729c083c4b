// The spelling key rewrites the usual alternative spellings of one sound to a single
// form (PH and F, IE and EI, C and K before most letters, doubled letters) while keeping
// the word readable. Each rule looks at the character and the one or two after it; a
// rule that would look past the end of the key does not apply.

#include "suggest/spelling_key.h"

#include <cstddef>

namespace lexivo {
namespace {

// Applies the first rule that fits the character at `p` (not the last one) of `k`: appends
// its output to `out` and returns how many characters it consumed, or 0 when none fits.
size_t ApplyRule(std::u16string_view k, size_t p, std::u16string& out) {
  const auto at = [&](size_t i) -> char16_t { return i < k.size() ? k[i] : 0; };
  const char16_t c = k[p];
  const char16_t next = k[p + 1];
  const char16_t second = at(p + 2);  // 0 when there is none
  const bool has_second = p + 2 < k.size();
  const auto emit = [&](std::u16string_view s, size_t advance) {
    out += s;
    return advance;
  };
  switch (c) {
    case u'A':
      if (next == u'E') return emit(u"E", 2);
      if (has_second && next == u'R' && second == u'Y') return emit(u"RY", 3);
      break;
    case u'C':
      if (has_second && next == u'I' && second == u'O') return emit(u"TIO", 3);
      if (next != u'H') return emit(u"K", has_second && next == u'K' ? 2 : 1);
      break;
    case u'D':
      return emit(next == u'G' ? u"G" : u"T", next == u'G' ? 2 : 1);
    case u'E':
      if (has_second && next == u'R' && second == u'E') return emit(u"EAR", 3);
      if (next == u'I') return emit(u"E", 2);
      if (next == u'Y') return emit(u"Y", 2);
      break;
    case u'G':
      if (next == u'N') return emit(u"N", 2);
      if (next == u'H' && second == u'T') return emit(u"T", 3);
      if (next == u'U' && second == u'E') return emit(u"GE", 3);
      break;
    case u'I':
      if (next == u'E') return emit(u"E", 2);
      if (next == u'A') return emit(u"A", 2);
      if (next == u'S' && has_second && second != u'H') return emit(u"IZ", 2);
      break;
    case u'K':
      if (next == u'W') return emit(u"QU", 2);
      break;
    case u'M':
      if (next == u'B' || next == u'N') return emit(u"M", 2);
      break;
    case u'O':
      if (has_second && next == u'U' && (second == u'R' || second == u'S')) {
        out += u'U';
        out += second;
        return 3;
      }
      if (next == u'U' && second == u'G' && at(p + 3) == u'H') return emit(u"AU", 4);
      if (next == u'U') return emit(u"OA", 2);
      if (next == u'E') return emit(u"E", 2);
      break;
    case u'P':
      if (next == u'H') return emit(u"F", 2);
      break;
    case u'Q':
      // Also consumes the letter after the Q, whatever it is.
      if (next != u'U') return emit(u"QU", 2);
      break;
    case u'R':
      if (next == u'H') return emit(u"R", 2);
      break;
    case u'S':
      if (next == u'C' && second == u'H') return emit(u"SK", 3);
      if (next == u'C') return emit(u"S", 2);
      break;
    case u'T':
      if (next == u'C' && second == u'H') return emit(u"CH", 3);
      break;
    case u'W':
      if (next == u'H') return emit(u"W", 2);
      break;
    case u'X':
      if (p == 0) return emit(u"Z", 1);
      if (next == u'C') return emit(u"X", 2);
      break;
    case u'Y':
      if (next == u'S' || next == u'Z') return emit(u"IZ", 2);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

std::u16string SpellingKey(std::u16string_view index_key) {
  std::u16string out;
  out.reserve(index_key.size() + 4);
  size_t p = 0;
  while (p < index_key.size()) {
    const char16_t c = index_key[p];
    if (p > 0 && c == index_key[p - 1]) {  // a doubled letter counts once
      ++p;
      continue;
    }
    size_t advance = p + 1 < index_key.size() ? ApplyRule(index_key, p, out) : 0;
    if (advance == 0) {
      out.push_back(c);
      advance = 1;
    }
    p += advance;
  }
  return out;
}

}  // namespace lexivo
