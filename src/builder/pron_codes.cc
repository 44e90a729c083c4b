// The stored pronunciation code from CMU's ARPAbet syllables and from espeak-ng's
// phoneme mnemonics, and the merge of the North American and British forms.

#include "builder/pron_codes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "builder/source_file.h"
#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {
namespace {

// Each stressed syllable gets one of these marks before it: the first stressed syllable of a word
// takes kPrimary and every later one takes kSecondary, in both CmuToCode and EspeakWordToCode.
constexpr char16_t kPrimary = u'\'';
constexpr char16_t kSecondary = u'`';

// Each listed character counts as one vowel, and other characters count as none. So a
// two-character code such as "u5" is a single vowel, and the vowel counts that StressPattern and
// MainStressAs index by stay per syllable.
bool IsVowelCode(char16_t c) {
  static constexpr std::u16string_view kVowels = u"1234679AEFHIJKLMOPRUWYaeiou\u00E3\u00F3\u00FA\u00FB";
  return kVowels.find(c) != std::u16string_view::npos;
}
bool IsStressMark(char16_t c) { return c == kPrimary || c == kSecondary; }

// A code with stress marks only where they tell something: a word of one vowel loses them.
std::u16string DropLoneStress(std::u16string code) {
  // Only vowels are counted, not marks. "'kat" has one vowel and becomes "kat"; a code with two
  // vowels comes back untouched, marks and all.
  if (std::count_if(code.begin(), code.end(), IsVowelCode) > 1) return code;
  std::erase_if(code, IsStressMark);
  return code;
}

// ---- CMU (festival lexicon, ARPAbet) ----

struct TPhoneCode {
  std::string_view Phone;
  std::u16string_view Code;
  std::u16string_view BeforeR;  // a vowel followed by r in its syllable; empty for consonants
};

// CMU merges the vowels of hot and father ("aa"); "ó" is the commoner, and espeak's
// transcription corrects it where the two sources agree (MergeVarieties).
constexpr TPhoneCode kArpabet[] = {
    {"aa", u"\u00F3", u"35"}, {"ae", u"a", u"a5"},  {"ah", u"\u00FA", u"u5"}, {"ao", u"o", u"P"},
    {"aw", u"W", u"H"},       {"ax", u"u", u"u5"},  {"ay", u"I", u"K"},       {"eh", u"e", u"F"},
    {"er", u"R", u"R"},       {"ey", u"A", u"F"},   {"ih", u"i", u"U"},       {"iy", u"2", u"U"},
    {"ow", u"O", u"P"},       {"oy", u"Y", u"Y5"},  {"uh", u"\u00FB", u"J"},  {"uw", u"4", u"J"},
    {"b", u"b", u""},         {"ch", u"C", u""},    {"d", u"d", u""},         {"dh", u"D", u""},
    {"f", u"f", u""},         {"g", u"g", u""},     {"hh", u"h", u""},        {"jh", u"j", u""},
    {"k", u"k", u""},         {"l", u"l", u""},     {"m", u"m", u""},         {"n", u"n", u""},
    {"ng", u"N", u""},        {"p", u"p", u""},     {"r", u"r", u""},         {"s", u"s", u""},
    {"sh", u"S", u""},        {"t", u"t", u""},     {"th", u"T", u""},        {"v", u"v", u""},
    {"w", u"w", u""},         {"y", u"y", u""},     {"z", u"z", u""},         {"zh", u"Z", u""},
};

// This is an exact, case-sensitive linear search over kArpabet. A null result becomes an "unknown
// phone" error in ParseCmuLine.
const TPhoneCode* FindPhone(std::string_view phone) {
  for (const TPhoneCode& p : kArpabet)
    if (p.Phone == phone) return &p;
  return nullptr;
}

// Phones point into the static kArpabet table, so they never dangle. Stress is the parsed digit 0,
// 1 or 2, and CmuToCode treats 1 and 2 alike.
struct TSyllable {
  std::vector<const TPhoneCode*> Phones;
  int Stress = 0;
};

// Consonants copy their Code. A vowel followed by "r" in its own syllable takes BeforeR and
// swallows that r. Because any stressed syllable gets a mark and only the first is primary,
// MainStressAs may move the main stress later.
std::u16string CmuToCode(const std::vector<TSyllable>& syllables) {
  std::u16string code;
  bool primary_done = false;
  for (size_t s = 0; s < syllables.size(); ++s) {
    const TSyllable& syl = syllables[s];
    if (syl.Stress > 0) {
      code.push_back(primary_done ? kSecondary : kPrimary);
      primary_done = true;
    }
    for (size_t i = 0; i < syl.Phones.size(); ++i) {
      const TPhoneCode& p = *syl.Phones[i];
      if (p.BeforeR.empty()) {
        code += p.Code;
        continue;
      }
      // This flag guards the look-ahead at Phones[i + 1] below.
      const bool last = i + 1 == syl.Phones.size();
      // fire, power: the "er" syllable after "ay" or "aw" is part of one sound.
      if (last && (p.Phone == "ay" || p.Phone == "aw") && s + 1 < syllables.size() &&
          syllables[s + 1].Phones.size() == 1 && syllables[s + 1].Phones[0]->Phone == "er") {
        // Example: (f ay, 1)(er, 0) gives "'f" plus "K". The ++s here and the for loop's own ++s
        // then step past the "er" syllable, so that syllable's stress is never emitted.
        // DropLoneStress leaves "fK".
        code += p.BeforeR;
        ++s;
        break;
      }
      // A stressed "er" gives "R" and an unstressed one gives "u5". A following "r" in the same
      // syllable is absorbed rather than written twice.
      if (p.Phone == "er") {
        code += syl.Stress > 0 ? u"R" : u"u5";
        if (!last && syl.Phones[i + 1]->Phone == "r") ++i;
      } else if (!last && syl.Phones[i + 1]->Phone == "r") {
        code += p.BeforeR;
        ++i;
      } else {
        code += p.Code;
      }
    }
  }
  return DropLoneStress(std::move(code));
}

// Tokens of a festival lexicon line: "(", ")", quoted strings and bare atoms.
class TLexTokens {
 public:
  // The tokenizer keeps only a view, so the line it was given must outlive it.
  explicit TLexTokens(std::string_view line) : FLine(line) {}
  enum class TKind { End, Open, Close, Quoted, Atom };
  // Spaces and tabs are skipped first. text is cleared on every call and filled only for Quoted
  // and Atom tokens.
  TKind Next(std::string& text) {
    while (FPos < FLine.size() && (FLine[FPos] == ' ' || FLine[FPos] == '\t')) ++FPos;
    text.clear();
    if (FPos >= FLine.size()) return TKind::End;
    const char c = FLine[FPos];
    if (c == '(' || c == ')') {
      ++FPos;
      return c == '(' ? TKind::Open : TKind::Close;
    }
    if (c == '"') {
      for (++FPos; FPos < FLine.size() && FLine[FPos] != '"'; ++FPos) {
        if (FLine[FPos] == '\\' && FPos + 1 < FLine.size()) ++FPos;
        text.push_back(FLine[FPos]);
      }
      // An unterminated quote yields End, so the caller's expectation of a Quoted token fails and
      // reports the entry as malformed.
      if (FPos >= FLine.size()) return TKind::End;  // unterminated: the caller reports it
      ++FPos;
      return TKind::Quoted;
    }
    // An atom stops at whitespace or a parenthesis, so "(aa)" yields Open, Atom "aa", Close. An
    // atom here is never empty, because its first character was already checked above.
    while (FPos < FLine.size() && FLine[FPos] != ' ' && FLine[FPos] != '\t' && FLine[FPos] != '(' &&
           FLine[FPos] != ')')
      text.push_back(FLine[FPos++]);
    return TKind::Atom;
  }

