// US and British spellings from SCOWL's word lists.
//
// SCOWL files are named <category>-<kind>.<size>: "english" holds the words every
// variety shares, "american", "british" and "canadian" the spellings of one variety,
// and the sizes run from 10 (the commonest words) to 95. We read the "words" lists of
// sizes up to 70, the words found in ordinary dictionaries.
//
// Pairing rule: a US-only word (in an american list, in no british one) and a British-only
// word (the reverse) of ASCII letters are a pair when the British word follows from the US
// word by one or two of the substitutions in kRules below (color/colour, center/centre,
// analyze/analyse, traveled/travelled, catalog/catalogue, defense/defence, judgment/
// judgement, anemia/anaemia, ...), each applied at any position where its condition holds.
// The list check keeps the substitutions safe: a candidate counts only when SCOWL lists it
// as British-only. The first candidate found wins: one substitution before two, earlier
// rules before later ones, earlier positions before later ones.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "builder/variants.h"
#include "lexical/errors.h"
#include "suggest/word_sounds.h"
#include "util/text.h"

namespace lexivo {
namespace {

constexpr int kLargestPairListSize = 70;
constexpr int kBaseVocabSize = 10;
constexpr int kLargestLevelListSize = 95;

enum class TRuleCondition {
  Anywhere,
  AfterConsonant,          // center -> centre, but not subduer -> subdure
  NotBeforeFinalConsonant  // anemia -> anaemia, but not sher -> shoer
};

struct TSpellingRule {
  std::u16string_view US;
  std::u16string_view UK;
  TRuleCondition When = TRuleCondition::Anywhere;
};

constexpr TSpellingRule kRules[] = {
    {u"or", u"our"},
    {u"ered", u"red", TRuleCondition::AfterConsonant},
    {u"ering", u"ring", TRuleCondition::AfterConsonant},
    {u"er", u"re", TRuleCondition::AfterConsonant},
    {u"z", u"s"},
    {u"z", u"zz"},
    {u"l", u"ll"},
    {u"ll", u"l"},
    {u"p", u"pp"},
    {u"t", u"tt"},
    {u"og", u"ogue"},
    {u"og", u"ogu"},
    {u"ense", u"ence"},
    {u"ens", u"enc"},
    {u"ic", u"is"},
    {u"gm", u"gem"},
    {u"ging", u"geing"},
    {u"e", u"ae", TRuleCondition::NotBeforeFinalConsonant},
    {u"e", u"oe", TRuleCondition::NotBeforeFinalConsonant},
    {u"am", u"amme"},
    {u"ol", u"oul"},
    {u"u", u"ou"},
    {u"sk", u"sc"},
    {u"aft", u"aught"},
    {u"f", u"ph"},
    {u"gray", u"grey"},
    {u"plow", u"plough"},
    {u"pajama", u"pyjama"},
    {u"aluminum", u"aluminium"},
    {u"artifact", u"artefact"},
    {u"specialt", u"specialit"},
    {u"jewelry", u"jewellery"},
    {u"mom", u"mum"},
    {u"czar", u"tsar"},
    {u"ax", u"axe"},
};

bool IsVowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u' || c == u'y'; }

bool Holds(TRuleCondition when, std::u16string_view word, size_t pos, size_t len) {
  switch (when) {
    case TRuleCondition::Anywhere:
      return true;
    case TRuleCondition::AfterConsonant:
      return pos > 0 && !IsVowel(word[pos - 1]);
    case TRuleCondition::NotBeforeFinalConsonant:
      return !(pos + len + 1 == word.size() && !IsVowel(word.back()));
  }
  return false;
}

// Every spelling one substitution away from `word`, in rule, then position order.
std::vector<std::u16string> Respellings(const std::u16string& word) {
  std::vector<std::u16string> out;
  for (const TSpellingRule& r : kRules) {
    for (size_t pos = word.find(r.US); pos != std::u16string::npos; pos = word.find(r.US, pos + 1)) {
      if (!Holds(r.When, word, pos, r.US.size())) continue;
      out.push_back(word.substr(0, pos) + std::u16string(r.UK) + word.substr(pos + r.US.size()));
    }
  }
  return out;
}

bool IsAsciiWord(std::u16string_view w) {
  if (w.empty()) return false;
  for (char16_t c : w)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) return false;
  return true;
}

// SCOWL's lists are UTF-8 in Debian and ISO 8859-1 upstream; a line that is not valid
// UTF-8 is read as Latin-1 (= Windows-1252 for letters).
std::u16string DecodeListLine(std::string_view line) {
  std::u16string s = Utf8ToUtf16(line);
  if (s.find(u'\uFFFD') != std::u16string::npos) s = Cp1252ToUtf16(line);
  return Trim(s);
}

struct TScowlFile {
  std::string Category;
  std::string Kind;
  int Size = 0;
  std::string Path;
};

// The files of the SCOWL folder named <category>-<kind>.<size>, in name order.
std::vector<TScowlFile> ListScowl(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw ELxError(dir + ": cannot read (no such folder)");
  std::vector<TScowlFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    const size_t dash = name.find('-');
    const size_t dot = name.rfind('.');
    if (dash == std::string::npos || dot == std::string::npos || dot < dash) continue;
    const std::string size = name.substr(dot + 1);
    if (size.empty() || size.size() > 3 || size.find_first_not_of("0123456789") != std::string::npos) continue;
    files.push_back({name.substr(0, dash), name.substr(dash + 1, dot - dash - 1), std::stoi(size),
                     entry.path().string()});
  }
  if (ec) throw ELxError(dir + ": cannot read (" + ec.message() + ")");
  std::sort(files.begin(), files.end(), [](const TScowlFile& a, const TScowlFile& b) { return a.Path < b.Path; });
  return files;
}

