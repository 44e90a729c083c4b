// How far a correction is from what the user typed, for ordering corrections: a
// weighted edit distance in which the slips people make most (a doubled or undoubled
// letter, one vowel for another, two neighbouring letters swapped, a silent letter left
// out) cost less than other edits, lowered for a word that sounds the same and for a
// word of the basic vocabulary, raised for a proper name or a phrase offered for a
// single lower-case word.
//
// Pure functions; thread-safe.
#ifndef LEXIVO_SUGGEST_CORRECTION_RANKING_H_
#define LEXIVO_SUGGEST_CORRECTION_RANKING_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lexical_types.h"

namespace lexivo {

// The weighted edit distance alone, letter case ignored.
double SpellingDistance(std::u16string_view typed, std::u16string_view candidate);

// The cost of offering `candidate` (with usage set `usage`) for `typed`; lower is likelier.
double CorrectionCost(std::u16string_view typed, std::u16string_view candidate, TWordUsages usage);

// Corrections of at most this cost are close enough that the spell checker is not asked.
constexpr double kCloseCorrectionCost = 1.0;

// Orders `words` by CorrectionCost, keeping the given order among equal costs.
void RankCorrections(std::u16string_view typed, std::vector<std::u16string>& words,
                     const std::function<TWordUsages(std::u16string_view word)>& usage_of);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_CORRECTION_RANKING_H_