 private:
  std::string_view FLine;
  size_t FPos = 0;
};

// ---- espeak-ng mnemonics ----

struct TMnemonic {
  std::string_view Phoneme;
  std::u16string_view Code;
};

// Phonemes are whole tokens split at underscores and matched exactly, so "tS" and "t" never
// compete. The syllabic entries expand to a vowel plus a consonant, so they count as a syllable of
// their own.
constexpr TMnemonic kEspeak[] = {
    // consonants
    {"p", u"p"}, {"b", u"b"}, {"t", u"t"}, {"d", u"d"}, {"k", u"k"}, {"g", u"g"}, {"f", u"f"},
    {"v", u"v"}, {"s", u"s"}, {"z", u"z"}, {"h", u"h"}, {"m", u"m"}, {"n", u"n"}, {"l", u"l"},
    {"r", u"r"}, {"w", u"w"}, {"j", u"y"}, {"S", u"S"}, {"Z", u"Z"}, {"T", u"T"}, {"D", u"D"},
    {"N", u"N"}, {"tS", u"C"}, {"dZ", u"j"}, {"x", u"X"}, {"C", u"X"},
    {"t#", u"t"}, {"t2", u"t"}, {"?", u"t"}, {"l#", u"l"}, {"r-", u"r"},  // flap, glottal t, linking r
    {"n-", u"un"}, {"m-", u"um"}, {"@L", u"ul"},                           // syllabic consonants
    // vowels
    {"@", u"u"}, {"@2", u"u"}, {"@-", u"u"}, {"a#", u"u"}, {"3", u"u5"}, {"3:", u"R"},
    {"I", u"i"}, {"I2", u"i"}, {"I#", u"i"}, {"i", u"2"}, {"i:", u"2"}, {"E", u"e"}, {"e", u"e"},
    {"a", u"a"}, {"aa", u"\u00E3"}, {"A:", u"3"}, {"A@", u"35"}, {"0", u"\u00F3"}, {"O2", u"\u00F3"},
    {"O:", u"o"}, {"O", u"o"}, {"O@", u"P"}, {"o@", u"P"}, {"V", u"\u00FA"}, {"U", u"\u00FB"},
    {"u:", u"4"}, {"u", u"4"}, {"U@", u"J"}, {"eI", u"A"}, {"aI", u"I"}, {"OI", u"Y"}, {"aU", u"W"},
    {"oU", u"O"}, {"o", u"O"}, {"e@", u"F"}, {"i@", u"2u"}, {"i@3", u"U"}, {"aI3", u"K"},
    {"aI@", u"K"}, {"aU@", u"H"}, {"A~", u"M"}, {"O~", u"L"},
};

// A null result makes EspeakWordToCode return an empty code for the whole word.
const TMnemonic* FindMnemonic(std::string_view phoneme) {
  for (const TMnemonic& m : kEspeak)
    if (m.Phoneme == phoneme) return &m;
  return nullptr;
}

// Consonant clusters that can begin a syllable, in code characters.
bool IsOnset(std::u16string_view c) {
  static constexpr std::u16string_view kTwo[] = {
      u"pr", u"br", u"tr", u"dr", u"kr", u"gr", u"fr", u"Tr", u"Sr", u"pl", u"bl", u"kl", u"gl",
      u"fl", u"sl", u"tw", u"dw", u"kw", u"gw", u"sw", u"Tw", u"sp", u"st", u"sk", u"sm", u"sn",
      u"sf", u"py", u"by", u"ty", u"dy", u"ky", u"gy", u"fy", u"vy", u"my", u"ny", u"hy", u"ly",
      u"sy", u"zy", u"Ty"};
  static constexpr std::u16string_view kThree[] = {u"spr", u"spl", u"spy", u"str", u"sty", u"skr",
                                                   u"skw", u"sky", u"skl"};
  // Any single consonant except "N" can open a syllable. The two- and three-letter clusters must
  // appear in the tables, and anything longer is never an onset.
  if (c.size() == 1) return c[0] != u'N';
  if (c.size() == 2) return std::find(std::begin(kTwo), std::end(kTwo), c) != std::end(kTwo);
  if (c.size() == 3) return std::find(std::begin(kThree), std::end(kThree), c) != std::end(kThree);
  return false;
}

// Code is one phoneme's code. Vowel is true when any of its characters is a vowel, and Mark is
// kept only for such units.
struct TUnit {
  std::u16string Code;
  bool Vowel = false;
  char16_t Mark = 0;
};

// One word of espeak output ("h_@_l_'oU") as code, stress marks moved to the syllable start.
std::u16string EspeakWordToCode(std::string_view word) {
  std::vector<TUnit> units;
  bool primary_done = false;
  std::vector<std::string_view> phonemes;
  // Empty pieces are skipped, so "h__@" works. The loop runs while start <= size so that the last
  // piece is taken, and it ends when start passes the end.
  for (size_t start = 0; start <= word.size();) {
    size_t end = word.find('_', start);
    if (end == std::string_view::npos) end = word.size();
    if (end > start) phonemes.push_back(word.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < phonemes.size(); ++i) {
    std::string_view ph = phonemes[i];
    char16_t mark = 0;
    // A "'" is primary only the first time; a later "'" and every "," become secondary. When
    // several marks lead a phoneme, the last one wins.
    while (!ph.empty() && (ph.front() == '\'' || ph.front() == ',')) {
      mark = ph.front() == '\'' && !primary_done ? kPrimary : kSecondary;
      if (ph.front() == '\'') primary_done = true;
      ph.remove_prefix(1);
    }
    // A token made only of marks is dropped, and its mark goes with it.
    if (ph.empty()) continue;
    const TMnemonic* m = FindMnemonic(ph);
    // The whole word fails, and MergeVarieties then treats that voice as absent.
    if (!m) return {};
    std::u16string code(m->Code);
    const std::string_view next = i + 1 < phonemes.size() ? phonemes[i + 1] : std::string_view();
    // "aI" or "aU" followed by "3" or "@" becomes one code and consumes the next phoneme. "i@"
    // before an r becomes "U", but the r is kept.
    if ((ph == "aI" || ph == "aU") && (next == "3" || next == "@")) {
      code.assign(1, ph == "aI" ? u'K' : u'H');  // fire, power
      ++i;
    } else if (ph == "i@" && (next == "r" || next == "r-")) {
      code.assign(1, u'U');  // zero, period
    }
    const bool vowel = std::any_of(code.begin(), code.end(), IsVowelCode);
    units.push_back({code, vowel, vowel ? mark : char16_t{0}});
  }
  std::u16string out;
  for (size_t i = 0; i < units.size(); ++i) {
    // Example: for "h_@_l_'oU" the units are h, u, l, O' and i = 3. first = 2, because units[1] is
    // a vowel. The cluster "l" is an onset, so onset = 2 and back = 1, and the mark goes before
    // "l", giving "hu'lO".
    if (units[i].Mark) {
      // Move the mark back over the consonants that open this syllable.
      size_t first = i;
      while (first > 0 && !units[first - 1].Vowel) --first;
      // With no vowel before it, the mark goes ahead of every leading consonant. Otherwise
      // clusters are tried from the widest down, and the first that IsOnset accepts wins. If none
      // is accepted, onset stays at i and the mark stands right before the vowel.
      size_t onset = first;
      if (first > 0) {
        onset = i;
        for (size_t k = first; k < i; ++k) {
          std::u16string cluster;
          for (size_t m = k; m < i; ++m) cluster += units[m].Code;
          if (IsOnset(cluster)) {
            onset = k;
            break;
          }
        }
      }
      const size_t back = i - onset;
      size_t pos = out.size();
      // Code lengths are subtracted, not unit counts, because a unit's code can be longer than one
      // character.
      for (size_t k = 0; k < back; ++k) pos -= units[i - 1 - k].Code.size();
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(pos), units[i].Mark);
    }
    out += units[i].Code;
  }
  return DropLoneStress(std::move(out));
}

// ---- comparing two codes ----

// A code without its stress marks, and where each remaining character came from.
struct TPlain {
  // From[k] is the index in the marked code of Text[k]. MergeVarieties uses it to write
  // plain-aligned changes back without disturbing the marks.
  std::u16string Text;
  std::vector<size_t> From;
};

TPlain Plain(const std::u16string& code) {
  TPlain p;
  for (size_t i = 0; i < code.size(); ++i)
    if (!IsStressMark(code[i])) {
      p.Text.push_back(code[i]);
      p.From.push_back(i);
    }
  return p;
}

// Which vowel (counted from 0) each stress mark stands before.
std::vector<std::pair<int, char16_t>> StressPattern(const std::u16string& code) {
  std::vector<std::pair<int, char16_t>> marks;
  int vowels = 0;
  for (char16_t c : code) {
    if (IsStressMark(c)) marks.emplace_back(vowels, c);
    if (IsVowelCode(c)) ++vowels;
  }
  return marks;
}

// This returns -1 when there is no primary mark, as after DropLoneStress. Two codes with no
// primary mark therefore compare equal here.
int PrimaryVowel(const std::u16string& code) {
  for (const auto& [vowel, mark] : StressPattern(code))
    if (mark == kPrimary) return vowel;
  return -1;
}

// The groups are {3, ó, o} and {a, ã}. Two characters are in the same class only when both fall in
// one group, and identical group members also count.
bool SameClass(char16_t a, char16_t b) {
  static constexpr std::u16string_view kClasses[] = {u"3\u00F3o", u"a\u00E3"};
  for (std::u16string_view c : kClasses)
    if (c.find(a) != std::u16string_view::npos && c.find(b) != std::u16string_view::npos) return true;
  return false;
}
bool IsReduced(char16_t c) { return std::u16string_view(u"ui2e\u00FA").find(c) != std::u16string_view::npos; }
bool CheapGap(char16_t c) { return c == u'5' || c == u'y'; }

// Aligns a with b (edit distance, vowels against vowels): pairs of indexes, -1 for a gap.
std::vector<std::pair<int, int>> Align(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size(), m = b.size();
  auto gap = [](char16_t c) { return CheapGap(c) ? 1 : 2; };
  auto sub = [](char16_t x, char16_t y) {
    if (x == y) return 0;
    const bool vx = IsVowelCode(x), vy = IsVowelCode(y);
    if (vx && vy) return 1;
    return vx == vy ? 2 : 4;
  };
  std::vector<int> cost((n + 1) * (m + 1));
  auto at = [&](size_t i, size_t j) -> int& { return cost[i * (m + 1) + j]; };
  for (size_t i = 1; i <= n; ++i) at(i, 0) = at(i - 1, 0) + gap(a[i - 1]);
  for (size_t j = 1; j <= m; ++j) at(0, j) = at(0, j - 1) + gap(b[j - 1]);
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
      at(i, j) = std::min({at(i - 1, j - 1) + sub(a[i - 1], b[j - 1]), at(i - 1, j) + gap(a[i - 1]),
                           at(i, j - 1) + gap(b[j - 1])});
  std::vector<std::pair<int, int>> pairs;
  size_t i = n, j = m;
  while (i > 0 || j > 0) {
    // On ties the traceback prefers the diagonal, then a gap in b, then a gap in a. Because pairs
    // are collected from the end, they are reversed below.
    if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + sub(a[i - 1], b[j - 1])) {
      pairs.emplace_back(static_cast<int>(--i), static_cast<int>(--j));
    } else if (i > 0 && at(i, j) == at(i - 1, j) + gap(a[i - 1])) {
      pairs.emplace_back(static_cast<int>(--i), -1);
    } else {
      pairs.emplace_back(-1, static_cast<int>(--j));
    }
  }
  std::reverse(pairs.begin(), pairs.end());
  return pairs;
}

