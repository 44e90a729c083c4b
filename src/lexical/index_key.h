// The index key: the form of a word under which the index files it. Upper case,
// accents and ligatures folded, blanks and punctuation dropped, cut at "[", so that
// "Rock 'n' roll", "rock-n-roll" and "rocknroll" meet. Keys compare ordinally (UTF-16
// code unit by code unit). The builder and the reader both use this one function.
// Pure and thread-safe.
#ifndef LEXIVO_LEXICAL_INDEX_KEY_H_
#define LEXIVO_LEXICAL_INDEX_KEY_H_

#include <array>
#include <string>
#include <string_view>

namespace lexivo {

// The 256-entry fold table for code units up to U+00FF: letters to upper case, accented
// Latin-1 letters to their base letter, digits kept, everything else 0 (dropped).
extern const std::array<char16_t, 256> IndexFoldTable;

std::u16string MakeIndexKey(std::u16string_view word);

// A character counts as a letter or digit for whole-word tests when it is above U+00FF
// or the fold table maps it to a non-zero value.
bool IsIndexLetterOrDigit(char16_t c);

// Ordinal comparison of UTF-16 strings (what std::u16string's operator< does); named so
// that call sites say which comparison they mean.
inline int CompareOrdinal(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

}  // namespace lexivo

#endif  // LEXIVO_LEXICAL_INDEX_KEY_H_
