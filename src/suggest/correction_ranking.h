// How far a correction is from what the user typed, for ordering corrections: a
// weighted edit distance in which the slips people make most (a doubled or undoubled
// letter, one vowel for another, two neighbouring letters swapped, a silent letter left
// out) cost less than other edits, lowered for a word that sounds the same and for a
// word that a rule of known English spelling confusions produced, raised the rarer the
// word is, and raised for a proper name or a phrase offered for a single lower-case
// word.
//
// Pure functions; thread-safe.
#ifndef LEXIVO_SUGGEST_CORRECTION_RANKING_H_
#define LEXIVO_SUGGEST_CORRECTION_RANKING_H_

#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"

namespace lexivo {

// The weighted edit distance alone, letter case ignored.
double SpellingDistance(std::u16string_view typed, std::u16string_view candidate);

struct TCorrectionCandidate {
  std::u16string Word;
  TWordUsages Usage = 0;   // of its dictionary entry
  bool FromRules = false;  // made by a rule of known confusions, not by a letter edit
  // How common the word is (suggest/word_sounds.h): 1 for the commonest to 10, 0 for
  // a word in no list. Only read when `Levels` is set (the database has the table);
  // otherwise the basic-vocabulary label stands in.
  int Level = 0;
  bool Levels = false;
  // Its pronunciation has the typed word's sound key: spelt by ear, it would be typed so.
  bool SoundsAlike = false;
};

// The cost of offering `c` for `typed`; lower is likelier.
double CorrectionCost(std::u16string_view typed, const TCorrectionCandidate& c);

// Corrections of at most this cost are close enough that the spell checker is not asked.
constexpr double kCloseCorrectionCost = 1.0;

// Orders `candidates` by CorrectionCost, keeping the given order among equal costs.
void RankCorrections(std::u16string_view typed, std::vector<TCorrectionCandidate>& candidates);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_CORRECTION_RANKING_H_
