#include "suggest/suggestion_flow.h"

#include <algorithm>
#include <optional>

#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "lexical/errors.h"
#include "suggest/candidate_lookup.h"
#include "suggest/correction_ranking.h"
#include "suggest/sound_key.h"
#include "suggest/sounds_like.h"
#include "suggest/spelling_key.h"
#include "suggest/word_sounds.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr int kMatchAboveBelow = 200;
constexpr size_t kEnoughMatches = 8;
constexpr size_t kMaxNearSpellings = 5;
// Words that sound like the typed word join the corrections up to this many, and
// only while they are likely enough.
constexpr size_t kMaxSoundsAlike = 6;
constexpr double kMaxSoundsAlikeCost = 2.5;

// 1-based position of the first blank, 0 when none.
size_t FirstBlank(std::u16string_view s) {
  const size_t p = s.find(u' ');
  return p == std::u16string_view::npos ? 0 : p + 1;
}

// Where the table lists the common inflected forms, a form it leaves out is no word a
// writer meets daily, however common its root ("gos", of "go"): it counts as at most
// this common (SCOWL size 40).
constexpr int kUnlistedFormLevel = 4;

// The level of a candidate whose own level is `own` and whose entry's headword (the
// root of an inflected form, else the word itself) has level `root`.
int CandidateLevel(const TWordSounds& sounds, int own, int root) {
  if (own == kLevelUnknown && root != kLevelUnknown && sounds.FormsListed()) return std::max(root, kUnlistedFormLevel);
  // Older tables list headwords only: a form is as common as its root at least.
  if (own == kLevelUnknown) return root;
  if (root == kLevelUnknown) return own;
  return std::min(own, root);
}

// The word-sounds table and the words filed under `word`'s sound key. The table only
// ranks, so a corrupt one (or group) counts as none: the help is then what it was
// before the table existed, never an error.
std::optional<TWordSounds> ReadWordSounds(TLxDatabase& db, std::u16string_view word,
                                          std::vector<std::u16string>& alike) {
  try {
    std::optional<TWordSounds> sounds = TWordSounds::Read(db.ExtraTables(), db.Compressor());
    if (sounds) alike = sounds->Words(SoundKeyOfSpelling(word));
    return sounds;
  } catch (const ELxError&) {
    alike.clear();
    return std::nullopt;
  }
}

// Appends to `corrections` the likeliest few of the words that sound like `word`:
// those whose cost, were they found, would stand among the close corrections.
void AddSoundsAlike(std::u16string_view word, const TWordSounds& sounds, const std::vector<std::u16string>& alike,
                    std::vector<std::u16string>& corrections) {
  std::vector<std::pair<double, const std::u16string*>> best;
  for (const std::u16string& w : alike) {
    if (ContainsIgnoringCase(corrections, w) || MakeIndexKey(w) == MakeIndexKey(word)) continue;
    TCorrectionCandidate c{w, 0, false, sounds.Level(w), true, true};
    const double cost = CorrectionCost(word, c);
    if (cost <= kMaxSoundsAlikeCost) best.emplace_back(cost, &w);
  }
  std::stable_sort(best.begin(), best.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (best.size() > kMaxSoundsAlike) best.resize(kMaxSoundsAlike);
  for (const auto& [cost, w] : best) corrections.push_back(*w);
}

}  // namespace

TSuggestionFlow::TSuggestionFlow(TLxDatabase& db, const TUsageFilter& filter)
    : FDb(db), FFilter(filter), FCorrections(db, filter), FBaseWords(db, filter) {
  FCorrections.SetSoundsLike(
      [this](std::u16string_view word) { return GetSoundsLike(FDb, FFilter, word); });
}

void TSuggestionFlow::SetSpellChecker(TCorrectionGuesser::TSpellCheckerSource source) {
  FCorrections.SetSpellChecker(std::move(source));
}

