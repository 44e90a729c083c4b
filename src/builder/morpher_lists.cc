// BuildMorpherLists: the morpher's irregular-form lists, AdjEnds and the two doubling
// lists, from WordNet's exception files (noun.exc, verb.exc, adj.exc: "form base...")
// checked against the morpher's own regular rules, and from SCOWL's word lists.
//
// Rules, in the order they apply:
// - An exception line whose form equals its base says nothing about inflection (WordNet
//   keeps those so that its own morphology accepts the base) and is skipped.
// - A verb doubles its final consonant when an exception form of it is the doubled past
//   or -ing form (stop: stopped, stopping) and that differs from the regular form. Where
//   the undoubled regular past is an American-only spelling in SCOWL's lists up to size 70
//   (traveled), the doubling is British only (DoubleLetterVerbsUK); where both undoubled
//   forms are spellings common to all varieties there (biased, biasing) and the base with
//   a final "e" is no word (wined and tared belong to wine and tare, not to win and tar),
//   the doubled forms are only variants and go to the alternative fields of an irregular
//   line; otherwise the verb doubles everywhere (DoubleLetterVerbs).
// - A form the morpher already makes from the regular rules and these lists needs no
//   line. A base gets a line when one of its forms is not made so; a form that stands in
//   a line gets a line under every other base WordNet gives it too, since the root finder
//   stops at the lists once a form is found there (axes: ax and axis).
// - Verb forms are classified by comparing them with the regular (or doubled) past,
//   participle, -ing and third-person forms; the rest by shape: "-ing" is the -ing form,
//   a final "s" the third person; a participle ends in "en", "wn", "ain" or "orn"
//   (eaten, shown, lain, worn), in "ne" where the base does not end in "e" (gone, borne;
//   not shone), or turns the base's "i" into "u" beside a past (begun beside began; a lone
//   spun is the past); any other form is a past (began, ran, won). "be" is the one verb whose forms say nothing by
//   shape, and its forms are given here. In a line the regular forms WordNet lists come first in their field, the
//   irregular ones after them.
// - Adjective forms ending in "st" are superlatives, the others comparatives. AdjEnds
//   holds the stems of adjectives whose regular -er/-est form is in adj.exc, and of
//   WordNet adjectives whose regular -er and -est forms are both words of SCOWL's lists
//   up to size 70 (unless the forms are those of the same adjective with a final "e",
//   as cuter is of cute rather than cut).
#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "builder/build_stages.h"
#include "builder/source_file.h"
#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "morph/word_morpher.h"
#include "util/text.h"

namespace lexivo {

namespace {

using enum TDerivedForm;

// base -> forms, forms in the order of the file (which is sorted by form).
using TExceptions = std::map<std::u16string, std::vector<std::u16string>>;

TExceptions ReadExceptions(const std::string& path) {
  const std::string text = ReadSourceFile(path);
  TExceptions exc;
  const std::vector<std::string_view> lines = SourceLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const auto line_number = static_cast<int64_t>(n + 1);
    std::vector<std::u16string> fields;
    for (const std::string& f : SplitAt(lines[n], ' '))
      if (!f.empty()) fields.push_back(Utf8ToUtf16(f));
    if (fields.empty()) continue;
    if (fields.size() < 2) ThrowSourceError(path, line_number, "a form without its base");
    for (std::u16string& f : fields) {
      std::replace(f.begin(), f.end(), u'_', u' ');
      if (f.find_first_of(u",\n") != std::u16string::npos) ThrowSourceError(path, line_number, "a word with a comma");
    }
    for (size_t i = 1; i < fields.size(); ++i) {
      if (fields[i] == fields[0]) continue;
      std::vector<std::u16string>& forms = exc[fields[i]];
      if (std::find(forms.begin(), forms.end(), fields[0]) == forms.end()) forms.push_back(fields[0]);
    }
  }
  return exc;
}

// The morpher's letter key of a word: the letters and digits of the index fold table
// (and "[", "]"), with a to z upper-cased.
std::u16string LetterKey(std::u16string_view word) {
  std::u16string key;
  for (char16_t c : word) {
    if (c > 0xFF) {
      key.push_back(c);
    } else if (IndexFoldTable[c] != 0 || c == u'[' || c == u']') {
      key.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    }
  }
  return key;
}

// A one-word-a-line list: LF before the first and after every line; empty when none.
std::string FramedList(const std::set<std::u16string>& entries) {
  if (entries.empty()) return "";
  std::string out = "\n";
  for (const std::u16string& e : entries) out += U8(e) + "\n";
  return out;
}

std::string IrregularList(const std::map<std::u16string, std::vector<std::u16string>>& lines) {
  if (lines.empty()) return "";
  std::string out = "\n";
  for (const auto& [base, fields] : lines) {
    out += U8(base);
    for (const std::u16string& f : fields) {
      out += ',';
      out += U8(f);
    }
    out += "\n";
  }
  return out;
}

// SCOWL word lists "<variety>-words.<size>" in `dir`; `accept` picks the lists by
// variety and size. Returns which of `wanted` they hold.
std::unordered_set<std::u16string> ScowlWords(const std::string& dir, const std::unordered_set<std::u16string>& wanted,
                                              bool (*accept)(std::string_view variety, int size)) {
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) throw ELxError(dir + ": cannot read (" + ec.message() + ")");
  std::vector<std::string> files;
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    size_t dot = name.rfind('.');
    size_t dash = name.rfind("-words.");
    if (dot == std::string::npos || dash == std::string::npos || dash + 6 != dot) continue;
    int size = 0;
    try {
      size = std::stoi(name.substr(dot + 1));
    } catch (const std::exception&) {
      continue;
    }
    if (accept(std::string_view(name).substr(0, dash), size)) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::unordered_set<std::u16string> found;
  for (const std::string& path : files) {
    const std::string text = ReadSourceFile(path);
    for (std::string_view line : SourceLines(text)) {
      std::u16string w = Utf8ToUtf16(line);
      if (wanted.count(w)) found.insert(std::move(w));
    }
  }
  return found;
}

