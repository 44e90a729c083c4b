// TUsageFilter: which words a user of one English variety sees, and with which label.
// Words of other locales are hidden, flagged or shown as the user chose; vulgar and
// offensive words can be hidden everywhere. The relation lists, the suggestions and
// the definitions ask it about each word.
//
// Plain value; safe to share read-only between threads.
#ifndef LEXIVO_MORPH_USAGE_FILTER_H_
#define LEXIVO_MORPH_USAGE_FILTER_H_

#include <optional>
#include <string>
#include <string_view>

#include "lexical/lexical_types.h"

namespace lexivo {

class TWordMorpher;

enum class TLocaleShowOpt : uint8_t { HideOtherLocales, FlagOtherLocales, ShowOtherLocales };

// The variety named by a short code ("int", "uk", "us", "ca", "eng", "au", "ie", "nz",
// "za", "asia"; any letter case), or nothing for any other text.
std::optional<TWordUsage> ParseEnglishVariety(std::string_view code);
// The short code of a locale value (the inverse of ParseEnglishVariety).
const char* EnglishVarietyCode(TWordUsage variety);

// The variety of a POSIX locale name ("en_GB.UTF-8" -> EngUK, "en_US" -> EngUS); EngInt
// for English of another country, for other languages and for "C" or an empty name.
TWordUsage EnglishVarietyFromLocale(std::string_view locale);

class TUsageFilter {
 public:
  // International English, other locales flagged, vulgar words hidden.
  TUsageFilter();

  // Sets the variety and recomputes the hidden and flagged usages from it, the
  // show option and the vulgar setting. REQUIRES: `value` is a locale (EngInt..EngAsia).
  void SetEnglishLanguage(TWordUsage value);
  // Changes the option or the vulgar setting and recomputes as SetEnglishLanguage does.
  void SetShowOpt(TLocaleShowOpt opt);
  void SetHideVulgar(bool hide);
  // The morphology's side of the variety: British spellings preferred unless US
  // English, the translator dropped (rebuilt for the new variety on next use).
  void ApplyToMorpher(TWordMorpher& morpher) const;

  TWordUsage EnglishLanguage() const { return FEnglishLanguage; }
  TLocaleShowOpt ShowOpt() const { return FShowOpt; }
  bool HideVulgar() const { return FHideVulgar; }
  TWordUsages HideUsages() const { return FHideUsages; }
  TWordUsages FlagUsages() const { return FFlagUsages; }

  // Whether a single word with usage set `f` is shown at all.
  bool WordVisible(TWordUsages f) const;
  // A word list's item for `word` with usage set `f`: nothing when the word is hidden,
  // else the word, followed by " [label]" when its locale is flagged or its register
  // is a strong one (vulgar, offensive, archaic, non-standard, dialect).
  std::optional<std::u16string> ListItemText(std::u16string_view word, TWordUsages f) const;

 private:
  void Recompute();

  TWordUsage FEnglishLanguage = TWordUsage::EngInt;
  TLocaleShowOpt FShowOpt = TLocaleShowOpt::FlagOtherLocales;
  bool FHideVulgar = true;
  TWordUsages FHideUsages = 0;
  TWordUsages FFlagUsages = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_MORPH_USAGE_FILTER_H_