TNotFoundHelp TSuggestionFlow::NotFoundHelp(std::u16string_view word) {
  TNotFoundHelp help;
  if (word.size() <= 2) return help;
  TDataFileOpen open(FDb);  // one open for the whole page
  FBaseWords.GuessBaseWords(word, help.DerivedFrom);
  std::vector<std::u16string> corrections;
  FCorrections.GuessCorrections(word, corrections, false, false);
  help.SoundsLike = GetSoundsLike(FDb, FFilter, word);
  // Words that sound alike and are spelt nearly alike are corrections too.
  for (const std::u16string& w : help.SoundsLike)
    if (SpellingDistance(word, w) <= 2 * kCloseCorrectionCost && !ContainsIgnoringCase(corrections, w))
      corrections.push_back(w);
  // Common words that sound like the typed word, however far apart their spellings.
  FDb.InitDatabase();
  std::vector<std::u16string> alike;
  const std::optional<TWordSounds> sounds = ReadWordSounds(FDb, word, alike);
  const size_t found = corrections.size();
  if (sounds) AddSoundsAlike(word, *sounds, alike, corrections);

  std::vector<TCorrectionCandidate> ranked;
  TCandidateLookup lookup(FDb, FFilter);
  for (size_t i = 0; i < corrections.size(); ++i) {
    // The sounds-alike words are common words, but a filter may hide them.
    if (!lookup.Find(corrections[i], kAllWordTypes, true) && i >= found) continue;
    TCorrectionCandidate c{std::move(corrections[i]), lookup.LastUsage, i < FCorrections.RuleCorrections()};
    if (sounds) {
      c.Levels = true;
      c.Level = CandidateLevel(*sounds, sounds->Level(c.Word),
                               lookup.LastTryWord.empty() ? kLevelUnknown : sounds->Level(lookup.LastTryWord));
      c.SoundsAlike = ContainsIgnoringCase(alike, c.Word);
    }
    ranked.push_back(std::move(c));
  }
  RankCorrections(word, ranked);
  for (TCorrectionCandidate& c : ranked) {
    const bool shown = std::any_of(help.DerivedFrom.begin(), help.DerivedFrom.end(),
                                   [&](const TBaseWord& b) { return b.Word == c.Word; });
    if (!shown) help.Corrections.push_back(std::move(c.Word));
  }
  return help;
}

std::vector<std::u16string> TSuggestionFlow::AllCorrections(std::u16string_view word) {
  std::vector<std::u16string> out;
  FCorrections.GuessCorrections(word, out, false, true);
  return out;
}

std::vector<std::u16string> TSuggestionFlow::MatchItems(std::u16string_view t) {
  std::vector<std::u16string> items;
  TDataFileOpen open(FDb);
  FDb.InitDatabase();
  std::vector<TTaggedWord> l;
  const int p = FDb.IndexLookup().GetClosestWords(l, kMatchAboveBelow, t, true);
  const std::u16string k = MakeIndexKey(t);
  const std::u16string s = SpellingKey(k);
  const size_t b = FirstBlank(t);
  const int n = static_cast<int>(l.size());
  int last = p;
  // Prefix matches (none when the index gave no position).
  for (int i = std::max(p, 0); p >= 0 && i < n; ++i) {
    if (MakeIndexKey(l[i].Word).rfind(k, 0) != 0) break;
    last = i;
    if (!FFilter.WordVisible(l[i].Usage)) continue;
    const size_t blank = FirstBlank(l[i].Word);
    if (blank == b || blank == t.size() + 1) items.push_back(l[i].Word);
  }
  if (items.size() >= kEnoughMatches) return items;

  std::vector<std::u16string> near;
  for (int g = 0; g < n && near.size() < kMaxNearSpellings; ++g) {
    if (p >= 0 && g >= p && g <= last) continue;
    const std::u16string& w = l[g].Word;
    if (w.size() < s.size()) continue;
    if (w.size() > s.size() + 4 && (near.size() > 2 || items.size() > 2)) continue;
    if (SpellingKey(MakeIndexKey(w)).rfind(s, 0) != 0) continue;
    if (FFilter.WordVisible(l[g].Usage)) near.push_back(w);
  }
  size_t separator = std::u16string::npos;
  if (!items.empty()) {
    separator = items.size();
    items.push_back(u"-");
  }
  // Words already listed (a correction may also be a prefix match) are not repeated.
  auto add = [&](const std::u16string& w) {
    if (!ContainsIgnoringCase(items, w)) items.push_back(w);
  };
  std::vector<TBaseWord> base;
  FBaseWords.GuessBaseWords(t, base);
  std::vector<std::u16string> d;
  for (const TBaseWord& w : base) {
    add(w.Word);
    d.push_back(w.Word);
  }
  std::vector<std::u16string> c;
  FCorrections.GuessCorrections(t, c, false, false);
  d.emplace_back(t);
  for (const std::u16string& w : c)
    if (!ContainsIgnoringCase(d, w)) add(w);
  for (const std::u16string& w : near)
    if (!ContainsIgnoringCase(d, w) && !ContainsIgnoringCase(c, w)) add(w);
  // A separator with nothing after it goes again.
  if (separator != std::u16string::npos && separator + 1 == items.size()) items.erase(items.begin() + separator);
  return items;
}

}  // namespace lexivo