// The rarest sizes (80 and 95) hold spellings no dictionary gives as the word's forms
// ("stoped"), so the variety tests look at the common sizes only.
bool AmericanOnly(std::string_view variety, int size) { return size <= 70 && variety == "american"; }
bool AllVarieties(std::string_view variety, int size) { return size <= 70 && variety == "english"; }
bool CommonUpTo70(std::string_view variety, int size) {
  return size <= 70 && (variety == "english" || variety == "american" || variety == "british" || variety == "canadian");
}

// The head of a phrase ("take" of "take steps", "bog" of "bog-down") and the rest.
std::pair<std::u16string_view, std::u16string_view> SplitHead(std::u16string_view s) {
  size_t p = s.find_first_of(u" -");
  if (p == std::u16string_view::npos) return {s, {}};
  return {s.substr(0, p), s.substr(p)};
}

// The base with one "i" turned into "u" (sing -> sung).
bool IToU(std::u16string_view form, std::u16string_view base) {
  if (form.size() != base.size()) return false;
  int diffs = 0;
  for (size_t i = 0; i < form.size(); ++i) {
    if (form[i] == base[i]) continue;
    if (base[i] != u'i' || form[i] != u'u') return false;
    ++diffs;
  }
  return diffs == 1;
}

TDerivedForm VerbFormByShape(std::u16string_view base, std::u16string_view form) {
  static const std::map<std::u16string_view, TDerivedForm> kBe = {
      {u"was", Past}, {u"were", Past}, {u"been", PastParticiple}, {u"being", Ing}, {u"is", ThirdPerson}};
  auto [bh, brest] = SplitHead(base);
  auto [fh, frest] = SplitHead(form);
  if (brest == frest) {
    base = bh;
    form = fh;
  }
  if (base == u"be") {
    auto it = kBe.find(form);
    return it == kBe.end() ? Root : it->second;
  }
  if (form.ends_with(u"ing")) return Ing;
  if (form.ends_with(u"s")) return ThirdPerson;
  for (std::u16string_view end : {u"en", u"wn", u"ain", u"orn"})
    if (form.ends_with(end)) return PastParticiple;
  if ((form.ends_with(u"ne") && !base.ends_with(u"e")) || IToU(form, base)) return PastParticiple;
  return Past;
}

class TMorpherListBuilder {
 public:
  TMorpherListBuilder(TLexicon& lex, const TBuildOptions& options) : lex_(lex), options_(options) {}

