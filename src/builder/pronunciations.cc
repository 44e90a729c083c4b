// Pronunciations: CMU's North American transcriptions mapped to the stored code, with
// espeak-ng for the words CMU lacks and for the British forms.
//
// Sources, in order of trust: the CMU pronouncing dictionary in festival's lexicon format
// (one entry a line; a word pronounced differently as noun and verb has one entry per
// part of speech), then espeak-ng's en-us voice. espeak-ng's en-gb voice gives the British
// form; it is kept only where it differs from espeak's own US form in a way the code's
// variety-aware symbols (5, 1, ã) cannot express, so that the two espeak voices, not two
// different sources, decide what counts as a British difference.
//
// Headwords get a pronunciation when they are one to three words of letters (separated
// by blanks or hyphens); longer phrases get none.
//
// espeak-ng is loaded at run time, and only by a build that uses it: linked in, it would
// bring its audio and display libraries into every lookup's start-up.

#include "builder/pronunciations.h"

#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "lexical/errors.h"
#include "util/text.h"

namespace lexivo {
namespace {

constexpr char16_t kPrimary = u'\'';
constexpr char16_t kSecondary = u'`';
constexpr size_t kMaxPhraseWords = 3;
constexpr size_t kMaxPronBytes = 255;  // ShortAnsi

bool IsVowelCode(char16_t c) {
  static constexpr std::u16string_view kVowels = u"1234679AEFHIJKLMOPRUWYaeiou\u00E3\u00F3\u00FA\u00FB";
  return kVowels.find(c) != std::u16string_view::npos;
}
bool IsStressMark(char16_t c) { return c == kPrimary || c == kSecondary; }

// A code with stress marks only where they tell something: a word of one vowel loses them.
std::u16string DropLoneStress(std::u16string code) {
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

const TPhoneCode* FindPhone(std::string_view phone) {
  for (const TPhoneCode& p : kArpabet)
    if (p.Phone == phone) return &p;
  return nullptr;
}

struct TSyllable {
  std::vector<const TPhoneCode*> Phones;
  int Stress = 0;
};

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
      const bool last = i + 1 == syl.Phones.size();
      // fire, power: the "er" syllable after "ay" or "aw" is part of one sound.
      if (last && (p.Phone == "ay" || p.Phone == "aw") && s + 1 < syllables.size() &&
          syllables[s + 1].Phones.size() == 1 && syllables[s + 1].Phones[0]->Phone == "er") {
        code += p.BeforeR;
        ++s;
        break;
      }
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
  explicit TLexTokens(std::string_view line) : FLine(line) {}
  enum class TKind { End, Open, Close, Quoted, Atom };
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
      if (FPos >= FLine.size()) return TKind::End;  // unterminated: the caller reports it
      ++FPos;
      return TKind::Quoted;
    }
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
  if (c.size() == 1) return c[0] != u'N';
  if (c.size() == 2) return std::find(std::begin(kTwo), std::end(kTwo), c) != std::end(kTwo);
  if (c.size() == 3) return std::find(std::begin(kThree), std::end(kThree), c) != std::end(kThree);
  return false;
}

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
  for (size_t start = 0; start <= word.size();) {
    size_t end = word.find('_', start);
    if (end == std::string_view::npos) end = word.size();
    if (end > start) phonemes.push_back(word.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < phonemes.size(); ++i) {
    std::string_view ph = phonemes[i];
    char16_t mark = 0;
    while (!ph.empty() && (ph.front() == '\'' || ph.front() == ',')) {
      mark = ph.front() == '\'' && !primary_done ? kPrimary : kSecondary;
      if (ph.front() == '\'') primary_done = true;
      ph.remove_prefix(1);
    }
    if (ph.empty()) continue;
    const TMnemonic* m = FindMnemonic(ph);
    if (!m) return {};
    std::u16string code(m->Code);
    const std::string_view next = i + 1 < phonemes.size() ? phonemes[i + 1] : std::string_view();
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
    if (units[i].Mark) {
      // Move the mark back over the consonants that open this syllable.
      size_t first = i;
      while (first > 0 && !units[first - 1].Vowel) --first;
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

int PrimaryVowel(const std::u16string& code) {
  for (const auto& [vowel, mark] : StressPattern(code))
    if (mark == kPrimary) return vowel;
  return -1;
}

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

// ---- espeak-ng ----

constexpr const char* kEspeakLibrary = "libespeak-ng.so.1";

// The functions of espeak-ng that the stage calls.
struct TEspeakApi {
  decltype(&espeak_Initialize) Initialize = nullptr;
  decltype(&espeak_Terminate) Terminate = nullptr;
  decltype(&espeak_SetVoiceByProperties) SetVoiceByProperties = nullptr;
  decltype(&espeak_SetVoiceByName) SetVoiceByName = nullptr;
  decltype(&espeak_TextToPhonemes) TextToPhonemes = nullptr;
};

template <typename TFunction>
void Resolve(void* library, const char* name, TFunction& function) {
  function = reinterpret_cast<TFunction>(dlsym(library, name));
  if (!function) throw ELxError(std::string("espeak-ng (") + kEspeakLibrary + ") lacks the function " + name);
}

TEspeakApi LoadEspeak() {
  void* library = dlopen(kEspeakLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library)
    throw ELxError(std::string("espeak-ng is not installed (") + kEspeakLibrary +
                   "): install espeak-ng or build with --no-espeak");
  TEspeakApi api;
  try {
    Resolve(library, "espeak_Initialize", api.Initialize);
    Resolve(library, "espeak_Terminate", api.Terminate);
    Resolve(library, "espeak_SetVoiceByProperties", api.SetVoiceByProperties);
    Resolve(library, "espeak_SetVoiceByName", api.SetVoiceByName);
    Resolve(library, "espeak_TextToPhonemes", api.TextToPhonemes);
  } catch (...) {
    dlclose(library);
    throw;
  }
  return api;
}

// espeak-ng, loaded on the first call and kept for the rest of the process. Throws
// ELxError when the library is missing or lacks a function (and tries again next call).
const TEspeakApi& Espeak() {
  static const TEspeakApi api = LoadEspeak();
  return api;
}

// The process's espeak-ng engine, set up for phoneme output. One at a time.
class TEspeak {
 public:
  TEspeak() : FApi(Espeak()) {
    if (FApi.Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) < 0)
      throw ELxError("espeak-ng: cannot start (is espeak-ng-data installed?)");
  }
  ~TEspeak() { FApi.Terminate(); }
  TEspeak(const TEspeak&) = delete;
  TEspeak& operator=(const TEspeak&) = delete;

  // Debian 12's espeak-ng finds "en-gb" by its language, not by name; try both.
  void SetVoice(const char* language) {
    espeak_VOICE voice{};
    voice.languages = language;
    if (FApi.SetVoiceByProperties(&voice) != EE_OK && FApi.SetVoiceByName(language) != EE_OK)
      throw ELxError(std::string("espeak-ng: no voice for ") + language);
  }

  // The mnemonics of `word` (UTF-8), phonemes separated by "_", words by blanks.
  std::string Phonemes(const std::string& word) {
    constexpr int kMode = espeakPHONEMES_SHOW | ('_' << 8);
    constexpr int kMaxClauses = 16;  // a word is one clause; the bound only guards the loop
    std::string out;
    const void* text = word.c_str();
    for (int clause = 0; text && clause < kMaxClauses; ++clause) {
      const char* ph = FApi.TextToPhonemes(&text, espeakCHARS_UTF8, kMode);
      if (!ph) break;
      if (!out.empty()) out.push_back(' ');
      out += ph;
    }
    return out;
  }

 private:
  const TEspeakApi& FApi;
};

// ---- the stage ----

// A headword split into words and the separators between them ("hot dog", "well-known").
struct TPhrase {
  std::vector<std::u16string> Words;
  std::u16string Separators;
};

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

bool SplitPhrase(const std::u16string& headword, TPhrase& phrase) {
  phrase = {};
  std::u16string word;
  for (char16_t c : headword) {
    if (c == u' ' || c == u'-') {
      if (word.empty()) return false;
      phrase.Words.push_back(std::move(word));
      word.clear();
      phrase.Separators.push_back(c);
    } else if (IsLetter(c)) {
      word.push_back(c);
    } else {
      return false;
    }
  }
  if (word.empty()) return false;
  phrase.Words.push_back(std::move(word));
  return phrase.Words.size() <= kMaxPhraseWords;
}

struct TCmuIndex {
  std::unordered_map<std::string, std::vector<TCmuEntry>> Entries;  // by lower-case word
  const std::vector<TCmuEntry>* Find(const std::u16string& word) const {
    auto it = Entries.find(U8(LowerCase(word)));
    return it == Entries.end() ? nullptr : &it->second;
  }
};

TCmuIndex ReadCmu(const std::string& path) {
  const std::string text = ReadSourceFile(path);
  TCmuIndex index;
  int64_t line_no = 0;
  TCmuEntry entry;
  for (std::string_view line : SourceLines(text)) {
    ++line_no;
    if (ParseCmuLine(line, entry, path, line_no))
      index.Entries[U8(LowerCase(Utf8ToUtf16(entry.Word)))].push_back(entry);
  }
  if (index.Entries.empty()) throw ELxError(path + ": no entries");
  return index;
}

bool CmuTagPos(std::string_view tag, TWordType& pos) {
  if (tag == "n") pos = TWordType::Noun;
  else if (tag == "v") pos = TWordType::Verb;
  else if (tag == "j") pos = TWordType::Adj;
  else if (tag == "dt") pos = TWordType::Other;
  else return false;
  return true;
}

// CMU's codes of one word by part of speech: `General` for untagged entries, `ByPos` for
// those tagged noun, verb, adjective or determiner, in file order.
struct TCmuWord {
  std::vector<std::u16string> General;
  std::vector<std::pair<TWordType, std::vector<std::u16string>>> ByPos;

  explicit TCmuWord(const std::vector<TCmuEntry>& entries) {
    std::vector<std::u16string> other;  // tags we do not use ("v_p": the past tense of lead)
    for (const TCmuEntry& e : entries) {
      TWordType pos;
      std::vector<std::u16string>* list = &other;
      if (e.Pos == "nil") {
        list = &General;
      } else if (CmuTagPos(e.Pos, pos)) {
        auto it = std::find_if(ByPos.begin(), ByPos.end(), [&](const auto& p) { return p.first == pos; });
        if (it == ByPos.end()) it = ByPos.insert(ByPos.end(), {pos, {}});
        list = &it->second;
      }
      if (std::find(list->begin(), list->end(), e.Code) == list->end()) list->push_back(e.Code);
    }
    if (General.empty() && ByPos.empty()) General = other;
  }
  const std::vector<std::u16string>& For(TWordType pos) const {
    for (const auto& [p, codes] : ByPos)
      if (p == pos) return codes;
    return General.empty() ? ByPos.front().second : General;
  }
  const std::vector<std::u16string>& Any() const { return General.empty() ? ByPos.front().second : General; }
};

struct TEspeakCodes {
  std::u16string US, GB;
};

// The stored text of a word's alternatives: "na1:na2", or "na1:na2|gb1:gb2" when any
// alternative has a British form.
std::u16string Render(const std::vector<TVarietyPron>& alternatives) {
  std::u16string na, gb;
  bool british = false;
  for (const TVarietyPron& p : alternatives) {
    if (!na.empty()) {
      na.push_back(u':');
      gb.push_back(u':');
    }
    na += p.NAmer;
    gb += p.Brit.empty() ? p.NAmer : p.Brit;
    british = british || !p.Brit.empty();
  }
  return british ? na + u'|' + gb : na;
}

class TPronouncer {
 public:
  TPronouncer(const TCmuIndex& cmu, const std::unordered_map<std::u16string, TEspeakCodes>& espeak)
      : FCmu(cmu), FEspeak(espeak) {}

  TVarietyPron Merge(const std::u16string& na, const std::u16string& word) const {
    auto it = FEspeak.find(LowerCase(word));
    if (it == FEspeak.end()) return {na, {}};
    return MergeVarieties(na, it->second.US, it->second.GB);
  }

  std::u16string EspeakUS(const std::u16string& word) const {
    auto it = FEspeak.find(LowerCase(word));
    return it == FEspeak.end() ? std::u16string() : it->second.US;
  }

  std::u16string RenderCodes(const std::vector<std::u16string>& codes, const std::u16string& word) const {
    std::vector<TVarietyPron> alternatives;
    for (const std::u16string& c : codes) alternatives.push_back(Merge(c, word));
    return Render(alternatives);
  }

  // The pronunciation of a phrase's word regardless of part of speech; empty when unknown.
  TVarietyPron Word(const std::u16string& word) const {
    const std::vector<TCmuEntry>* entries = FCmu.Find(word);
    std::u16string na = entries ? TCmuWord(*entries).Any().front() : EspeakUS(word);
    if (na.empty()) return {};
    return Merge(na, word);
  }

 private:
  const TCmuIndex& FCmu;
  const std::unordered_map<std::u16string, TEspeakCodes>& FEspeak;
};

bool FitsShortAnsi(const std::u16string& pron) {
  return FitsCp1252(pron) && Utf16ToCp1252(pron).size() <= kMaxPronBytes;
}

// Stores `pron` for the record (`pos` absent) or as the override of `pos`; counts and
// drops a text the record cannot hold.
bool StorePron(TLexicon& lex, TBuildHeadword& h, const std::u16string& pron, const TWordType* pos) {
  if (!FitsShortAnsi(pron)) {
    lex.Limits.Count("pronunciation over 255 bytes (dropped)");
    return false;
  }
  if (!pos) {
    h.Pron = pron;
    return true;
  }
  auto it = std::find_if(h.Overrides.begin(), h.Overrides.end(), [&](const TBuildOverride& o) { return o.Pos == *pos; });
  if (it == h.Overrides.end()) it = h.Overrides.insert(h.Overrides.end(), TBuildOverride{*pos, {}, 0});
  it->Pron = pron;
  return true;
}

// A single word: CMU's entries by part of speech, or espeak's. The record holds the
// pronunciation of the part of speech with the most senses; other parts of speech that
// CMU pronounces differently get an override.
bool PronounceWord(TLexicon& lex, TBuildHeadword& h, const TPronouncer& pronouncer, const TCmuIndex& cmu) {
  const std::vector<TCmuEntry>* entries = cmu.Find(h.Word);
  if (!entries) {
    const std::u16string us = pronouncer.EspeakUS(h.Word);
    return !us.empty() && StorePron(lex, h, pronouncer.RenderCodes({us}, h.Word), nullptr);
  }
  const TCmuWord word(*entries);
  std::vector<std::pair<TWordType, int>> counts;  // in order of first sense
  for (int s : h.Senses) {
    const TWordType pos = lex.Synsets[s].Pos;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == pos; });
    if (it == counts.end()) counts.emplace_back(pos, 1);
    else ++it->second;
  }
  if (counts.empty()) return StorePron(lex, h, pronouncer.RenderCodes(word.Any(), h.Word), nullptr);
  const auto main = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  const std::vector<std::u16string>& record = word.For(main->first);
  bool stored = StorePron(lex, h, pronouncer.RenderCodes(record, h.Word), nullptr);
  for (const auto& [pos, n] : counts) {
    const std::vector<std::u16string>& codes = word.For(pos);
    if (codes != record) stored = StorePron(lex, h, pronouncer.RenderCodes(codes, h.Word), &pos) || stored;
  }
  return stored;
}

// Inside a phrase the little words are said weakly ("capital of Spain": uv, not úv),
// the same in every variety; dictionaries give them in their strong, stressed form.
constexpr std::pair<std::u16string_view, std::u16string_view> kWeakForms[] = {
    {u"a", u"u"},     {u"an", u"un"},   {u"and", u"und"}, {u"as", u"uz"},     {u"at", u"ut"},
    {u"for", u"fu5"}, {u"from", u"frum"}, {u"of", u"uv"}, {u"or", u"u5"},     {u"than", u"Dun"},
    {u"the", u"Du"},  {u"to", u"tu"},
};

bool PronouncePhrase(TLexicon& lex, TBuildHeadword& h, const TPhrase& phrase, const TPronouncer& pronouncer) {
  std::u16string na, gb;
  bool british = false;
  for (size_t i = 0; i < phrase.Words.size(); ++i) {
    const std::u16string lower = LowerCase(phrase.Words[i]);
    const auto weak = std::find_if(std::begin(kWeakForms), std::end(kWeakForms),
                                   [&](const auto& w) { return w.first == lower; });
    const TVarietyPron p = weak != std::end(kWeakForms) ? TVarietyPron{std::u16string(weak->second), {}}
                                                        : pronouncer.Word(phrase.Words[i]);
    if (p.NAmer.empty()) return false;
    if (i > 0) {
      na.push_back(phrase.Separators[i - 1]);
      gb.push_back(phrase.Separators[i - 1]);
    }
    na += p.NAmer;
    gb += p.Brit.empty() ? p.NAmer : p.Brit;
    british = british || !p.Brit.empty();
  }
  return StorePron(lex, h, british ? na + u'|' + gb : na, nullptr);
}

// espeak's US and British codes of every word that may need them.
std::unordered_map<std::u16string, TEspeakCodes> RunEspeak(const std::set<std::u16string>& words,
                                                           const TBuildProgress& progress) {
  std::unordered_map<std::u16string, TEspeakCodes> codes;
  TEspeak espeak;
  const int64_t total = static_cast<int64_t>(words.size()) * 2;
  int64_t done = 0;
  for (int voice = 0; voice < 2; ++voice) {
    espeak.SetVoice(voice == 0 ? "en-us" : "en-gb");
    for (const std::u16string& w : words) {
      const std::string phonemes = espeak.Phonemes(U8(w));
      std::u16string code;
      for (const std::string& part : SplitAt(phonemes, ' ')) {
        if (part.empty()) continue;
        const std::u16string c = EspeakToCode(part);
        if (c.empty()) {
          code.clear();
          break;
        }
        if (!code.empty()) code.push_back(u' ');
        code += c;
      }
      (voice == 0 ? codes[w].US : codes[w].GB) = std::move(code);
      if (progress && ++done % 5000 == 0) progress("pronunciations (espeak-ng)", done, total);
    }
  }
  return codes;
}

}  // namespace

