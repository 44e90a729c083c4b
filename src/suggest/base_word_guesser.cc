/*
 * Strips affixes from a word by walking the fixed kAffixRules table once, in order, through a TRun
 * that keeps every form produced so far. Each rule is tried only against the forms that existed
 * before it started. A stripped form is kept for later rules whether or not the dictionary holds
 * it. All lookups go through one TCandidateLookup, so the database file is opened at most once per
 * guess. A rule's condition depends on whether the one or two rules just before it found a word,
 * or whether any rule has, so the table's order decides both what is offered first and which rules
 * run.
 */
#include "suggest/base_word_guesser.h"

#include <set>

#include "suggest/candidate_lookup.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Longer input is no derivation of a dictionary word.
constexpr size_t kMaxGuessedLength = 60;

// Whether Affix is matched at the end of a form (Suffix) or at its start (Prefix); Replacement is
// appended only for suffixes.
enum class K { Suffix, Prefix };
// When a rule runs: always, only when the rule before it found nothing, only when the
// two rules before it found nothing, or only while nothing at all has been found.
enum class C { Always, RowBeforeFailed, TwoRowsBeforeFailed, NothingFound };

// Single-bit part-of-speech sets, OR-ed together in each rule's Types.
constexpr TWordTypeSet kN = WordTypeBit(TWordType::Noun), kV = WordTypeBit(TWordType::Verb),
                       kA = WordTypeBit(TWordType::Adj), kR = WordTypeBit(TWordType::Adv);

struct TAffixRule {
  K Kind;
  // Compared with lower-cased text, so it must be written in lower case.
  std::u16string_view Affix;
  std::u16string_view Replacement;
  TWordTypeSet Types;  // the parts of speech the stripped word must have
  bool Plural;         // also try the affix followed by "s"
  C Condition;
};

