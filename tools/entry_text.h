// Plain-text rendering of a lookup for the terminal, in the manner of `wn` and `dict`:
// the headword with its pronunciation, then its senses grouped by part of speech, each
// numbered with usage labels, definition, examples, synonyms and related words by
// relation kind; or, when nothing was found, a one-line notice and the nearest words.
//
// Control characters that could reach the terminal from a damaged database are shown
// as U+FFFD. Pure functions; thread-safe.
#ifndef LEXIVO_TOOLS_ENTRY_TEXT_H_
#define LEXIVO_TOOLS_ENTRY_TEXT_H_

#include <string>

#include "lookup_entry.h"

namespace lexivo {

// The text of `entry`, UTF-8, every line ended by "\n".
std::string EntryText(const TEntry& entry);

// `text` as UTF-8 with every control character replaced by U+FFFD.
std::string PrintableText(std::u16string_view text);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_ENTRY_TEXT_H_
