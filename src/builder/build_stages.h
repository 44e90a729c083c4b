// The build stages, one per source; each reads its files and adds to the lexicon.
// Order matters: WordNet first (synsets and headwords), then the stages that refine
// headwords, then the morpher lists. Each throws ELxError naming file and line for a
// missing or malformed source, and returns a count for the summary.
#ifndef LEXIVO_BUILDER_BUILD_STAGES_H_
#define LEXIVO_BUILDER_BUILD_STAGES_H_

#include <cstdint>

#include "builder/build_database.h"
#include "builder/lexicon.h"
#include "builder/pronunciations.h"

namespace lexivo {

// WordNet's data.* files: synsets, words, definitions, examples, pointers; index.sense
// for the order of a headword's senses; domain pointers to regions and usage domains
// become usage letters. Returns the number of synsets.
int64_t ReadWordNet(TLexicon& lex, const TBuildOptions& options, const TBuildProgress& progress);
// Closed-class words WordNet lacks (data/closed_class.txt). Returns synsets added.
int64_t AddClosedClassWords(TLexicon& lex, const TBuildOptions& options);
// SCOWL: US/UK spelling pairs (EnglishTranslations), A / B usage of variety-only
// spellings, BaseVocab for the smallest size lists, and each headword's commonness
// level (the smallest list that holds it). Returns headwords labelled.
int64_t AddSpellingVariants(TLexicon& lex, const TBuildOptions& options);
// Homophones (identical pronunciations) into the Homonyms list. Returns groups.
int64_t AddHomophones(TLexicon& lex);
// Files the common plain headwords under the sound keys of their spelling and of
// their pronunciation (TLexicon::SoundGroups). Returns the words filed.
int64_t AddSoundGroups(TLexicon& lex);
// Commonly confused words (data/confusables.txt). Returns headwords given a list.
int64_t AddConfusables(TLexicon& lex, const TBuildOptions& options);
// Irregular forms from WordNet's *.exc, AdjEnds and the doubling lists. Returns lines.
int64_t BuildMorpherLists(TLexicon& lex, const TBuildOptions& options);
// The inflected forms of SCOWL's smallest lists (TLexicon::FormLevels), filed by the
// sound key of their spelling too. Needs the morpher lists. Returns the forms.
int64_t AddCommonForms(TLexicon& lex, const TBuildOptions& options);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_BUILD_STAGES_H_