  int64_t Run() {
    const std::string dir = options_.WordNetDir + "/";
    TExceptions nouns = ReadExceptions(dir + "noun.exc");
    AddManPlurals(nouns);
    TExceptions verbs = ReadExceptions(dir + "verb.exc");
    TExceptions adjs = ReadExceptions(dir + "adj.exc");
    AddVerbsWordNetLeavesOut(verbs);

    FindDoublingVerbs(verbs);
    plain_.DoubleLetterVerbs = lex_.Morpher.DoubleLetterVerbs = FramedList(doubling_);
    plain_.DoubleLetterVerbsUK = lex_.Morpher.DoubleLetterVerbsUK = FramedList(doubling_uk_);

    FindAdjEnds(adjs);
    plain_.AdjEnds = lex_.Morpher.AdjEnds = FramedList(adj_ends_);
    AddAdverbForms(adjs, ReadExceptions(dir + "adv.exc"));

    auto noun_lines =
        Lines(nouns, [this](const std::u16string& b, const std::vector<std::u16string>& f) { return NounLine(b, f); });
    // Phrases inflect their head through the single words' lines, so those come first.
    TExceptions single_verbs, phrase_verbs;
    for (auto& [b, f] : verbs) (b.find_first_of(u" -") == std::u16string::npos ? single_verbs : phrase_verbs)[b] = f;
    auto verb_lines = Lines(
        single_verbs, [this](const std::u16string& b, const std::vector<std::u16string>& f) { return VerbLine(b, f); });
    plain_.Irregulars[1] = IrregularList(verb_lines);
    auto phrase_lines = Lines(
        phrase_verbs, [this](const std::u16string& b, const std::vector<std::u16string>& f) { return VerbLine(b, f); });
    verb_lines.merge(phrase_lines);
    std::map<std::u16string, std::vector<std::u16string>> compound_lines = CompoundVerbLines();
    verb_lines.merge(compound_lines);
    auto adj_lines =
        Lines(adjs, [this](const std::u16string& b, const std::vector<std::u16string>& f) { return AdjLine(b, f); });

    lex_.Morpher.Irregulars[0] = IrregularList(noun_lines);
    lex_.Morpher.Irregulars[1] = IrregularList(verb_lines);
    lex_.Morpher.Irregulars[2] = IrregularList(adj_lines);
    return static_cast<int64_t>(noun_lines.size() + verb_lines.size() + adj_lines.size() + adj_ends_.size() +
                                doubling_.size() + doubling_uk_.size());
  }

 private:
  // WordNet's own morphology turns "-men" into "-man" by rule, so noun.exc has no line
  // for women or firemen; our morpher has no such rule. A noun ending in "man" gets the
  // plural "-men" when SCOWL's common lists hold that word (so German and human keep
  // their regular plurals).
  void AddManPlurals(TExceptions& nouns) {
    std::unordered_set<std::u16string> wanted;
    std::map<std::u16string, std::u16string> base_of;
    for (const auto& [word, h] : lex_.Headwords) {
      if (word.size() < 4 || !word.ends_with(u"man") || word.find_first_of(u" -") != std::u16string::npos) continue;
      bool noun = std::any_of(h.Senses.begin(), h.Senses.end(),
                              [&](int s) { return lex_.Synsets[static_cast<size_t>(s)].Pos == TWordType::Noun; });
      if (!noun) continue;
      std::u16string plural = word.substr(0, word.size() - 3) + u"men";
      wanted.insert(plural);
      base_of[plural] = word;
    }
    for (const std::u16string& plural : ScowlWords(options_.ScowlDir, wanted, CommonUpTo70)) {
      std::vector<std::u16string>& forms = nouns[base_of[plural]];
      if (std::find(forms.begin(), forms.end(), plural) == forms.end()) forms.push_back(plural);
    }
  }