// True when two codes are transcriptions of the same pronunciation by different sources:
// the same main stress and at most one real difference in four sounds (vowels that sources
// commonly disagree on, and the r-colouring, do not count).
bool Related(const std::u16string& a, const std::u16string& b, const TPlain& pa, const TPlain& pb,
             const std::vector<std::pair<int, int>>& pairs) {
  // Gaps of costly characters count as differences, and so do substitutions that are neither
  // equal, same-class, nor a reduced vowel. The pair is related when differences × 4 ≤ the longer
  // plain length: seven sounds allow one difference, eight allow two, three allow none.
  if (PrimaryVowel(a) != PrimaryVowel(b)) return false;
  size_t differences = 0;
  for (const auto& [i, j] : pairs) {
    if (i < 0 || j < 0) {
      differences += CheapGap(i < 0 ? pb.Text[j] : pa.Text[i]) ? 0 : 1;
      continue;
    }
    const char16_t x = pa.Text[i], y = pb.Text[j];
    if (x == y || SameClass(x, y)) continue;
    if (IsVowelCode(x) && IsVowelCode(y) && (IsReduced(x) || IsReduced(y))) continue;
    ++differences;
  }
  return differences * 4 <= std::max(pa.Text.size(), pb.Text.size());
}

}  // namespace

