// The last build stage: the lexicon written as a database file through
// TLxDatabaseWriter.
//
// Before anything is written every record is fitted to the file format by one stated
// rule per limit, and each case is counted in the lexicon's Limits (the build summary
// prints them): nothing the reader would reject or read back differently reaches the
// file. The rules:
// - A headword that is blank or holds ";", "^", "[" or a control character is left out
//   (the index cannot file it); a sense whose synset holds neither the headword nor its
//   root word (exactly or by index key) is left out (the lookup could not show it);
//   beyond 255 senses the first 255 are kept.
// - A pronunciation that Windows-1252 cannot spell is left out; one over 255 bytes keeps
//   its leading lines that fit. An equivalent spelling over 255 bytes is left out.
//   Confused words keep those that fit in 255 bytes; see-also lines those that fit in
//   65535; a see-also word holding ":" or "^" or a line break is left out. Overrides keep
//   the first per part of speech; recorded sounds the first 255.
// - A "^" in an example would stand for the headword: it is written as U+02C6 "ˆ". A
//   line break inside an example or a definition becomes a blank; an empty example is
//   left out. Usage sets keep the known labels only.
// - A synset record over 4096 bytes loses its examples from the last, then links, the
//   last link of its most numerous kind first, until it fits.
// A word, label or definition the format cannot hold otherwise (a ";", ":" or "^" in a
// word, a definition opening with "{") is a fault of the source and raises ELxError
// naming the synset. Not safe for concurrent use.
#ifndef LEXIVO_BUILDER_DATABASE_ASSEMBLY_H_
#define LEXIVO_BUILDER_DATABASE_ASSEMBLY_H_

#include <string>

#include "builder/build_database.h"
#include "builder/lexicon.h"

namespace lexivo {

// Fits `lex` to the format (changing it as described above) and writes the database to
// `path` atomically. Returns the writer's summary. Throws ELxError for a source fault, an
// area over its 16 MiB limit or an I/O error; the target is then untouched.
TLxDatabaseWriter::TSummary WriteLexicon(TLexicon& lex, const std::string& path, const TBuildProgress& progress);

// The synset's stored text before compression (UTF-8): tagged words joined by ";", ":",
// the custom label in braces, the definition, then each example after a line feed.
std::string SynsetText(const TBuildSynset& synset);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_DATABASE_ASSEMBLY_H_
