#include "suggest/correction_ranking.h"

#include <algorithm>
#include <numeric>

#include "lexical/index_key.h"
#include "suggest/metaphone.h"
#include "suggest/sound_key.h"
#include "suggest/spelling_key.h"
#include "suggest/word_sounds.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr double kEdit = 1.0;
constexpr double kVowelForVowel = 0.6;
constexpr double kLikeSounding = 0.6;     // c/k, c/s, s/z and the like
constexpr double kDoubling = 0.4;         // a letter doubled or undoubled
constexpr double kSilentLetter = 0.5;     // h, w, u, e, b, k, t, g left out or added
constexpr double kSwap = 0.6;
constexpr double kVowelSwap = 0.35;       // "ie" for "ei"

// A word that sounds like the typed one costs only a share of its letters' distance:
// spelt by ear, it may differ in every letter ("kwik", "quick").
constexpr double kSoundsAlikeBase = 0.5;
constexpr double kSoundsAlikeShare = 0.4;
// Less still when the vowels the two spellings suggest agree as well.
constexpr double kSameSoundsBase = 0.3;
constexpr double kSameSoundsShare = 0.3;
// What a word's rarity adds, by commonness level (0: in no list, then the commonest
// first). Each list size is a step down in how often a writer meets the word, and
// two or three steps outweigh a slip ("building", not "balding", for "bilding"); a
// word in no list is the rarest.
constexpr double kRarity[kLevelCount + 1] = {2.0, 0.0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8};
// Where commonness is known it does part of the work the spelling signs do without it:
// a catalogued confusion or an equal simplified spelling that gives a rare word
// ("gourd" for "gaurd") should not outrank a common word one slip away ("guard").
constexpr double kRuleBonus = 0.5, kRuleBonusWithLevels = 0.3;
constexpr double kSameSpellingKey = 0.8, kSameSpellingKeyWithLevels = 0.6;
// A letter left out is the commonest slip of all, commoner than one put in: "follw"
// is "follow" more often than "flow". Like the weights above, only where commonness is
// known: a file without it keeps the ranking it always had.
constexpr double kLeftOutWithLevels = 0.7;

bool IsVowel(char16_t c) { return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u' || c == u'y'; }

double SubstitutionCost(char16_t a, char16_t b) {
  if (a == b) return 0;
  if (IsVowel(a) && IsVowel(b)) return kVowelForVowel;
  auto pair = [&](char16_t x, char16_t y) { return (a == x && b == y) || (a == y && b == x); };
  if (pair(u'c', u'k') || pair(u'c', u's') || pair(u's', u'z') || pair(u'f', u'v') || pair(u'd', u't') ||
      pair(u'g', u'j') || pair(u'm', u'n'))
    return kLikeSounding;
  return kEdit;
}

// The cost of the letter s[i] standing in one word and not in the other.
double IndelCost(std::u16string_view s, size_t i) {
  const char16_t c = s[i];
  if ((i > 0 && s[i - 1] == c) || (i + 1 < s.size() && s[i + 1] == c)) return kDoubling;
  if (std::u16string_view(u"hwuebktg").find(c) != std::u16string_view::npos) return kSilentLetter;
  return kEdit;
}

// The weighted distance; a letter of the candidate that the typed word lacks costs
// `left_out` of what it would cost the other way round.
double WeightedDistance(std::u16string_view typed, std::u16string_view candidate, double left_out) {
  const std::u16string a = LowerCase(typed), b = LowerCase(candidate);
  const size_t n = a.size(), m = b.size();
  // d[i][j]: cost of turning a[0..i) into b[0..j) (optimal string alignment).
  std::vector<double> d((n + 1) * (m + 1));
  auto at = [&](size_t i, size_t j) -> double& { return d[i * (m + 1) + j]; };
  for (size_t i = 1; i <= n; ++i) at(i, 0) = at(i - 1, 0) + IndelCost(a, i - 1);
  for (size_t j = 1; j <= m; ++j) at(0, j) = at(0, j - 1) + left_out * IndelCost(b, j - 1);
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      double best = at(i - 1, j - 1) + SubstitutionCost(a[i - 1], b[j - 1]);
      best = std::min(best, at(i - 1, j) + IndelCost(a, i - 1));
      best = std::min(best, at(i, j - 1) + left_out * IndelCost(b, j - 1));
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && a[i - 1] != a[i - 2])
        best = std::min(best, at(i - 2, j - 2) + (IsVowel(a[i - 1]) && IsVowel(a[i - 2]) ? kVowelSwap : kSwap));
      at(i, j) = best;
    }
  }
  return at(n, m);
}

}  // namespace

double SpellingDistance(std::u16string_view typed, std::u16string_view candidate) {
  return WeightedDistance(typed, candidate, 1.0);
}

double CorrectionCost(std::u16string_view typed, const TCorrectionCandidate& c) {
  const std::u16string& candidate = c.Word;
  double cost = WeightedDistance(typed, candidate, c.Levels ? kLeftOutWithLevels : 1.0);
  const std::u16string typed_key = MakeIndexKey(typed), candidate_key = MakeIndexKey(candidate);
  if (!typed_key.empty()) {
    // The simplified spelling keeps the vowels, so it is the stronger sign.
    if (SpellingKey(typed_key) == SpellingKey(candidate_key))
      cost -= c.Levels ? kSameSpellingKeyWithLevels : kSameSpellingKey;
    // The sounds-like code ignores the vowels; where the database can tell which words
    // sound alike (c.Levels: it has the word-sounds table), that finer sign stands in.
    else if (!c.Levels && MetaphoneCode(typed_key) == MetaphoneCode(candidate_key))
      cost -= 0.4;
  }
  if (c.SoundsAlike) {
    // Its vowels too may sound like the typed ones ("nite", "night"), or not ("note").
    if (VowelSoundsMatch(VowelSoundsOfSpelling(typed), VowelSoundsOfSpelling(candidate)))
      cost = std::min(cost, kSameSoundsBase + kSameSoundsShare * cost);
    else
      cost = std::min(cost, kSoundsAlikeBase + kSoundsAlikeShare * cost);
  }
  if (c.Levels)
    cost += kRarity[c.Level >= 0 && c.Level <= kLevelCount ? c.Level : 0];
  else if (c.Usage & BaseVocabUsage)
    cost -= 0.3;
  if (c.FromRules) cost -= c.Levels ? kRuleBonusWithLevels : kRuleBonus;
  auto is_upper = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
  if (!candidate.empty() && is_upper(candidate[0]) && !typed.empty() && !is_upper(typed[0])) cost += 0.8;
  auto is_phrase = [](std::u16string_view s) { return s.find_first_of(u" -") != std::u16string_view::npos; };
  if (is_phrase(candidate) && !is_phrase(typed)) cost += 0.8;
  // A first letter is seldom mistyped, but often misheard (knife, psalm, write).
  if (!c.SoundsAlike && !typed.empty() && !candidate.empty() && LowerChar(typed[0]) != LowerChar(candidate[0]))
    cost += 0.3;
  return cost;
}

void RankCorrections(std::u16string_view typed, std::vector<TCorrectionCandidate>& candidates) {
  std::vector<double> cost(candidates.size());
  for (size_t i = 0; i < candidates.size(); ++i) cost[i] = CorrectionCost(typed, candidates[i]);
  std::vector<size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return cost[x] < cost[y]; });
  std::vector<TCorrectionCandidate> ranked;
  ranked.reserve(candidates.size());
  for (size_t i : order) ranked.push_back(std::move(candidates[i]));
  candidates = std::move(ranked);
}

}  // namespace lexivo
