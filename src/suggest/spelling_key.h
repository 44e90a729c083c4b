// The spelling key: a simplified spelling of a word's index key under which words that
// are spelt alike meet ("receive" and "recieve" both give REKEVE, "phone" and "fone"
// FONE). Used to rank suggestions by comparing two keys made by this same function; never
// stored. Pure and thread-safe.
#ifndef LEXIVO_SUGGEST_SPELLING_KEY_H_
#define LEXIVO_SUGGEST_SPELLING_KEY_H_

#include <string>
#include <string_view>

namespace lexivo {

// Returns the spelling key of `index_key`, which should be an index key (MakeIndexKey:
// upper case, no blanks or punctuation); other text is accepted and its characters that
// no rule knows are copied. Doubled characters count once. Never throws except
// std::bad_alloc.
std::u16string SpellingKey(std::u16string_view index_key);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_SPELLING_KEY_H_
