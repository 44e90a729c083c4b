// Sounds-like codes: a short consonant code for a word, so that words that sound alike
// get the same code ("phone" and "fone" both give FN). The code is only ever compared
// with another code made by this same function, never stored, so it may change between
// versions. Pure and thread-safe.
#ifndef LEXIVO_SUGGEST_METAPHONE_H_
#define LEXIVO_SUGGEST_METAPHONE_H_

#include <string>
#include <string_view>

namespace lexivo {

// Returns the sounds-like code of `word`: upper case letters A-Z plus "0" for the "th"
// sound, of no fixed length. Characters other than the letters A-Z (after simple upper-
// casing) are ignored, so a word without any gives the empty code. Never throws except
// std::bad_alloc.
std::u16string MetaphoneCode(std::u16string_view word);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_METAPHONE_H_
