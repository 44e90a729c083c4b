#include "suggest/correction_guesser.h"

#include <algorithm>

#include "lexical/index_key.h"
#include "morph/word_morpher.h"
#include "suggest/candidate_lookup.h"
#include "suggest/correction_ranking.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Longer input is no misspelling of a dictionary word, and the letter rules would try
// thousands of candidates for it (doubling is quadratic in the length).
constexpr size_t kMaxCorrectedLength = 60;

// Adding and replacing letters tries 52 candidates a letter; ordinary words are shorter.
constexpr size_t kMaxEditedLength = 24;
// The spell checker's search grows with the word; longer input is not worth its time.
constexpr size_t kMaxSpellCheckedLength = 30;

constexpr std::u16string_view kDoublingLetters = u"bcdefglmnprstz";

bool IsCapitalVowel(char16_t c) { return c == u'A' || c == u'E' || c == u'I' || c == u'O' || c == u'U'; }

// Blanks are the characters Trim removes.
bool IsSplitChar(char16_t c) { return c <= 0x20 || c == u'-'; }

}  // namespace

TCorrectionGuesser::TCorrectionGuesser(TLxDatabase& db, const TUsageFilter& filter) : FDb(db), FFilter(filter) {}

bool TCorrectionGuesser::TryCandidate(TRun& run, std::u16string_view candidate, bool check) {
  run.Lookup.HasEntry = false;
  std::u16string c = Trim(candidate);
  if (c.empty()) return false;
  if (!run.Tried.insert(UpperCase(c)).second) return false;
  if (!check || run.NoCheck) {
    run.Results.push_back(std::move(c));
    return false;
  }
  if (!run.Lookup.Find(c, kAllWordTypes, true)) return false;
  c = run.Lookup.Spelling(c);
  if (ContainsIgnoringCase(run.Results, c)) return false;
  run.Results.push_back(std::move(c));
  return true;
}

// Positions are 1-based here, as in the rule catalogue.
bool TCorrectionGuesser::Substitute(TRun& run, std::u16string_view search, std::u16string_view replace,
                                    TRuleWhere where, int lowest, bool both, char16_t not_after,
                                    bool not_after_capital_vowel) {
  const std::u16string& w = run.Word;
  const int len = static_cast<int>(w.size());
  const int slen = static_cast<int>(search.size());
  bool result = false;
  int start = 1;
  while (slen > 0) {
    // An end rule looks only near the end; its occurrence must end the word.
    const int from = where == TRuleWhere::AtEnd ? len - slen - 1 : start;
    int i = 0;
    if (from >= 1) {
      const size_t f = w.find(search, static_cast<size_t>(from - 1));
      if (f != std::u16string::npos) i = static_cast<int>(f) + 1;
    }
    if (i == 0) break;
    start = i + 1;
    bool skip = i < lowest;
    if (i > 1) {
      const char16_t prev = w[static_cast<size_t>(i - 2)];
      if ((not_after != 0 && prev == not_after) || (not_after_capital_vowel && IsCapitalVowel(prev))) skip = true;
    }
    if (!skip) {
      if ((where == TRuleWhere::AtStart && i != 1) || (where == TRuleWhere::AtEnd && i + slen - 1 != len))
        return result;  // misplaced: the reverse rule is not tried either
      std::u16string candidate = w.substr(0, static_cast<size_t>(i - 1));
      candidate += replace;
      candidate += std::u16string_view(w).substr(static_cast<size_t>(i - 1 + slen));
      if (TryCandidate(run, candidate, true)) {
        result = true;
        break;
      }
    }
    if (where != TRuleWhere::Anywhere || len - slen < start) break;
  }
  if (both) Substitute(run, replace, search, where, 1, false, 0, false);
  return result;
}

void TCorrectionGuesser::RunRules(TRun& run, TRuleGroup group) {
  for (const TSubstRule& r : CorrectionRules(group)) {
    if (!r.UnlessWordHas.empty() && run.Word.find(r.UnlessWordHas) != std::u16string::npos) continue;
    Substitute(run, r.Search, r.Replace, r.Where, r.Lowest, r.Both, r.NotAfter, r.NotAfterCapitalVowel);
  }
}

void TCorrectionGuesser::TryInflections(TRun& run) {
  const TWordMorpher& morpher = FDb.Morpher();
  std::vector<std::u16string> roots;
  morpher.GetNounRoot(run.Word, roots, false);
  for (const std::u16string& r : roots) TryCandidate(run, morpher.Pluralize(r), true);
  roots.clear();
  TDerivedForm form = TDerivedForm::Root;
  morpher.GetVerbRoot(run.Word, roots, form, false);
  for (const std::u16string& r : roots) TryCandidate(run, morpher.ChangeVerb(LowerCase(r), form), true);
  roots.clear();
  form = TDerivedForm::Root;
  morpher.GetAdjRoot(run.Word, roots, form, false);
  for (const std::u16string& r : roots) TryCandidate(run, morpher.ChangeAdj(r, form), true);
}

void TCorrectionGuesser::TryDoubledLetters(TRun& run) {
  const std::u16string w = run.Word;
  const size_t n = w.size();
  for (size_t p = 1; p < n; ++p) {
    const char16_t c = w[p];
    if ((p + 1 < n && w[p + 1] == c) || w[p - 1] == c) continue;
    if (kDoublingLetters.find(c) == std::u16string_view::npos) continue;
    std::u16string doubled = w;
    doubled.insert(p + 1, 1, c);
    TryCandidate(run, doubled, true);
    // One letter doubled and another undoubled.
    for (size_t q = 1; q + 1 < doubled.size(); ++q) {
      if (q == p || q == p + 1) continue;
      if (kDoublingLetters.find(doubled[q]) == std::u16string_view::npos || doubled[q + 1] != doubled[q]) continue;
      std::u16string both = doubled;
      both.erase(q, 1);
      TryCandidate(run, both, true);
    }
  }
}