// Blank, ";" comment and "MNCL" lines give false. Anything else must read ( "word" pos ( ((phones)
// digit) ... ) ) or a source error naming path and line_no is thrown. Word and Pos may already be
// set when a later step throws.
bool ParseCmuLine(std::string_view line, TCmuEntry& entry, const std::string& path, int64_t line_no) {
  std::string_view t = line;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty() || t.front() == ';' || t == "MNCL") return false;

  TLexTokens tokens(t);
  std::string text;
  // Every call reads into the shared text, and the caller then reads the token's contents from it.
  auto expect = [&](TLexTokens::TKind kind, const char* what) {
    if (tokens.Next(text) != kind) ThrowSourceError(path, line_no, std::string("malformed entry: expected ") + what);
  };
  expect(TLexTokens::TKind::Open, "\"(\"");
  expect(TLexTokens::TKind::Quoted, "a quoted word");
  entry.Word = text;
  if (entry.Word.empty()) ThrowSourceError(path, line_no, "malformed entry: empty word");
  expect(TLexTokens::TKind::Atom, "a part of speech");
  entry.Pos = text;
  expect(TLexTokens::TKind::Open, "a syllable list");
  std::vector<TSyllable> syllables;
  // The syllable list is read until its closing parenthesis. Each syllable has the shape ((phones)
  // stress).
  for (;;) {
    TLexTokens::TKind k = tokens.Next(text);
    if (k == TLexTokens::TKind::Close) break;
    if (k != TLexTokens::TKind::Open) ThrowSourceError(path, line_no, "malformed entry: expected a syllable");
    expect(TLexTokens::TKind::Open, "the phones of a syllable");
    TSyllable syl;
    while ((k = tokens.Next(text)) == TLexTokens::TKind::Atom) {
      const TPhoneCode* p = FindPhone(text);
      if (!p) ThrowSourceError(path, line_no, "unknown phone \"" + text + "\"");
      syl.Phones.push_back(p);
    }
    if (k != TLexTokens::TKind::Close) ThrowSourceError(path, line_no, "malformed entry: unclosed syllable");
    expect(TLexTokens::TKind::Atom, "a stress digit");
    // The stress must be exactly one digit from 0 to 2.
    if (text.size() != 1 || text[0] < '0' || text[0] > '2')
      ThrowSourceError(path, line_no, "malformed entry: bad stress \"" + text + "\"");
    syl.Stress = text[0] - '0';
    expect(TLexTokens::TKind::Close, "\")\" after the stress");
    // This is checked only after the whole syllable has been read, so an empty syllable fails here
    // rather than at its phones.
    if (syl.Phones.empty()) ThrowSourceError(path, line_no, "malformed entry: empty syllable");
    syllables.push_back(std::move(syl));
  }
  expect(TLexTokens::TKind::Close, "\")\" at the end");
  // Nothing may follow the entry's closing parenthesis.
  expect(TLexTokens::TKind::End, "the end of the line");
  if (syllables.empty()) ThrowSourceError(path, line_no, "malformed entry: no syllables");
  entry.Code = CmuToCode(syllables);
  return true;
}

