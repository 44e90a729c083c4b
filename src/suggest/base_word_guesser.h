// TBaseWordGuesser: dictionary words that an unknown word may be derived from, found by
// stripping known prefixes and suffixes in a fixed order ("unkindness" -> "unkind" ->
// "kind"; "kitchenettes" -> "kitchen"). A stripped form counts only when the dictionary
// holds it as the part of speech the affix asks for (a noun left after removing "-ness"
// does not). Every stripped form, found or not, is stripped again by the later rules.
//
// One guesser per window or tool; not safe for concurrent use.
#ifndef LEXIVO_SUGGEST_BASE_WORD_GUESSER_H_
#define LEXIVO_SUGGEST_BASE_WORD_GUESSER_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"

namespace lexivo {

// A base word and how it was reached: the affix removed ("-ness", "un-") and the
// ending put in its place ("y" for "-iness"), from which form.
struct TBaseWord {
  std::u16string Word;
  std::u16string From;     // the form the affix was removed from
  std::u16string Affix;    // "-iness", "un-"
  std::u16string Replacement;  // "y", or empty
  // "unhappy + -ness", "un- + happy", "happy, -y -> -iness".
  std::u16string How() const;
};

class TBaseWordGuesser {
 public:
  TBaseWordGuesser(TLxDatabase& db, const TUsageFilter& filter);

  // Appends the base words of `word` to `results` in the order found. Words of 2
  // characters or fewer get none. Throws ELxError for an unreadable database.
  void GuessBaseWords(std::u16string_view word, std::vector<TBaseWord>& results);

 private:
  TLxDatabase& FDb;
  const TUsageFilter& FFilter;
};

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_BASE_WORD_GUESSER_H_