void TCorrectionGuesser::TrySwaps(TRun& run) {
  const std::u16string w = run.Word;
  if (w.size() <= 2) return;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    std::u16string s = w;
    std::swap(s[i], s[i + 1]);
    TryCandidate(run, s, true);
  }
}

void TCorrectionGuesser::TryDeletions(TRun& run) {
  const std::u16string w = run.Word;
  if (w.size() <= 3) return;
  for (size_t i = 0; i < w.size(); ++i) {
    std::u16string s = w;
    s.erase(i, 1);
    TryCandidate(run, s, true);
  }
}

// One letter added anywhere, or one letter replaced, from a to z. Only for words of
// lower-case letters: the slips this repairs are typing slips in ordinary words. The
// candidates are looked up as headwords only (reading each of some 500 candidates as
// an inflected form would cost more than all the other rules together), and in index
// order, so that each bucket of the index is read once; they are offered in the order
// made.
void TCorrectionGuesser::TryInsertionsAndReplacements(TRun& run) {
  const std::u16string w = run.Word;
  // Unchecked, some 500 candidates would only flood the caller's own check.
  if (run.NoCheck || w.size() > kMaxEditedLength) return;
  if (!std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; })) return;
  std::vector<std::u16string> made;
  auto add = [&](std::u16string s) {
    if (run.Tried.insert(UpperCase(s)).second) made.push_back(std::move(s));
  };
  for (size_t i = 0; i <= w.size(); ++i) {
    for (char16_t c = u'a'; c <= u'z'; ++c) {
      std::u16string s = w;
      s.insert(i, 1, c);
      add(std::move(s));
      if (i < w.size() && c != w[i]) {
        s = w;
        s[i] = c;
        add(std::move(s));
      }
    }
  }
  std::vector<std::u16string> keys(made.size());
  std::vector<size_t> order(made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    keys[i] = MakeIndexKey(made[i]);
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<std::u16string> found(made.size());
  for (size_t i : order)
    if (run.Lookup.Find(made[i], kAllWordTypes, false)) found[i] = run.Lookup.Spelling(made[i]);
  for (std::u16string& f : found)
    if (!f.empty() && !ContainsIgnoringCase(run.Results, f)) run.Results.push_back(std::move(f));
}

bool TCorrectionGuesser::AnyClose(const TRun& run) const {
  return std::any_of(run.Results.begin(), run.Results.end(), [&](const std::u16string& r) {
    return CorrectionCost(run.Word, TCorrectionCandidate{r, 0, false}) <= kCloseCorrectionCost;
  });
}

void TCorrectionGuesser::TrySpellChecker(TRun& run) {
  if (run.Word.size() > kMaxSpellCheckedLength) return;
  TSpellChecker* checker = FSpellCheckerSource ? FSpellCheckerSource() : nullptr;
  if (checker == nullptr || !checker->IsMisspelt(run.Word)) return;
  int kept = 0;
  for (const std::u16string& s : checker->Suggestions(run.Word)) {
    if (s.find(u'\'') != std::u16string::npos) continue;
    TryCandidate(run, s, true);
    if (++kept == 4) break;
  }
}

void TCorrectionGuesser::GuessCorrections(std::u16string_view word, std::vector<std::u16string>& results,
                                          bool no_check, bool all_rules) {
  FRuleCorrections = 0;
  if (word.size() <= 2 || word.size() > kMaxCorrectedLength) return;
  if (word.find_first_of(u"?*\\[") != std::u16string_view::npos) return;
  const size_t first = results.size();
  TCandidateLookup lookup(FDb, FFilter);
  lookup.Open();  // the morphology lists are needed even when nothing is checked
  TRun run{std::u16string(word), results, no_check, lookup, {}};

  // Each word of a phrase is offered by itself.
  if (std::any_of(word.begin(), word.end(), IsSplitChar)) {
    size_t i = 0;
    while (i <= word.size()) {
      size_t j = i;
      while (j < word.size() && !IsSplitChar(word[j])) ++j;
      const std::u16string piece = Trim(word.substr(i, j - i));
      if (piece.size() > 1) TryCandidate(run, piece, true);
      i = j + 1;
    }
  }
  TryInflections(run);
  RunRules(run, TRuleGroup::A);
  if (results.size() < 3 || all_rules) {
    if (word.back() != u'e') TryCandidate(run, run.Word + u"e", true);
    RunRules(run, TRuleGroup::B);
    if (results.size() < 3 || all_rules) {
      RunRules(run, TRuleGroup::C);
      if (results.empty() || all_rules) RunRules(run, TRuleGroup::D);
    }
  }
  FRuleCorrections = results.size() - first;
  TryDoubledLetters(run);
  TrySwaps(run);
  TryDeletions(run);
  TryInsertionsAndReplacements(run);
  // The spell checker's suggestions take milliseconds: asked only when the dictionary's
  // own rules found nothing close.
  if (all_rules || !AnyClose(run)) TrySpellChecker(run);
  if (all_rules && !no_check && FSoundsLike)
    for (const std::u16string& w : FSoundsLike(word)) TryCandidate(run, w, false);
}

}  // namespace lexivo