  // Adverbs compare as adjectives do (harder, best, further), and the root finder reads a
  // comparative's roots as adjectives and adverbs alike, so adv.exc joins the adjectives'
  // exceptions. A form that the regular rules also make from an adjective (deeper: deeply
  // in adv.exc, deep by rule) is given under that adjective too: once a form stands in a
  // line the root finder looks no further than the lists.
  void AddAdverbForms(TExceptions& adjs, const TExceptions& adverbs) {
    std::set<std::u16string> adjectives;
    for (const TBuildSynset& s : lex_.Synsets)
      if (s.Pos == TWordType::Adj)
        for (const TTaggedWord& w : s.Words) adjectives.insert(w.Word);
    auto add = [&adjs](const std::u16string& base, const std::u16string& form) {
      std::vector<std::u16string>& forms = adjs[base];
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    };
    for (const auto& [base, forms] : adverbs) {
      for (const std::u16string& f : forms) {
        add(base, f);
        for (size_t cut : {2, 3}) {
          if (f.size() <= cut + 1) continue;
          for (const std::u16string& stem : {f.substr(0, f.size() - cut), f.substr(0, f.size() - cut) + u"e"}) {
            if (stem == base || !adjectives.count(stem)) continue;
            auto [comparative, superlative] = AdjCandidates(stem);
            if (f == comparative || f == superlative) add(stem, f);
          }
        }
      }
    }
  }

  // verb.exc leaves out what WordNet's own morphology does not need: the verbs whose
  // past is the base (spread, cast, bid) and doublings its rules do not undo (swanned);
  // for set, put and cut it lists only the doubled "-ing" form. For a WordNet verb whose
  // past it does not list and whose regular past SCOWL's common lists do not hold
  // ("spreaded", "swaned", "seted"): when they hold the doubled past, the verb doubles;
  // otherwise, when it is a common word of one syllable ending in "t" or "d", or ends in
  // such a verb (broadcast, upset), its past and participle are the base.
  void AddVerbsWordNetLeavesOut(TExceptions& verbs) {
    const auto no_past_listed = [&verbs](const std::u16string& v) {
      const auto it = verbs.find(v);
      return it == verbs.end() || std::all_of(it->second.begin(), it->second.end(),
                                              [](const std::u16string& f) { return f.ends_with(u"ing"); });
    };
    // Adds to what verb.exc gives (the "-ing" form stays).
    const auto add = [&verbs](const std::u16string& v, std::initializer_list<std::u16string> forms) {
      std::vector<std::u16string>& listed = verbs[v];
      for (const std::u16string& f : forms)
        if (std::find(listed.begin(), listed.end(), f) == listed.end()) listed.push_back(f);
    };
    std::set<std::u16string> candidates;
    for (const TBuildSynset& s : lex_.Synsets) {
      if (s.Pos != TWordType::Verb) continue;
      for (const TTaggedWord& w : s.Words)
        if (PlainLowerWord(w.Word) && w.Word.size() >= 3 && no_past_listed(w.Word)) candidates.insert(w.Word);
    }
    std::unordered_set<std::u16string> wanted;
    for (const std::u16string& v : candidates) {
      wanted.insert(v);
      wanted.insert(rules_.ChangeVerb(v, Past));
      wanted.insert(v + v.back() + u"ed");
    }
    const std::unordered_set<std::u16string> words = ScowlWords(options_.ScowlDir, wanted, CommonUpTo70);
    auto syllables = [](std::u16string_view w) {
      int n = 0;
      for (size_t i = 0; i < w.size(); ++i)
        if (std::u16string_view(u"aeiouy").find(w[i]) != std::u16string_view::npos &&
            (i == 0 || std::u16string_view(u"aeiouy").find(w[i - 1]) == std::u16string_view::npos))
          ++n;
      return n;
    };
    std::vector<std::u16string> longer;  // invariant only as a compound of an invariant verb
    std::set<std::u16string> invariant;
    for (const std::u16string& v : candidates) {
      if (words.count(rules_.ChangeVerb(v, Past))) continue;
      const std::u16string doubled = v + v.back();
      if (words.count(doubled + u"ed")) {
        add(v, {doubled + u"ed", doubled + u"ing"});
      } else if (v.back() == u't' || v.back() == u'd') {
        if (syllables(v) > 1) {
          longer.push_back(v);
        } else if (words.count(v)) {
          add(v, {v});
          invariant.insert(v);
        }
      }
    }
    for (const std::u16string& v : longer)
      for (size_t cut = 2; cut + 3 <= v.size(); ++cut)
        if (invariant.count(v.substr(cut))) {
          add(v, {v});
          break;
        }
  }