bool ParseCmuLine(std::string_view line, TCmuEntry& entry, const std::string& path, int64_t line_no) {
  std::string_view t = line;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  if (t.empty() || t.front() == ';' || t == "MNCL") return false;

  TLexTokens tokens(t);
  std::string text;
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
    if (text.size() != 1 || text[0] < '0' || text[0] > '2')
      ThrowSourceError(path, line_no, "malformed entry: bad stress \"" + text + "\"");
    syl.Stress = text[0] - '0';
    expect(TLexTokens::TKind::Close, "\")\" after the stress");
    if (syl.Phones.empty()) ThrowSourceError(path, line_no, "malformed entry: empty syllable");
    syllables.push_back(std::move(syl));
  }
  expect(TLexTokens::TKind::Close, "\")\" at the end");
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
  const std::u16string na = MainStressAs(cmu_na, us_espeak);
  if (us_espeak.empty() || gb_espeak.empty()) return {na, {}};
  const TPlain pna = Plain(na), pus = Plain(us_espeak), pgb = Plain(gb_espeak);
  const auto na_us = Align(pna.Text, pus.Text);
  if (!Related(na, us_espeak, pna, pus, na_us)) return {na, {}};

  std::u16string merged = na;
  std::vector<int> na_of_us(pus.Text.size(), -1);
  for (const auto& [i, j] : na_us) {
    if (i < 0 || j < 0) continue;
    na_of_us[j] = i;
    if (SameClass(pna.Text[i], pus.Text[j])) merged[pna.From[i]] = pus.Text[j];
  }

  // espeak's two voices: equal but for the "y" of new, or different.
  bool differs = StressPattern(us_espeak) != StressPattern(gb_espeak);
  std::vector<size_t> yod;  // positions in `merged` that become "1"
  const auto us_gb = Align(pus.Text, pgb.Text);
  for (size_t k = 0; k < us_gb.size() && !differs; ++k) {
    const auto [i, j] = us_gb[k];
    if (i >= 0 && j >= 0) {
      differs = pus.Text[i] != pgb.Text[j];
      continue;
    }
    const bool is_yod = i < 0 && pgb.Text[j] == u'y' && k + 1 < us_gb.size() && us_gb[k + 1].first >= 0 &&
                        us_gb[k + 1].second >= 0 && pus.Text[us_gb[k + 1].first] == u'4';
    if (!is_yod) {
      differs = true;
      continue;
    }
    const int at = na_of_us[us_gb[k + 1].first];
    if (at < 0 || pna.Text[at] != u'4') differs = true;
    else yod.push_back(pna.From[at]);
  }
  if (differs) return {merged, gb_espeak == merged ? std::u16string() : gb_espeak};
  for (size_t p : yod) merged[p] = u'1';
  return {merged, {}};
}

int64_t AddPronunciations(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress) {
  const TCmuIndex cmu = ReadCmu(options.CmuDict);

  std::vector<std::pair<TBuildHeadword*, TPhrase>> pending;
  std::set<std::u16string> words;
  for (auto& [key, h] : lex.Headwords) {
    TPhrase phrase;
    if (!SplitPhrase(h.Word, phrase)) continue;
    for (const std::u16string& w : phrase.Words) words.insert(LowerCase(w));
    pending.emplace_back(&h, std::move(phrase));
  }
  std::unordered_map<std::u16string, TEspeakCodes> espeak;
  if (options.UseEspeak) espeak = RunEspeak(words, progress);

  const TPronouncer pronouncer(cmu, espeak);
  int64_t given = 0, done = 0;
  for (auto& [h, phrase] : pending) {
    const bool ok = phrase.Words.size() == 1 ? PronounceWord(lex, *h, pronouncer, cmu)
                                             : PronouncePhrase(lex, *h, phrase, pronouncer);
    if (ok) ++given;
    if (progress && ++done % 10000 == 0) progress("pronunciations", done, static_cast<int64_t>(pending.size()));
  }
  return given;
}

}  // namespace lexivo
