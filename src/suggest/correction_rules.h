// The catalogue of English spelling confusions the corrections are made from: each rule
// replaces one spelling by another ("ent" for "ant", "ph" for "f") anywhere, at the start
// or at the end of a word. Four groups, tried in order; the order inside a group is the
// ranking of the corrections, so it must not be changed lightly.
//
// Constant data; thread-safe.
#ifndef LEXIVO_SUGGEST_CORRECTION_RULES_H_
#define LEXIVO_SUGGEST_CORRECTION_RULES_H_

#include <span>
#include <string_view>

namespace lexivo {

enum class TRuleWhere : unsigned char { Anywhere, AtStart, AtEnd };

struct TSubstRule {
  std::u16string_view Search;
  std::u16string_view Replace;
  TRuleWhere Where;
  int Lowest;               // lowest 1-based position at which a match counts
  bool Both;                // also try the reverse rule (Replace back to Search)
  char16_t NotAfter;        // a match just after this character is skipped (0: none)
  bool NotAfterCapitalVowel;  // a match just after A, E, I, O or U is skipped
  std::u16string_view UnlessWordHas = {};  // the rule is skipped for words holding this
};

// Group A always runs; B while fewer than 3 corrections were found; C after the spell
// checker, again while fewer than 3; D only when nothing was found.
enum class TRuleGroup { A, B, C, D };
std::span<const TSubstRule> CorrectionRules(TRuleGroup group);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_CORRECTION_RULES_H_