std::u16string EspeakToCode(std::string_view phonemes) { return EspeakWordToCode(phonemes); }

// CMU's festival lexicon marks every stressed syllable alike, so its code marks the first
// of them as the main stress. Where espeak's code of the same sounds puts its main stress
// on another of those syllables (naive, serendipity, USA), that one is the main stress.
std::u16string MainStressAs(const std::u16string& code, const std::u16string& other) {
  // The code is returned as is unless it has at least two marks, the other code has a primary,
  // both have the same vowel count, and a mark stands on that vowel. Then every mark is rewritten:
  // with marks on vowels 0 and 2 and the other's main stress on 2, vowel 2 becomes primary and
  // vowel 0 secondary.
  const auto marks = StressPattern(code);
  const int main = PrimaryVowel(other);
  if (marks.size() < 2 || main < 0 ||
      std::count_if(code.begin(), code.end(), IsVowelCode) != std::count_if(other.begin(), other.end(), IsVowelCode) ||
      std::none_of(marks.begin(), marks.end(), [main](const auto& m) { return m.first == main; }))
    return code;
  std::u16string out = code;
  int vowels = 0;
  for (char16_t& c : out) {
    if (IsStressMark(c)) c = vowels == main ? kPrimary : kSecondary;
    if (IsVowelCode(c)) ++vowels;
  }
  return out;
}

