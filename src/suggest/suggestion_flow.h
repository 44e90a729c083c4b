// TSuggestionFlow: what a user is offered for a word the dictionary does not hold (the
// base words it may be derived from, corrected spellings, words that sound alike), and
// what fills the type-ahead list while a word is typed. Windows and the command line
// both go through it, so they offer the same words in the same order.
//
// Holds references to the database and the usage filter, which must outlive it. Not
// safe for concurrent use.
#ifndef LEXIVO_SUGGEST_SUGGESTION_FLOW_H_
#define LEXIVO_SUGGEST_SUGGESTION_FLOW_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "suggest/base_word_guesser.h"
#include "suggest/correction_guesser.h"

namespace lexivo {

struct TNotFoundHelp {
  std::vector<TBaseWord> DerivedFrom;       // "May be derived from "
  // "Try " / "Also try ": likeliest first, none of DerivedFrom's words.
  std::vector<std::u16string> Corrections;
  std::vector<std::u16string> SoundsLike;   // index words that sound or are spelt alike
};

class TSuggestionFlow {
 public:
  TSuggestionFlow(TLxDatabase& db, const TUsageFilter& filter);

  // The desktop's spell checker, asked only when the dictionary's own rules found
  // fewer than three corrections.
  void SetSpellChecker(TCorrectionGuesser::TSpellCheckerSource source);

  // The help for a word that was not found; empty for words of 2 characters or fewer.
  // Throws ELxError for an unreadable database.
  TNotFoundHelp NotFoundHelp(std::u16string_view word);

  // The type-ahead list for the trimmed typed text `t`: the visible index words that
  // begin with it (a phrase completes phrases with its first blank at the same place, or
  // phrases beginning with it as a whole word); while fewer than 8, a "-" separator,
  // the base words, the corrections and words of near spelling; no word twice.
  // Throws ELxError.
  std::vector<std::u16string> MatchItems(std::u16string_view t);

  // Corrections with every rule group run, followed by the words that sound alike
  // (the spelling command's list).
  std::vector<std::u16string> AllCorrections(std::u16string_view word);

  TCorrectionGuesser& Corrections() { return FCorrections; }
  TBaseWordGuesser& BaseWords() { return FBaseWords; }

 private:
  TLxDatabase& FDb;
  const TUsageFilter& FFilter;
  TCorrectionGuesser FCorrections;
  TBaseWordGuesser FBaseWords;
};

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_SUGGESTION_FLOW_H_
