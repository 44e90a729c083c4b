// The help offered for a word, as text and as JSON fields: the base words it may be
// derived from, corrected spellings, words that sound alike, words often confused with
// it. Shared by `lexivo suggest` and the not-found part of `lexivo lookup`.
// Pure functions; thread-safe.
#ifndef LEXIVO_TOOLS_SUGGEST_OUTPUT_H_
#define LEXIVO_TOOLS_SUGGEST_OUTPUT_H_

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "suggest/suggestion_flow.h"

namespace lexivo {

struct TWordHelp {
  std::u16string Query;
  bool Found = false;
  std::vector<TBaseWord> DerivedFrom;
  std::vector<std::u16string> Corrections;
  std::vector<std::u16string> SoundsLike;
  std::vector<std::u16string> Confused;
};

// Lines "May be derived from: ...", "Try: ..." ("Also try: " after derived words),
// "Sounds like: ...", "Sometimes confused with: ..."; only those with words. UTF-16.
std::u16string WordHelpText(const TWordHelp& help);
// Adds "corrections": [...], "derived_from": [{"word": "...", "how": "..."}],
// "sounds_like": [...], "confused": [...] to `object`, in this order.
void AddWordHelpFields(nlohmann::ordered_json& object, const TWordHelp& help);
// The whole object: {"query": ..., "found": ..., and the fields above}.
std::string WordHelpJson(const TWordHelp& help);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_SUGGEST_OUTPUT_H_
