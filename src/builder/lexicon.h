// TLexicon: the dictionary as the builder assembles it, before it is written.
//
// Each build stage reads one source and adds to or refines this model (WordNet's
// synsets and senses, pronunciations, usage labels, spelling variants, morpher lists);
// the last stage hands it to TLxDatabaseWriter. Synsets and headwords refer to synsets
// by their index in `Synsets`. Not safe for concurrent use.
#ifndef LEXIVO_BUILDER_LEXICON_H_
#define LEXIVO_BUILDER_LEXICON_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lexical/lexical_types.h"
#include "morph/word_morpher.h"

namespace lexivo {

struct TBuildLink {
  TSynType Kind = TSynType::SeeAlso;
  int Target = 0;         // index into TLexicon::Synsets
  uint8_t From = 0;       // 1-based word number in this synset, 0 for the whole synset
  uint8_t To = 0;         // 1-based word number in the target, 0 for the whole synset
};

struct TBuildSynset {
  TWordType Pos = TWordType::Noun;
  std::vector<TTaggedWord> Words;  // stored order; usage letters where known
  std::u16string CustomLabel;      // empty for the standard parts of speech
  std::u16string Definition;
  std::vector<std::u16string> Examples;
  std::vector<TBuildLink> Links;
  std::string SourceId;  // where it came from, for messages ("noun 02084071")
};

struct TBuildSeeAlso {
  std::u16string Line;  // "word:letters"
  TSeeAlsoWordKind Kind = TSeeAlsoWordKind::SeeAlsoRoot;
  TWordUsages Usage = 0;
};

// Per part of speech differences of a headword (the noun and the verb "record").
struct TBuildOverride {
  TWordType Pos = TWordType::Noun;
  std::u16string Pron;
  TWordUsages Usage = 0;
};

struct TBuildHeadword {
  std::u16string Word;              // as stored: case kept, spaces for underscores
  TWordUsages Usage = 0;            // labels of the headword itself (index entry and record)
  std::vector<int> Senses;          // synset indexes, in the order they are shown
  std::u16string RootWord;          // set when the headword is only a form of another word
  std::u16string Pron;              // stored pronunciation code (record level)
  std::u16string Equiv;             // the spelling used in other locales
  std::vector<int32_t> PronSounds;
  std::vector<std::u16string> Confused;
  std::vector<TBuildSeeAlso> SeeAlso;  // related words (line 0, the root, is added on writing)
  std::vector<TBuildOverride> Overrides;
  int Level = 0;  // commonness: 1 (SCOWL size 10) to 10 (size 95), 0 when in no list
};

// Counts of records the builder had to cap or split to fit the file format, by rule.
struct TBuildLimits {
  std::map<std::string, int> Cases;  // rule -> number of cases
  void Count(const std::string& rule) { ++Cases[rule]; }
};

struct TLexicon {
  std::vector<TBuildSynset> Synsets;
  // Headwords by exact spelling; std::map keeps the build deterministic.
  std::map<std::u16string, TBuildHeadword> Headwords;
  // The morpher lists (irregular forms, AdjEnds, doubling verbs, US/UK pairs,
  // homophones) in their stored text forms, as the database's morpher will hold them.
  TWordMorpher Morpher;
  // Common words by sound key (suggest/sound_key.h), for the word-sounds table.
  std::map<std::string, std::vector<std::u16string>> SoundGroups;
  // Commonness levels of common inflected forms that are no headword ("writing").
  std::map<std::u16string, int> FormLevels;
  TBuildLimits Limits;

  // The headword for `word`, created empty when new.
  TBuildHeadword& Headword(const std::u16string& word) {
    TBuildHeadword& h = Headwords[word];
    if (h.Word.empty()) h.Word = word;
    return h;
  }
};

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_LEXICON_H_