  // The lines of the bases in `exc`: `make` gives a line's fields, or nothing when force_
  // is off and the morpher makes every form of the base without one.
  template <typename Fn>
  std::map<std::u16string, std::vector<std::u16string>> Lines(const TExceptions& exc, Fn make) {
    std::map<std::u16string, std::vector<std::u16string>> lines;
    force_ = false;
    for (const auto& [base, forms] : exc) {
      std::vector<std::u16string> fields = make(base, forms);
      if (!fields.empty()) lines[base] = std::move(fields);
    }
    // Every base of a form that stands in a line gets a line too.
    std::map<std::u16string, std::vector<std::u16string>> bases_of;
    for (const auto& [base, forms] : exc)
      for (const std::u16string& f : forms) bases_of[f].push_back(base);
    force_ = true;
    std::set<std::u16string> tried;
    for (bool grew = true; grew;) {
      grew = false;
      std::vector<std::u16string> more;
      for (const auto& [base, fields] : lines)
        for (const std::u16string& f : fields)
          for (const std::u16string& other : bases_of[f])
            if (!lines.count(other) && tried.insert(other).second) more.push_back(other);
      for (const std::u16string& b : more) {
        std::vector<std::u16string> fields = make(b, exc.at(b));
        if (fields.empty()) continue;
        lines[b] = std::move(fields);
        grew = true;
      }
    }
    force_ = false;
    return lines;
  }

  void FindDoublingVerbs(const TExceptions& verbs) {
    std::vector<std::u16string> doubled;  // bases whose exception forms double
    for (const auto& [base, forms] : verbs) {
      if (base.size() < 2 || base.find(u' ') != std::u16string::npos) continue;
      const std::u16string twice = base + base.back();
      if (twice + u"ed" == rules_.ChangeVerb(base, Past)) continue;
      if (std::any_of(forms.begin(), forms.end(),
                      [&](const std::u16string& f) { return f == twice + u"ed" || f == twice + u"ing"; }))
        doubled.push_back(base);
    }
    std::unordered_set<std::u16string> undoubled;
    for (const std::u16string& base : doubled) {
      undoubled.insert(rules_.ChangeVerb(base, Past));
      undoubled.insert(rules_.ChangeVerb(base, Ing));
    }
    std::unordered_set<std::u16string> american = ScowlWords(options_.ScowlDir, undoubled, AmericanOnly);
    std::unordered_set<std::u16string> everywhere = ScowlWords(options_.ScowlDir, undoubled, AllVarieties);
    for (const std::u16string& base : doubled) {
      const std::u16string past = rules_.ChangeVerb(base, Past);
      if (american.count(past)) {
        doubling_uk_.insert(LetterKey(base));
      } else if (everywhere.count(past) && everywhere.count(rules_.ChangeVerb(base, Ing)) &&
                 !lex_.Headwords.count(base + u'e')) {
        variant_doublers_.insert(base);
      } else {
        doubling_.insert(LetterKey(base));
      }
    }
  }