// The words of the lists of `categories` and `kinds` up to `max_size`.
std::set<std::u16string> ReadLists(const std::vector<TScowlFile>& files, const std::set<std::string>& categories,
                                   const std::set<std::string>& kinds, int max_size) {
  std::set<std::u16string> words;
  for (const TScowlFile& f : files) {
    if (!categories.count(f.Category) || !kinds.count(f.Kind) || f.Size > max_size) continue;
    const std::string text = ReadSourceFile(f.Path);
    for (std::string_view line : SourceLines(text)) {
      std::u16string w = DecodeListLine(line);
      if (!w.empty()) words.insert(std::move(w));
    }
  }
  return words;
}

void RequireLists(const std::vector<TScowlFile>& files, const std::string& dir, const std::string& category) {
  for (const TScowlFile& f : files)
    if (f.Category == category && f.Kind == "words") return;
  throw ELxError(dir + ": no " + category + "-words.* lists (is SCOWL installed?)");
}

// Adds `usage` to the headword `word` (when it is one) and to that word in its synsets;
// sets its equivalent spelling when it has none. Returns true when the headword exists.
bool LabelHeadword(TLexicon& lex, const std::u16string& word, TWordUsages usage, const std::u16string& equiv) {
  auto it = lex.Headwords.find(word);
  if (it == lex.Headwords.end()) return false;
  TBuildHeadword& h = it->second;
  h.Usage |= usage;
  if (h.Equiv.empty()) h.Equiv = equiv;
  for (int s : h.Senses)
    for (TTaggedWord& w : lex.Synsets[s].Words)
      if (w.Word == word) w.Usage |= usage;
  return true;
}

