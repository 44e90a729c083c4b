// Usage and locale labels: the text shown for a usage set ("US, informal") and the
// merge of two sets when one word reaches a list twice. Pure; thread-safe.
#ifndef LEXIVO_MORPH_USAGE_LABELS_H_
#define LEXIVO_MORPH_USAGE_LABELS_H_

#include <string>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

// Short form for inline labels ("Brit, informal"), long form for sentences
// ("the British Isles and commonwealth except Canada"); empty when nothing has a text.
std::u16string UsageLabel(TWordUsages usages, bool long_form);
// The locale members of a set, or all locales when it names none.
TWordUsages UsageLocales(TWordUsages usages);
// The usage set of a word listed with both sets.
TWordUsages MergeUsages(TWordUsages a, TWordUsages b);

// A list of words kept in case-insensitive order (simple upper case, then ordinal);
// a word that is already present keeps its first spelling and merges its usage set.
class TMergedWordList {
 public:
  void Add(std::u16string_view word, TWordUsages usage);
  void AddAll(const std::vector<TTaggedWord>& words, TWordUsages extra = 0);
  void Clear() {
    words_.clear();
    keys_.clear();
  }
  const std::vector<TTaggedWord>& Words() const { return words_; }
  bool Contains(std::u16string_view word) const;

 private:
  std::vector<TTaggedWord> words_;
  std::vector<std::u16string> keys_;  // upper-cased words, parallel to words_
};

}  // namespace lexivo

#endif  // LEXIVO_MORPH_USAGE_LABELS_H_