TVarietyPron MergeVarieties(const std::u16string& cmu_na, const std::u16string& us_espeak,
                            const std::u16string& gb_espeak) {
  // The main stress is settled first, so that Related's stress test compares like with like.
  const std::u16string na = MainStressAs(cmu_na, us_espeak);
  // An empty voice, from an unknown mnemonic, leaves only the corrected CMU code.
  if (us_espeak.empty() || gb_espeak.empty()) return {na, {}};
  const TPlain pna = Plain(na), pus = Plain(us_espeak), pgb = Plain(gb_espeak);
  const auto na_us = Align(pna.Text, pus.Text);
  if (!Related(na, us_espeak, pna, pus, na_us)) return {na, {}};

  std::u16string merged = na;
  // This maps a US plain index to its aligned NA plain index, or -1 where unaligned.
  std::vector<int> na_of_us(pus.Text.size(), -1);
  for (const auto& [i, j] : na_us) {
    if (i < 0 || j < 0) continue;
    na_of_us[j] = i;
    // Writing through From keeps the marks in place, and merged keeps na's length.
    if (SameClass(pna.Text[i], pus.Text[j])) merged[pna.From[i]] = pus.Text[j];
  }

  // espeak's two voices: equal but for the "y" of new, or different.
  bool differs = StressPattern(us_espeak) != StressPattern(gb_espeak);
  std::vector<size_t> yod;  // positions in `merged` that become "1"
  const auto us_gb = Align(pus.Text, pgb.Text);
  // The loop stops at the first difference found.
  for (size_t k = 0; k < us_gb.size() && !differs; ++k) {
    const auto [i, j] = us_gb[k];
    if (i >= 0 && j >= 0) {
      differs = pus.Text[i] != pgb.Text[j];
      continue;
    }
    // A yod is a gap on the US side where GB has "y", and the next pair aligns a US "4".
    const bool is_yod = i < 0 && pgb.Text[j] == u'y' && k + 1 < us_gb.size() && us_gb[k + 1].first >= 0 &&
                        us_gb[k + 1].second >= 0 && pus.Text[us_gb[k + 1].first] == u'4';
    if (!is_yod) {
      differs = true;
      continue;
    }
    const int at = na_of_us[us_gb[k + 1].first];
    // The NA character aligned with that "4" must also be "4", or the voices count as different.
    if (at < 0 || pna.Text[at] != u'4') differs = true;
    else yod.push_back(pna.From[at]);
  }
  // The GB code is returned only where it differs from merged.
  if (differs) return {merged, gb_espeak == merged ? std::u16string() : gb_espeak};
  // When the voices differ only by yods, each matching "4" becomes "1" and no second form is
  // returned.
  for (size_t p : yod) merged[p] = u'1';
  return {merged, {}};
}

}  // namespace lexivo