// A phrase spelt with a word of a pair ("people of color", "coloring material") is as
// American or British as that word when the phrase respelled word by word is a headword
// too ("people of colour"): both get the label and name each other, so that a reader
// who hides the other variety's words sees one spelling. A phrase without a counterpart
// stays unlabelled: hiding it would leave nothing in its place.
void LabelPhrases(TLexicon& lex, const std::map<std::u16string, std::u16string>& pairs,
                  const std::set<std::u16string>& canadian, std::set<std::u16string>& labelled) {
  struct TFound {
    std::u16string US, British;
    bool USCanadian, BritishCanadian;  // Canada spells every respelled word so
  };
  std::vector<TFound> found;
  for (const auto& [word, h] : lex.Headwords) {
    if (word.find_first_of(u" -") == std::u16string::npos || (h.Usage & LocaleUsages) != 0) continue;
    std::u16string british;
    bool changed = false, us_canadian = true, british_canadian = true;
    size_t start = 0;
    while (start <= word.size()) {
      size_t end = word.find_first_of(u" -", start);
      if (end == std::u16string::npos) end = word.size();
      const std::u16string token = word.substr(start, end - start);
      auto it = pairs.find(token);
      if (it != pairs.end()) {
        british += it->second;
        changed = true;
        us_canadian = us_canadian && canadian.count(token) > 0;
        british_canadian = british_canadian && canadian.count(it->second) > 0;
      } else {
        british += token;
      }
      if (end < word.size()) british += word[end];
      start = end + 1;
    }
    auto other = lex.Headwords.find(british);
    if (changed && other != lex.Headwords.end() && (other->second.Usage & LocaleUsages) == 0)
      found.push_back({word, british, us_canadian, british_canadian});
  }
  const TWordUsages us = UsageBit(TWordUsage::EngUS), uk = UsageBit(TWordUsage::EngUK),
                    ca = UsageBit(TWordUsage::EngCA);
  for (const TFound& f : found) {
    if (LabelHeadword(lex, f.US, us | (f.USCanadian ? ca : 0), f.British)) labelled.insert(f.US);
    if (LabelHeadword(lex, f.British, uk | (f.BritishCanadian ? ca : 0), f.US)) labelled.insert(f.British);
  }
}

// Levenshtein distance, stopping early once it passes `limit`.
size_t Distance(std::u16string_view a, std::u16string_view b, size_t limit) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit) return limit + 1;
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// A British-only spelling whose American counterpart is a word every variety uses in
// other senses (tyre and tire, storey and story, programme and program) has no pair: the
// respelling would change "tire" the verb too. It still gets its label and names the
// counterpart, a word of one of its senses spelt nearly alike, as colour names color.
void LabelBritishOnlySynonyms(TLexicon& lex, const std::set<std::u16string>& uk_only,
                              const std::set<std::u16string>& us_only, const std::set<std::u16string>& canadian,
                              const std::map<std::u16string, std::u16string>& pairs,
                              std::set<std::u16string>& labelled) {
  std::set<std::u16string> paired;
  for (const auto& [us, uk] : pairs) paired.insert(uk);
  for (const std::u16string& w : uk_only) {
    if (!IsAsciiWord(w) || w.size() < 4 || paired.count(w)) continue;
    auto it = lex.Headwords.find(w);
    if (it == lex.Headwords.end() || (it->second.Usage & LocaleUsages) != 0) continue;
    std::u16string equiv;
    for (int s : it->second.Senses) {
      for (const TTaggedWord& other : lex.Synsets[static_cast<size_t>(s)].Words) {
        const std::u16string& u = other.Word;
        if (u == w || !IsAsciiWord(u) || u.size() < 4 || u[0] != w[0] || uk_only.count(u) || us_only.count(u))
          continue;
        if (Distance(u, w, 3) <= 3) {
          equiv = u;
          break;
        }
      }
      if (!equiv.empty()) break;
    }
    if (equiv.empty()) continue;
    if (LabelHeadword(lex, w, UsageBit(TWordUsage::EngUK) | (canadian.count(w) ? UsageBit(TWordUsage::EngCA) : 0),
                      equiv))
      labelled.insert(w);
  }
}

}  // namespace

