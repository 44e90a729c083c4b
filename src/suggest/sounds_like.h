// Words that sound like a word: for a word the dictionary lacks, the index words near
// it whose sounds-like code or simplified spelling is the same ("fone" -> "phone");
// for a word it holds, the stored homophone groups ("Sounds like: ") and the words
// often confused with it ("Sometimes confused with: ").
//
// Free functions; each call is independent. Not safe to call on one database from
// several threads at once.
#ifndef LEXIVO_SUGGEST_SOUNDS_LIKE_H_
#define LEXIVO_SUGGEST_SOUNDS_LIKE_H_

#include <string>
#include <string_view>
#include <vector>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"

namespace lexivo {

// The visible index words among the 500 on either side of `word` that sound or are
// spelt like it, in index order; never `word` itself nor a word more than 6 characters
// longer. Throws ELxError for an unreadable database.
std::vector<std::u16string> GetSoundsLike(TLxDatabase& db, const TUsageFilter& filter, std::u16string_view word);

struct TSoundsLikeInfo {
  // The other members of each homophone group that holds the word, group by group.
  std::vector<std::vector<std::u16string>> Groups;
  // The words often confused with it that no group already names.
  std::vector<std::u16string> Confused;
  bool Empty() const { return Groups.empty() && Confused.empty(); }
};

// The information line of a found word from the homophone groups (`homonyms`: UTF-8,
// members joined by ",", groups by ",,", the whole wrapped in ",,") and the word's own
// confusables. The word is searched as typed, then lower-cased. A word that is empty
// or holds a comma has no homophones.
TSoundsLikeInfo SoundsLikeInfo(const std::string& homonyms, std::u16string_view word,
                               const std::vector<std::u16string>& confused);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_SOUNDS_LIKE_H_
