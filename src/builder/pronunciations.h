// The pronunciation stage of the database build: CMU's North American transcriptions
// mapped to the stored code (builder/pron_codes.h), with espeak-ng for the words CMU lacks
// and for the British forms.
//
// Sources, in order of trust: the CMU pronouncing dictionary in festival's lexicon format
// (one entry a line; a word pronounced differently as noun and verb has one entry per
// part of speech), then espeak-ng's en-us voice. espeak-ng's en-gb voice gives the British
// form; it is kept only where it differs from espeak's own US form in a way the code's
// variety-aware symbols (5, 1, ã) cannot express, so that the two espeak voices, not two
// different sources, decide what counts as a British difference.
//
// Headwords get a pronunciation when they are one to three words of letters (separated
// by blanks or hyphens); longer phrases get none.
#ifndef LEXIVO_BUILDER_PRONUNCIATIONS_H_
#define LEXIVO_BUILDER_PRONUNCIATIONS_H_

#include <cstdint>

#include "builder/build_database.h"
#include "builder/lexicon.h"

namespace lexivo {

// Gives the headwords of `lex` their pronunciations (the record's, and an override for a
// part of speech that CMU pronounces differently), from options.CmuDict and, with
// options.UseEspeak, espeak-ng (loaded only then). Returns the headwords given one.
// Throws ELxError naming file and line for a missing or malformed CMU file, and when
// espeak-ng is wanted but cannot be loaded or started.
int64_t AddPronunciations(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_PRONUNCIATIONS_H_