  // The regular -er and -est candidates of an adjective, before AdjEnds decides.
  static std::pair<std::u16string, std::u16string> AdjCandidates(std::u16string_view a) {
    auto vowel = [](char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u'; };
    std::u16string s(a);
    if (s.size() < 2) return {s + u"er", s + u"est"};
    if (s.back() == u'e') return {s + u"r", s + u"st"};
    if (s.back() == u'y' && !vowel(s[s.size() - 2])) {
      s.pop_back();
      return {s + u"ier", s + u"iest"};
    }
    return {s + u"er", s + u"est"};
  }

  // The stem AdjEnds lists: the comparative candidate without its "er" or "r", upper-cased.
  static std::u16string AdjStem(std::u16string_view a) {
    std::u16string c = AdjCandidates(a).first;
    c.resize(c.size() - 2);
    return UpperCase(c);
  }

  static bool PlainLowerWord(std::u16string_view w) {
    return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
  }

  void FindAdjEnds(const TExceptions& adjs) {
    for (const auto& [base, forms] : adjs) {
      if (base.size() < 2) continue;
      auto [comparative, superlative] = AdjCandidates(base);
      if (std::any_of(forms.begin(), forms.end(),
                      [&](const std::u16string& f) { return f == comparative || f == superlative; }))
        adj_ends_.insert(AdjStem(base));
    }
    std::set<std::u16string> adjectives;
    for (const TBuildSynset& s : lex_.Synsets) {
      if (s.Pos != TWordType::Adj) continue;
      for (const TTaggedWord& w : s.Words)
        if (PlainLowerWord(w.Word)) adjectives.insert(w.Word);
    }
    std::unordered_set<std::u16string> wanted;
    for (const std::u16string& a : adjectives) {
      auto [c, s] = AdjCandidates(a);
      wanted.insert(c);
      wanted.insert(s);
    }
    std::unordered_set<std::u16string> words = ScowlWords(options_.ScowlDir, wanted, CommonUpTo70);
    for (const std::u16string& a : adjectives) {
      if (a.back() != u'e' && adjectives.count(a + u"e")) continue;
      auto [c, s] = AdjCandidates(a);
      if (words.count(c) && words.count(s)) adj_ends_.insert(AdjStem(a));
    }
  }

  std::vector<std::u16string> NounLine(const std::u16string& base, const std::vector<std::u16string>& forms) {
    std::vector<std::u16string> made;
    std::u16string alt;
    made.push_back(plain_.Pluralize(base));
    made.push_back(plain_.Pluralize(base, &alt, /*compounds=*/true));
    made.push_back(alt);
    std::vector<std::u16string> odd, usual;
    for (const std::u16string& f : forms)
      (std::find(made.begin(), made.end(), f) == made.end() ? odd : usual).push_back(f);
    if (odd.empty() && !force_) return {};
    odd.insert(odd.end(), usual.begin(), usual.end());
    return odd;
  }

  std::vector<std::u16string> VerbLine(const std::u16string& base, const std::vector<std::u16string>& forms) {
    TWordMorpher uk = plain_;
    uk.SetPreferBritish(true);
    TWordMorpher us = plain_;
    us.SetPreferBritish(false);
    std::vector<std::u16string> pasts, parts, ings, thirds;
    if (variant_doublers_.count(base)) {
      pasts.push_back(us.ChangeVerb(base, Past));
      ings.push_back(us.ChangeVerb(base, Ing));
    }
    std::vector<std::pair<std::u16string, TDerivedForm>> odd;
    auto add = [&](const std::u16string& f, TDerivedForm kind) {
      std::vector<std::u16string>& slot = kind == Past             ? pasts
                                          : kind == PastParticiple ? parts
                                          : kind == Ing            ? ings
                                                                   : thirds;
      if (std::find(slot.begin(), slot.end(), f) == slot.end()) slot.push_back(f);
    };
    for (const std::u16string& f : forms) {
      TDerivedForm kind = Root;
      if (!variant_doublers_.count(base))
        for (TDerivedForm k : {Past, PastParticiple, Ing, ThirdPerson})
          if (kind == Root && (us.ChangeVerb(base, k) == f || uk.ChangeVerb(base, k) == f)) kind = k;
      if (kind == Root) {
        odd.emplace_back(f, VerbFormByShape(base, f));
      } else {
        add(f, kind);
      }
    }
    // A lone "u" form is past and participle in one (spun); beside a past it is the
    // participle (began, begun).
    if (std::none_of(odd.begin(), odd.end(), [](const auto& o) { return o.second == Past; }))
      for (auto& [f, kind] : odd)
        if (kind == PastParticiple && IToU(SplitHead(f).first, SplitHead(base).first)) kind = Past;
    // A form of "be" that names none of the four (am, are) is the morpher's own business.
    for (const auto& [f, kind] : odd)
      if (kind != Root) add(f, kind);
    if (odd.empty() && !force_) return {};
    // Fields the line leaves empty fall back to the undoubled regular forms, so a
    // doubling verb spells its doubled forms out.
    if (ings.empty() && us.ChangeVerb(base, Ing) != rules_.ChangeVerb(base, Ing))
      ings.push_back(us.ChangeVerb(base, Ing));
    if (thirds.empty() && us.ChangeVerb(base, ThirdPerson) != rules_.ChangeVerb(base, ThirdPerson))
      thirds.push_back(us.ChangeVerb(base, ThirdPerson));
    if (pasts.empty() && (parts.empty() || us.ChangeVerb(base, Past) != rules_.ChangeVerb(base, Past)))
      pasts.push_back(us.ChangeVerb(base, Past));
    auto at = [](const std::vector<std::u16string>& v, size_t i) { return i < v.size() ? v[i] : std::u16string(); };
    std::vector<std::u16string> fields = {at(pasts, 0), at(parts, 0), at(ings, 0),  at(thirds, 0),
                                          at(pasts, 1), at(ings, 1),  at(thirds, 1)};
    for (size_t i = 2; i < pasts.size(); ++i) fields.push_back(pasts[i]);
    for (size_t i = 1; i < parts.size(); ++i) fields.push_back(parts[i]);
    for (size_t i = 2; i < ings.size(); ++i) fields.push_back(ings[i]);
    for (size_t i = 2; i < thirds.size(); ++i) fields.push_back(thirds[i]);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
  }

  // A phrase verb inflects its first word (went around, took the air) unless that word is
  // no verb: a noun or adjective before a verb (island hop, gold plate, deep freeze)
  // inflects the verb, so "island hopped", not "islanded hop". The single verbs' lines
  // must be in plain_ already. Particles (chicken out) keep the rule.
  std::map<std::u16string, std::vector<std::u16string>> CompoundVerbLines() const {
    static const std::set<std::u16string_view> kParticles = {
        u"about", u"across", u"ahead", u"along", u"apart", u"around", u"aside", u"away", u"back", u"behind", u"by",
        u"down", u"forth", u"in", u"off", u"on", u"out", u"over", u"through", u"together", u"under", u"up"};
    std::set<std::u16string> verbs, others;
    for (const TBuildSynset& s : lex_.Synsets)
      for (const TTaggedWord& w : s.Words) (s.Pos == TWordType::Verb ? verbs : others).insert(w.Word);
    std::map<std::u16string, std::vector<std::u16string>> lines;
    for (const std::u16string& phrase : verbs) {
      const size_t space = phrase.find(u' ');
      if (space == std::u16string::npos || phrase.find_first_of(u" -", space + 1) != std::u16string::npos) continue;
      const std::u16string head = phrase.substr(0, space), verb = phrase.substr(space + 1);
      if (verbs.count(head) || !others.count(head) || !verbs.count(verb) || kParticles.count(verb)) continue;
      const std::u16string prefix = head + u" ";
      const std::u16string past = prefix + plain_.ChangeVerb(verb, Past);
      const std::u16string part = prefix + plain_.ChangeVerb(verb, PastParticiple);
      lines[phrase] = {past, part == past ? std::u16string() : part, prefix + plain_.ChangeVerb(verb, Ing),
                       prefix + plain_.ChangeVerb(verb, ThirdPerson)};
    }
    return lines;
  }

  std::vector<std::u16string> AdjLine(const std::u16string& base, const std::vector<std::u16string>& forms) {
    std::vector<std::u16string> comparatives, superlatives;
    bool odd = false;
    auto [c, s] = AdjCandidates(base);
    for (const std::u16string& f : forms) {
      if (f != c && f != s) odd = true;
      (f.ends_with(u"st") ? superlatives : comparatives).push_back(f);
    }
    if (!odd && !force_) return {};
    // A line replaces the rules for its base: a form WordNet does not give is the regular
    // one where the base takes -er/-est, else none (better is the comparative of well,
    // but "most well" is not its superlative).
    const bool regular = adj_ends_.count(AdjStem(base)) > 0;
    if (comparatives.empty()) comparatives.push_back(regular ? c : std::u16string());
    if (superlatives.empty()) superlatives.push_back(regular ? s : std::u16string());
    std::vector<std::u16string> fields = {comparatives[0], superlatives[0]};
    if (comparatives.size() > 1 || superlatives.size() > 1) {
      fields.push_back(comparatives.size() > 1 ? comparatives[1] : std::u16string());
      fields.push_back(superlatives.size() > 1 ? superlatives[1] : std::u16string());
    }
    for (size_t i = 2; i < superlatives.size(); ++i) fields.push_back(superlatives[i]);
    for (size_t i = 2; i < comparatives.size(); ++i) fields.push_back(comparatives[i]);
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
  }

  TLexicon& lex_;
  const TBuildOptions& options_;
  // Holds the doubling lists and AdjEnds once found, and the single verbs' lines while
  // the phrases are classified; no noun or adjective lines.
  TWordMorpher plain_;
  const TWordMorpher rules_;  // the regular rules alone
  std::set<std::u16string> doubling_, doubling_uk_, adj_ends_;
  std::set<std::u16string> variant_doublers_;
  bool force_ = false;
};

}  // namespace

int64_t BuildMorpherLists(TLexicon& lex, const TBuildOptions& options) {
  return TMorpherListBuilder(lex, options).Run();
}

}  // namespace lexivo