// The order matters: a form stripped by one rule is offered before those of later
// rules, and the conditions refer to the rows just before.
constexpr TAffixRule kAffixRules[] = {
    {K::Suffix, u"isation", u"ise", kV, false, C::Always},
    {K::Suffix, u"isations", u"ise", kV, false, C::RowBeforeFailed},
    {K::Suffix, u"ization", u"ize", kV, false, C::Always},
    {K::Suffix, u"izations", u"ize", kV, false, C::RowBeforeFailed},
    {K::Suffix, u"tion", u"te", kV, false, C::NothingFound},
    {K::Suffix, u"tion", u"t", kV, false, C::RowBeforeFailed},
    {K::Suffix, u"ize", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ize", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"izing", u"", kN|kA, false, C::Always},
    {K::Suffix, u"izing", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"izes", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ized", u"", kN|kA, false, C::Always},
    {K::Suffix, u"izes", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"ized", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"ise", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ise", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"ising", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ising", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"ises", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ised", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ises", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"ised", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"er", u"", kV, false, C::Always},
    {K::Suffix, u"ers", u"", kV, false, C::Always},
    {K::Suffix, u"er", u"e", kV, false, C::Always},
    {K::Suffix, u"ers", u"e", kV, false, C::Always},
    {K::Suffix, u"iness", u"y", kA, false, C::Always},
    {K::Suffix, u"ness", u"", kA, false, C::RowBeforeFailed},
    {K::Suffix, u"edness", u"", kV, false, C::TwoRowsBeforeFailed},
    {K::Suffix, u"nesses", u"", kA, false, C::Always},
    {K::Suffix, u"ive", u"", kN|kV, false, C::Always},
    {K::Suffix, u"ive", u"e", kN|kV, false, C::RowBeforeFailed},
    {K::Suffix, u"ive", u"ion", kN, false, C::TwoRowsBeforeFailed},
    {K::Suffix, u"y", u"e", kN|kA, false, C::Always},
    {K::Suffix, u"cy", u"t", kN|kA, false, C::Always},
    {K::Suffix, u"ary", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ed", u"", kN, false, C::Always},
    {K::Suffix, u"ed", u"e", kN, false, C::RowBeforeFailed},
    {K::Suffix, u"hood", u"", kN, false, C::Always},
    {K::Suffix, u"ment", u"", kV, false, C::Always},
    {K::Prefix, u"un", u"", kV|kA|kR, false, C::Always},
    {K::Prefix, u"anti", u"", kN|kA, false, C::Always},
    {K::Prefix, u"over", u"", kV|kA|kR, false, C::Always},
    {K::Prefix, u"super", u"", kA, false, C::Always},
    {K::Prefix, u"under", u"", kV|kA|kR, false, C::Always},
    {K::Prefix, u"re", u"", kV, false, C::Always},
    {K::Prefix, u"de", u"", kV, false, C::Always},
    {K::Prefix, u"non", u"", kA, false, C::Always},
    {K::Prefix, u"in", u"", kA, false, C::Always},
    {K::Prefix, u"dis", u"", kV, false, C::Always},
    {K::Prefix, u"pseudo", u"", kA, false, C::Always},
    {K::Prefix, u"hyper", u"", kN|kA, false, C::Always},
    {K::Prefix, u"mega", u"", kN, false, C::Always},
    {K::Prefix, u"mini", u"", kN, false, C::Always},
    {K::Prefix, u"auto", u"", kN|kV, false, C::Always},
    {K::Prefix, u"semi", u"", kA, false, C::Always},
    {K::Prefix, u"sub", u"", kA, false, C::Always},
    {K::Prefix, u"pre", u"", kN|kV|kA, false, C::Always},
    {K::Prefix, u"en", u"", kN|kV, false, C::Always},
    {K::Prefix, u"em", u"", kN|kV, false, C::Always},
    {K::Prefix, u"out", u"", kV, false, C::Always},
    {K::Prefix, u"mis", u"", kN|kV, false, C::Always},
    {K::Suffix, u"ette", u"", kN, true, C::Always},
    {K::Suffix, u"like", u"", kN, false, C::Always},
    {K::Suffix, u"less", u"", kN, false, C::Always},
    {K::Suffix, u"let", u"", kN, true, C::Always},
    {K::Suffix, u"ly", u"", kA, false, C::Always},
    {K::Suffix, u"ly", u"e", kA, false, C::Always},
    {K::Suffix, u"ily", u"y", kA, false, C::Always},
    {K::Suffix, u"ic", u"y", kN, false, C::Always},
    {K::Suffix, u"ic", u"", kN, false, C::Always},
    {K::Suffix, u"tic", u"sis", kN, false, C::Always},
    {K::Suffix, u"tically", u"sis", kN, false, C::Always},
    {K::Suffix, u"ically", u"ic", kA, false, C::Always},
    {K::Suffix, u"ical", u"y", kN, false, C::Always},
    {K::Suffix, u"ism", u"", kN|kA, false, C::Always},
    {K::Suffix, u"ism", u"y", kN|kA, false, C::Always},
    {K::Suffix, u"ism", u"ic", kA, false, C::Always},
    {K::Suffix, u"able", u"e", kV, true, C::Always},
    {K::Suffix, u"able", u"", kV, true, C::Always},
    {K::Suffix, u"iable", u"y", kV, false, C::Always},
    {K::Suffix, u"ible", u"e", kV, false, C::Always},
    {K::Suffix, u"ible", u"", kV, false, C::Always},
    {K::Suffix, u"ish", u"", kV|kA|kR, false, C::Always},
    {K::Suffix, u"ishly", u"", kV|kA, false, C::Always},
    {K::Suffix, u"ian", u"", kN, true, C::Always},
    {K::Suffix, u"or", u"", kV, true, C::Always},
    {K::Suffix, u"or", u"e", kV, true, C::Always},
    {K::Suffix, u"bility", u"ble", kA, false, C::Always},
    {K::Suffix, u"ability", u"", kV, false, C::Always},
    {K::Suffix, u"ity", u"", kA, false, C::Always},
    {K::Suffix, u"ity", u"e", kA, false, C::Always},
    {K::Suffix, u"ee", u"", kV, true, C::Always},
    {K::Suffix, u"y", u"", kN, false, C::Always},
    {K::Suffix, u"ship", u"", kN, true, C::Always},
    {K::Suffix, u"ese", u"", kN, false, C::Always},
    {K::Suffix, u"ese", u"e", kN, false, C::Always},
    {K::Suffix, u"ite", u"", kN, true, C::Always},
    {K::Suffix, u"tic", u"m", kN, true, C::Always},
    {K::Suffix, u"al", u"", kN, false, C::Always},
    {K::Suffix, u"al", u"e", kN, false, C::Always},
    {K::Suffix, u"ist", u"ism", kN, true, C::Always},
    {K::Suffix, u"ingly", u"e", kV, false, C::Always},
    {K::Suffix, u"ingly", u"", kV, false, C::Always},
};

// State of one guess: FForms starts with the typed word and grows with each stripped form, and
// FTried holds every form produced so far.
class TRun {
 public:
  TRun(std::u16string_view word, std::vector<TBaseWord>& results, TCandidateLookup& lookup)
      : FResults(results), FLookup(lookup) {
    FForms.emplace_back(word);
  }

  bool AnyFound() const { return FAnyFound; }

  // Returns true when this rule found a base word, which adds exactly one result. It also returns
  // false at once on a short or repeated remainder, without trying the remaining forms.
  bool TryAffix(const TAffixRule& r, std::u16string_view affix, bool plural) {
    // The plain affix is tried first, and affix + "s" only when it found nothing. For example,
    // "doglets" fails "-let" but "-lets" leaves "dog".
    if (plural) {
      if (TryAffix(r, affix, false)) return true;
      return TryAffix(r, std::u16string(affix) + u"s", false);
    }
    // Forms that this rule pushes below are left for later rules, so a rule never strips its own
    // output.
    const size_t n = FForms.size();  // forms added below are not visited by this rule
    for (size_t i = 0; i < n; ++i) {
      // A copy, because push_back below may reallocate FForms.
      const std::u16string f = FForms[i];
      if (f.size() < affix.size()) continue;
      std::u16string stripped;
      if (r.Kind == K::Suffix) {
        // Suffixes match whatever case was typed, and the stem is lower-cased, so "WALKERS" with
        // "-ers" leaves "walk".
        if (LowerCase(std::u16string_view(f).substr(f.size() - affix.size())) != affix) continue;
        stripped = LowerCase(std::u16string_view(f).substr(0, f.size() - affix.size()));
        stripped += r.Replacement;
      } else {
        if (LowerCase(std::u16string_view(f).substr(0, affix.size())) != affix) continue;
        // A prefix remainder keeps the typed case, so "unreWALK" with "un-" leaves "reWALK".
        stripped = f.substr(affix.size());
      }
      stripped = Trim(stripped);
      // For example, "unit" with "un-" leaves "it", which ends the rule.
      if (stripped.size() < 3) return false;  // a short remainder ends the rule
      // Kept before it is checked, so later rules strip it again even when it is not a word. For
      // example, "unhappiness" gives "unhappy", which is no word, and "un-" then strips that to
      // "happy".
      FForms.push_back(stripped);
      // A form that was already produced ends the rule without a second lookup.
      if (!FTried.insert(UpperCase(stripped)).second) return false;
      // Looked up as a headword only (derived is false), and only as the parts of speech in the
      // rule's Types.
      if (FLookup.Find(stripped, r.Types, false)) {
        TBaseWord b;
        // The dictionary's own spelling, which is lower case for "WALKERS" and "unHAPPINESS".
        b.Word = FLookup.Spelling(stripped);
        b.From = f;
        // A trailing "-" marks a prefix and a leading one a suffix; How() tells the two apart by
        // this.
        b.Affix = r.Kind == K::Suffix ? u"-" + std::u16string(affix) : std::u16string(affix) + u"-";
        b.Replacement = r.Replacement;
        FResults.push_back(std::move(b));
        FAnyFound = true;
        return true;
      }
    }
    return false;
  }

 private:
  std::vector<TBaseWord>& FResults;
  TCandidateLookup& FLookup;
  std::vector<std::u16string> FForms;
  std::set<std::u16string> FTried;  // upper-cased
  bool FAnyFound = false;
};

}  // namespace

// A trailing "-" means a prefix and puts the affix first. Otherwise the base word comes first, and
// a replaced ending is written as "-" plus Replacement before an arrow.
std::u16string TBaseWord::How() const {
  if (!Affix.empty() && Affix.back() == u'-') return Affix + u" + " + Word;
  if (Replacement.empty()) return Word + u" + " + Affix;
  return Word + u", -" + Replacement + u" \u2192 " + Affix;
}

TBaseWordGuesser::TBaseWordGuesser(TLxDatabase& db, const TUsageFilter& filter) : FDb(db), FFilter(filter) {}

// Words of 2 characters or fewer, or longer than 60, return without touching results. The lookup
// lives only for this call, so its destructor closes the data file when the guess ends.
void TBaseWordGuesser::GuessBaseWords(std::u16string_view word, std::vector<TBaseWord>& results) {
  if (word.size() <= 2 || word.size() > kMaxGuessedLength) return;
  TCandidateLookup lookup(FDb, FFilter);
  TRun run(word, results, lookup);
  // found1 holds the previous row's result and found2 the row before that; a row that did not run
  // counts as not found. For example, "-isations" runs only when "-isation" found nothing.
  bool found1 = false, found2 = false;  // results of the last two rows
  for (const TAffixRule& r : kAffixRules) {
    bool runs = true;
    switch (r.Condition) {
      case C::Always: break;
      case C::RowBeforeFailed: runs = !found1; break;
      case C::TwoRowsBeforeFailed: runs = !found1 && !found2; break;
      // For example, "-tion" to "-te" runs only while no earlier rule has found any word.
      case C::NothingFound: runs = !run.AnyFound(); break;
    }
    // A rule that does not run counts as not found, and that result shifts into found1 for the
    // next row.
    const bool found = runs && run.TryAffix(r, r.Affix, r.Plural);
    found2 = found1;
    found1 = found;
  }
}

}  // namespace lexivo
