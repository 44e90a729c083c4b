// TCorrectionGuesser: corrected spellings for a word the dictionary does not hold.
// Candidates come from re-inflecting regular-looking forms of irregular words, from
// the catalogue of spelling confusions, from doubling, dropping, swapping, adding and
// replacing letters, and, when none of those came close, from the desktop's spell
// checker (whose suggestions cost milliseconds); each is looked up and kept when the
// user may see it. The order found is the catalogue's ranking; the later rule groups
// run only while few corrections were found, so an ordinary misspelling costs few
// lookups.
//
// One guesser per window or tool; not safe for concurrent use.
#ifndef LEXIVO_SUGGEST_CORRECTION_GUESSER_H_
#define LEXIVO_SUGGEST_CORRECTION_GUESSER_H_

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/spell_checker.h"
#include "suggest/correction_rules.h"

namespace lexivo {

class TCandidateLookup;

class TCorrectionGuesser {
 public:
  // Gives the spell checker on first use; may return nullptr (no checker installed).
  using TSpellCheckerSource = std::function<TSpellChecker*()>;
  // The dictionary words that sound like a word.
  using TSoundsLikeSource = std::function<std::vector<std::u16string>(std::u16string_view word)>;

  TCorrectionGuesser(TLxDatabase& db, const TUsageFilter& filter);

  void SetSpellChecker(TSpellCheckerSource source) { FSpellCheckerSource = std::move(source); }
  void SetSoundsLike(TSoundsLikeSource source) { FSoundsLike = std::move(source); }

  // Appends corrections of `word` to `results`, in the order found, none twice (letter
  // case ignored). Words of 2 characters or fewer and patterns (holding ?, *, \ or [)
  // get none. With `no_check` every new candidate is appended without a lookup (the
  // caller checks them); with `all_rules` every rule group runs whatever the count,
  // followed by the words that sound alike. Throws ELxError for an unreadable database.
  void GuessCorrections(std::u16string_view word, std::vector<std::u16string>& results, bool no_check,
                        bool all_rules);
  // How many corrections the last run appended before the letter edits: those came
  // from the words of a phrase, re-inflection and the catalogue of confusions.
  size_t RuleCorrections() const { return FRuleCorrections; }

 private:
  // The state of one run.
  struct TRun {
    std::u16string Word;
    std::vector<std::u16string>& Results;
    bool NoCheck;
    TCandidateLookup& Lookup;
    std::unordered_set<std::u16string> Tried;  // upper-cased candidates
  };

  // Looks the candidate up (with the roots of inflected forms) and appends it when
  // found; true when it was appended as a new correction.
  bool TryCandidate(TRun& run, std::u16string_view candidate, bool check);
  bool Substitute(TRun& run, std::u16string_view search, std::u16string_view replace, TRuleWhere where,
                  int lowest, bool both, char16_t not_after, bool not_after_capital_vowel);
  void RunRules(TRun& run, TRuleGroup group);
  void TryInflections(TRun& run);
  void TryDoubledLetters(TRun& run);
  void TrySwaps(TRun& run);
  void TryDeletions(TRun& run);
  void TryInsertionsAndReplacements(TRun& run);
  bool AnyClose(const TRun& run) const;
  void TrySpellChecker(TRun& run);

  TLxDatabase& FDb;
  const TUsageFilter& FFilter;
  TSpellCheckerSource FSpellCheckerSource;
  TSoundsLikeSource FSoundsLike;
  size_t FRuleCorrections = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_CORRECTION_GUESSER_H_
