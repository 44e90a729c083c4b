// TEntry: what one lookup found, gathered from the database's result in the form the
// command line prints it (as text or as JSON): the senses in display order, each with
// its words, definition, examples, usage labels and related words by relation kind,
// the pronunciation, and the nearest index words when nothing was found.
//
// Also the checks a typed word passes before it is looked up. Plain data and free
// functions; an entry is independent of the database once made.
#ifndef LEXIVO_TOOLS_LOOKUP_ENTRY_H_
#define LEXIVO_TOOLS_LOOKUP_ENTRY_H_

#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "suggest_output.h"

namespace lexivo {

// Longer input cannot be a headword (they are at most 255 bytes of UTF-8).
constexpr size_t kMaxQueryLength = 255;

struct TEntryRelation {
  std::u16string Caption;  // "Type of", "Parts", ... (the relation kind's caption)
  std::vector<TTaggedWord> Words;  // target senses in link order, their words in stored order
};

struct TEntrySense {
  std::u16string Pos;       // full part-of-speech name, or the sense's custom label
  std::u16string Headword;  // the word the sense was reached by (its key word)
  std::vector<TTaggedWord> Words;  // the headword first, then the other words in stored order
  std::u16string Definition;
  std::vector<std::u16string> Examples;  // with the headword in place of "^"
  TWordUsages Usage = 0;  // labels of the headword in this sense and part of speech
  std::u16string Pronunciation;  // the headword's for this part of speech, in the display notation
  std::u16string Equivalent;     // "US: color": the headword's spelling elsewhere, with its locale
  std::vector<TEntryRelation> Relations;  // in relation-kind order, only kinds present
};

struct TEntry {
  std::u16string Query;
  bool Found = false;
  std::vector<TEntrySense> Senses;
  std::u16string Pronunciation;  // of the first sense's headword; empty when not found
  std::vector<std::u16string> Nearest;  // filled when nothing was found
  TWordHelp Help;  // filled by the caller when nothing was found (its Query and Found unused)
};

// The query a typed word stands for: the bytes decoded as UTF-8, or as Windows-1252
// when they are not well-formed UTF-8 (a Latin-1 "caf\xE9" is "café"), and trimmed.
// Throws EUsageError for a word that is empty or blank, longer than kMaxQueryLength
// characters, or holds a control character.
std::u16string NormaliseQuery(std::string_view utf8);

// Headwords around `word` in index order and the position at which `word` stands or
// would stand; at most `above_below` words on either side of it, less those `filter`
// hides. Position -1 and no words when the index is empty. Throws ELxError for an
// unreadable database.
struct TNearestWords {
  std::vector<std::u16string> Words;
  int Position = -1;
};
TNearestWords NearestWords(TLxDatabase& db, std::u16string_view word, int above_below,
                           const TUsageFilter& filter = TUsageFilter());

// Looks `query` up (with the database's current options) and gathers the entry for a
// reader of the filter's English variety: definitions and examples respelled for it,
// words it hides left out, pronunciations in the display notation of its variety.
// When nothing is found, `Nearest` holds up to `nearest_count` words around the query.
// REQUIRES: `query` came from NormaliseQuery. Throws ELxError for an unreadable or
// corrupt database. Leaves the database's result holding this lookup.
TEntry LookupEntry(TLxDatabase& db, std::u16string_view query, int nearest_count,
                   const TUsageFilter& filter = TUsageFilter());

// The pronunciation line of a stored pronunciation for part of speech `t`: lines that
// begin "[x]" belong to the part of speech with letter x; the first line of `t`, else
// the first unbracketed line; empty when none.
std::u16string PronunciationLineOf(std::u16string_view pron, TWordType t);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_LOOKUP_ENTRY_H_