std::map<std::u16string, std::u16string> PairSpellings(const std::set<std::u16string>& us_only,
                                                        const std::set<std::u16string>& uk_only) {
  std::map<std::u16string, std::u16string> pairs;
  for (const std::u16string& us : us_only) {
    if (!IsAsciiWord(us)) continue;
    const std::vector<std::u16string> once = Respellings(us);
    const std::u16string* found = nullptr;
    for (const std::u16string& c : once)
      if (!found && uk_only.count(c)) found = &c;
    std::u16string twice;
    for (size_t i = 0; !found && i < once.size(); ++i)
      for (const std::u16string& c : Respellings(once[i]))
        if (!found && uk_only.count(c)) {
          twice = c;
          found = &twice;
        }
    if (found) pairs.emplace(us, *found);
  }
  return pairs;
}

int64_t AddSpellingVariants(TLexicon& lex, const TBuildOptions& options) {
  const std::vector<TScowlFile> files = ListScowl(options.ScowlDir);
  RequireLists(files, options.ScowlDir, "american");
  RequireLists(files, options.ScowlDir, "british");
  const std::set<std::string> words_kind = {"words"};
  const std::set<std::u16string> us = ReadLists(files, {"american"}, words_kind, kLargestPairListSize);
  const std::set<std::u16string> uk = ReadLists(files, {"british"}, words_kind, kLargestPairListSize);
  const std::set<std::u16string> ca = ReadLists(files, {"canadian"}, words_kind, kLargestPairListSize);
  std::set<std::u16string> us_only, uk_only;
  for (const std::u16string& w : us)
    if (!uk.count(w)) us_only.insert(w);
  for (const std::u16string& w : uk)
    if (!us.count(w)) uk_only.insert(w);

  const std::map<std::u16string, std::u16string> pairs = PairSpellings(us_only, uk_only);
  std::string list;
  std::set<std::u16string> labelled;
  const TWordUsages canada = UsageBit(TWordUsage::EngCA);
  for (const auto& [us_word, uk_word] : pairs) {
    const bool us_canadian = ca.count(us_word) > 0;
    list += U8(us_word) + (us_canadian ? "=;" : "=") + U8(uk_word) + "\n";
    if (LabelHeadword(lex, us_word, UsageBit(TWordUsage::EngUS) | (us_canadian ? canada : 0), uk_word))
      labelled.insert(us_word);
    if (LabelHeadword(lex, uk_word, UsageBit(TWordUsage::EngUK) | (ca.count(uk_word) ? canada : 0), us_word))
      labelled.insert(uk_word);
  }
  lex.Morpher.SetEnglishTranslations(std::move(list));
  LabelPhrases(lex, pairs, ca, labelled);
  LabelBritishOnlySynonyms(lex, uk_only, us_only, ca, pairs, labelled);

  const std::set<std::u16string> base =
      ReadLists(files, {"english", "american", "british", "british_z", "canadian", "australian"},
                {"words", "upper"}, kBaseVocabSize);
  for (const std::u16string& w : base) {
    auto it = lex.Headwords.find(w);
    if (it == lex.Headwords.end()) continue;
    it->second.Usage |= BaseVocabUsage;
    labelled.insert(w);
  }

  // Commonness: the smallest list of any variety that holds the headword, or its
  // lower-case form ("Wednesday" is listed as written, "dog" may stand for "Dog").
  const std::set<std::string> categories = {"english", "american", "british", "british_z", "canadian",
                                            "australian"};
  for (const TScowlFile& f : files) {
    if (!categories.count(f.Category) || (f.Kind != "words" && f.Kind != "upper") || f.Size > kLargestLevelListSize)
      continue;
    const int level = LevelOfScowlSize(f.Size);
    if (level == kLevelUnknown) continue;
    const std::string text = ReadSourceFile(f.Path);
    for (std::string_view line : SourceLines(text)) {
      const std::u16string w = DecodeListLine(line);
      if (w.empty()) continue;
      for (const std::u16string& form : {w, LowerCase(w)}) {
        auto it = lex.Headwords.find(form);
        if (it == lex.Headwords.end()) continue;
        int& l = it->second.Level;
        if (l == kLevelUnknown || level < l) l = level;
      }
    }
  }
  return static_cast<int64_t>(labelled.size());
}

}  // namespace lexivo
