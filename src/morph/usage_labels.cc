/*
 * Produces the text label for a usage bit set, reduces a set to its locales, and merges two sets
 * when one word is added to a list twice. TMergedWordList uses the merge to keep one entry per
 * case-insensitive word.
 */
#include "morph/usage_labels.h"

#include <algorithm>

#include "util/text.h"

namespace lexivo {

namespace {
bool Has(TWordUsages u, TWordUsage m) { return HasUsage(u, m); }
}  // namespace

std::u16string UsageLabel(TWordUsages u, bool long_form) {
  using enum TWordUsage;
  std::u16string t;
  std::u16string brit;
  // Pieces are appended in a fixed order, each ending in ", ": British first, then North American,
  // then other locales, then registers.
  if (Has(u, EngUK)) {
    brit = long_form ? (Has(u, EngCA) ? u"British Isles and commonwealth, "
                                      : u"British Isles and commonwealth except Canada, ")
                     : u"Brit, ";
  } else if (Has(u, EngEng)) {
    brit = u"UK, ";
  }
  if (long_form && !brit.empty()) brit = u"the " + brit;
  t += brit;
  if (Has(u, EngUS)) {
    if (Has(u, EngCA))
      t += long_form ? u"North America, " : u"N. Amer, ";
    else
      t += long_form ? u"the US, " : u"US, ";
  } else if (Has(u, EngCA)) {
    // In long form Canada is not named beside the UK, whose text already covers the commonwealth.
    if (!long_form)
      t += u"Cdn, ";
    else if (!Has(u, EngUK))
      t += u"Canada, ";
  }
  if (Has(u, EngAU)) t += long_form ? u"Australia, " : u"Austral, ";
  if (Has(u, EngNZ)) t += long_form ? u"New Zealand, " : u"NZ, ";
  if (Has(u, EngIE)) t += u"Ireland, ";
  if (Has(u, EngZA)) t += u"S.Africa, ";
  if (Has(u, EngAsia)) t += u"Asia, ";
  static constexpr std::pair<TWordUsage, const char16_t*> kRegisters[] = {
      {Vulgar, u"vulgar, "},   {Offensive, u"offensive, "}, {Archaic, u"archaic, "},
      {NonStandard, u"non-standard, "}, {Dialect, u"dialect, "}, {Informal, u"informal, "},
      {Formal, u"formal, "},   {Rare, u"rare, "},           {Literary, u"literary, "},
      {Technical, u"technical, "}};
  for (const auto& [m, text] : kRegisters)
    if (Has(u, m)) t += text;
  // The final separator is cut. Long form then turns the last remaining ", " into " and ": UK plus
  // US gives "the British Isles and commonwealth except Canada and the US".
  if (!t.empty()) t.resize(t.size() - 2);
  if (long_form) {
    size_t comma = t.rfind(u", ");
    if (comma != std::u16string::npos) t.replace(comma, 2, u" and ");
  }
  return t;
}

TWordUsages UsageLocales(TWordUsages u) {
  TWordUsages l = u & ~RegisterUsages;
  return l ? l : LocaleUsages;
}

TWordUsages MergeUsages(TWordUsages a, TWordUsages b) {
  // A side that holds nothing but BaseVocabUsage makes the merge unrestricted. Otherwise shared
  // bits stay, the locales of both sides are united, and a union holding both UK and US drops its
  // locales: UK|Informal merged with US|Informal gives Informal.
  TWordUsages result = (a | b) & BaseVocabUsage;
  if ((a & ~BaseVocabUsage) == 0 || (b & ~BaseVocabUsage) == 0) return result;
  result |= a & b;
  if ((a & LocaleUsages) && (b & LocaleUsages)) result |= (a | b) & LocaleUsages;
  if (HasUsage(result, TWordUsage::EngUK) && HasUsage(result, TWordUsage::EngUS)) result &= ~LocaleUsages;
  return result;
}

void TMergedWordList::Add(std::u16string_view word, TWordUsages usage) {
  std::u16string key = UpperCase(word);
  // keys_ and words_ stay sorted and parallel: a new word is inserted at the same position in
  // both. A word whose upper-cased key already exists merges its usage and keeps its first
  // spelling.
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  size_t pos = static_cast<size_t>(it - keys_.begin());
  if (it != keys_.end() && *it == key) {
    words_[pos].Usage = MergeUsages(words_[pos].Usage, usage);
    return;
  }
  keys_.insert(it, std::move(key));
  words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(pos), TTaggedWord{std::u16string(word), usage});
}

void TMergedWordList::AddAll(const std::vector<TTaggedWord>& words, TWordUsages extra) {
  for (const auto& w : words) Add(w.Word, w.Usage | extra);
}

bool TMergedWordList::Contains(std::u16string_view word) const {
  return std::binary_search(keys_.begin(), keys_.end(), UpperCase(word));
}

}  // namespace lexivo
