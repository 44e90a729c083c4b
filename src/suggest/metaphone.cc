// The sounds-like code is driven by a table of rules scanned rule by rule, not letter by
// letter: the first rule of a letter that matches anywhere in the word decides that
// letter everywhere in the word, and its later rules are not tried even at other
// positions. The rows that match at the start of a word ("KN", "WR", ...) add their code
// in front without stopping the letter rules from coding the same letters as well.

#include "suggest/metaphone.h"

#include <array>
#include <cstdint>

#include "util/text.h"

namespace lexivo {
namespace {

// The condition under which a rule applies at a position of the prepared word.
enum class TRuleType : uint8_t {
  mrBeginningOfWord,  // at the first letter
  mrAfter,            // just after Args
  mrBefore,           // just before Args
  mrNotBeforeVowel,   // inside the word and before a vowel
  mrBetween,          // between Args[0] and Args[1]
  mrNotEndAfter,      // after Args, not at the last letter
  mrAtEndBefore,      // before Args, which ends the word
  mrNone,             // anywhere
};

struct TRule {
  std::u16string_view sFrom;  // the letters to match
  std::u16string_view sTo;    // the code written for them; "0" is the "th" sound
  TRuleType RuleType;
  std::u16string_view Args;   // the letters the condition refers to
};

using enum TRuleType;

constexpr TRule kRules[] = {
    {u"AE", u"E", mrBeginningOfWord, u""},
    {u"GN", u"N", mrBeginningOfWord, u""},
    {u"KN", u"N", mrBeginningOfWord, u""},
    {u"PN", u"N", mrBeginningOfWord, u""},
    {u"WR", u"R", mrBeginningOfWord, u""},
    {u"PS", u"S", mrBeginningOfWord, u""},
    {u"WH", u"W", mrBeginningOfWord, u""},
    {u"B", u"B", mrNotEndAfter, u"M"},
    {u"B", u"B", mrNone, u""},
    {u"C", u"X", mrBefore, u"H"},
    {u"C", u"S", mrBefore, u"I"},
    {u"C", u"S", mrBefore, u"E"},
    {u"C", u"S", mrBefore, u"Y"},
    {u"C", u"", mrBetween, u"SE"},
    {u"C", u"", mrBetween, u"SI"},
    {u"C", u"K", mrNone, u""},
    {u"D", u"J", mrBefore, u"GE"},
    {u"D", u"J", mrBefore, u"GY"},
    {u"D", u"J", mrBefore, u"GI"},
    {u"D", u"T", mrNone, u""},
    {u"F", u"F", mrNone, u""},
    {u"G", u"G", mrBefore, u"G"},
    {u"G", u"", mrAtEndBefore, u"N"},
    {u"G", u"", mrAtEndBefore, u"NED"},
    {u"G", u"", mrBetween, u"DE"},
    {u"G", u"J", mrBefore, u"I"},
    {u"G", u"J", mrBefore, u"E"},
    {u"G", u"J", mrBefore, u"Y"},
    {u"G", u"K", mrNone, u""},
    {u"H", u"", mrAfter, u"C"},
    {u"H", u"", mrAfter, u"S"},
    {u"H", u"", mrAfter, u"P"},
    {u"H", u"", mrAfter, u"T"},
    {u"H", u"", mrAfter, u"G"},
    {u"H", u"", mrNone, u""},
    {u"J", u"J", mrNone, u""},
    {u"K", u"", mrAfter, u"C"},
    {u"K", u"K", mrNone, u""},
    {u"L", u"L", mrNone, u""},
    {u"M", u"M", mrNone, u""},
    {u"N", u"N", mrNone, u""},
    {u"P", u"F", mrBefore, u"H"},
    {u"P", u"P", mrNone, u""},
    {u"Q", u"K", mrNone, u""},
    {u"R", u"R", mrNone, u""},
    {u"S", u"X", mrBefore, u"H"},
    {u"S", u"S", mrNone, u""},
    {u"T", u"X", mrBefore, u"IA"},
    {u"T", u"X", mrBefore, u"IO"},
    {u"T", u"", mrBefore, u"CH"},
    {u"T", u"0", mrBefore, u"H"},
    {u"T", u"T", mrNone, u""},
    {u"V", u"F", mrNone, u""},
    {u"W", u"W", mrNotBeforeVowel, u""},
    {u"W", u"", mrNone, u""},
    {u"X", u"S", mrBeginningOfWord, u""},
    {u"X", u"KS", mrNone, u""},
    {u"Y", u"Y", mrNotBeforeVowel, u""},
    {u"Y", u"", mrNone, u""},
    {u"Z", u"S", mrNone, u""},
};
constexpr size_t kRuleCount = std::size(kRules);

// The coder keeps one deciding row per letter and at most one row for the start of the
// word, which is exact only because of the table's shape: rows of several letters match
// only at the start, none of them is a prefix of another (so two cannot both match), and
// the rows of one letter are consecutive (so "the following rows of the same letter" are
// exactly the rest of its group).
constexpr bool TableHasExpectedShape() {
  for (size_t p = 0; p < kRuleCount; ++p) {
    const TRule& r = kRules[p];
    if (r.sFrom.empty() || r.sFrom[0] < u'A' || r.sFrom[0] > u'Z') return false;
    if (r.sFrom.size() > 1) {
      if (r.RuleType != mrBeginningOfWord) return false;
      for (size_t q = 0; q < kRuleCount; ++q)
        if (q != p && kRules[q].sFrom.size() > 1 && r.sFrom.starts_with(kRules[q].sFrom)) return false;
      continue;
    }
    for (size_t q = p + 2; q < kRuleCount; ++q)
      if (kRules[q].sFrom == r.sFrom && kRules[q - 1].sFrom != r.sFrom) return false;
  }
  return true;
}
static_assert(TableHasExpectedShape());

bool IsVowel(char16_t c) { return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U'; }

// True when rule `r` applies at 0-based position `i` of the prepared word `w`. A
// condition that looks outside the word does not hold.
bool Matches(const TRule& r, std::u16string_view w, size_t i) {
  const size_t len = w.size();
  if (i >= len || len - i < r.sFrom.size() || w.substr(i, r.sFrom.size()) != r.sFrom) return false;
  const std::u16string_view a = r.Args;
  const size_t n = a.size();
  const size_t after = len - 1 - i;  // characters after position i
  switch (r.RuleType) {
    case mrBeginningOfWord:
      return i == 0;
    case mrAfter:
      return i >= n && w.substr(i - n, n) == a;
    case mrBefore:
      return after >= n && w.substr(i + 1, n) == a;
    case mrNotBeforeVowel:
      return i > 0 && after >= 1 && IsVowel(w[i + 1]);
    case mrBetween:
      return i > 0 && after >= 1 && n == 2 && w[i - 1] == a[0] && w[i + 1] == a[1];
    case mrNotEndAfter:
      return after >= 1 && i >= n && w.substr(i - n, n) == a;
    case mrAtEndBefore:
      return after == n && w.substr(i + 1) == a;
    case mrNone:
      return true;
  }
  return false;
}

constexpr int8_t kNoRow = -1;

}  // namespace

std::u16string MetaphoneCode(std::u16string_view word) {
  // The word upper-cased, reduced to A-Z, runs of one letter collapsed except G's.
  std::u16string w;
  w.reserve(word.size());
  uint32_t letters = 0;  // bit c - 'A' for every letter c present
  for (char16_t c : word) {
    c = UpperChar(c);
    if (c < u'A' || c > u'Z') continue;
    if (!w.empty() && c == w.back() && c != u'G') continue;
    w.push_back(c);
    letters |= 1u << (c - u'A');
  }
  if (w.empty()) return {};

  // The deciding row of each letter, and the start-of-word row of several letters.
  std::array<int8_t, 26> decider;
  decider.fill(kNoRow);
  int8_t lead = kNoRow;
  for (size_t p = 0; p < kRuleCount;) {
    const TRule& r = kRules[p];
    bool matched = false;
    if (letters & (1u << (r.sFrom[0] - u'A'))) {
      const size_t last = r.RuleType == mrBeginningOfWord ? 0 : w.size() - 1;
      for (size_t i = 0; i <= last && !matched; ++i) matched = Matches(r, w, i);
    }
    if (!matched) {
      ++p;
      continue;
    }
    (r.sFrom.size() > 1 ? lead : decider[r.sFrom[0] - u'A']) = static_cast<int8_t>(p);
    do ++p;
    while (p < kRuleCount && kRules[p].sFrom == r.sFrom);
  }

  // Codes in the order of their positions; at the first position the start-of-word row
  // comes before the letter's own row.
  std::u16string code;
  code.reserve(w.size() + 2);
  if (lead != kNoRow) code += kRules[lead].sTo;
  bool coded_first = lead != kNoRow;
  for (size_t i = 0; i < w.size(); ++i) {
    const int8_t row = decider[w[i] - u'A'];
    if (row == kNoRow || !Matches(kRules[row], w, i)) continue;
    code += kRules[row].sTo;
    coded_first = coded_first || i == 0;
  }
  // A first letter that no row coded (a vowel, or a letter decided by a row that does not
  // apply there) is kept, a C as K.
  if (!coded_first) code.insert(code.begin(), w[0] == u'C' ? u'K' : w[0]);
  return code;
}

}  // namespace lexivo
