/*
 * Turns a chosen English variety, a show option and a vulgar switch into two usage bit sets, the
 * hidden usages and the flagged usages. WordVisible and ListItemText then test each word against
 * these sets. Every setter stores its value and calls Recompute, so both sets follow the latest
 * settings whatever order the setters run in. Variety codes map to TWordUsage by array position,
 * and ApplyToMorpher passes the variety on to the morphology.
 */
#include "morph/usage_filter.h"

#include <array>

#include "morph/usage_labels.h"
#include "morph/word_morpher.h"

namespace lexivo {

namespace {

constexpr TWordUsages kVulgarUsages = UsageBit(TWordUsage::Vulgar) | UsageBit(TWordUsage::Offensive);

// The array position is the TWordUsage value: ParseEnglishVariety casts the index and
// EnglishVarietyCode indexes by the value, so this order must follow the enum's first ten members.
constexpr std::array<const char*, 10> kVarietyCodes = {"int", "uk", "us", "ca", "eng",
                                                       "au",  "ie", "nz", "za", "asia"};

// The locale set of a word: its locales, or every locale when it names none.
TWordUsages LocaleSet(TWordUsages f) { return UsageLocales(f); }

}  // namespace

std::optional<TWordUsage> ParseEnglishVariety(std::string_view code) {
  // Only ASCII A to Z are lowered, so "UK" and "Uk" both give EngUK; any other text must match a
  // code exactly.
  std::string lower(code);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (size_t i = 0; i < kVarietyCodes.size(); ++i)
    if (lower == kVarietyCodes[i]) return static_cast<TWordUsage>(i);
  return std::nullopt;
}

const char* EnglishVarietyCode(TWordUsage variety) {
  const auto i = static_cast<size_t>(variety);
  // A value past the ten codes, such as a register, gives "int" instead of reading outside the
  // array.
  return i < kVarietyCodes.size() ? kVarietyCodes[i] : "int";
}

TWordUsage EnglishVarietyFromLocale(std::string_view locale) {
  // Shorter names, and names without the "en_" prefix such as "C" or "de_DE", give EngInt. Only
  // the two characters after the prefix are compared, so a suffix such as ".UTF-8" is ignored.
  if (locale.size() < 5 || locale.substr(0, 3) != "en_") return TWordUsage::EngInt;
  const std::string_view country = locale.substr(3, 2);
  struct TCountry {
    std::string_view Code;
    TWordUsage Variety;
  } static constexpr kCountries[] = {
      {"US", TWordUsage::EngUS}, {"GB", TWordUsage::EngUK}, {"CA", TWordUsage::EngCA}, {"AU", TWordUsage::EngAU},
      {"NZ", TWordUsage::EngNZ}, {"IE", TWordUsage::EngIE}, {"ZA", TWordUsage::EngZA}, {"IN", TWordUsage::EngAsia},
      {"SG", TWordUsage::EngAsia}, {"HK", TWordUsage::EngAsia}, {"PH", TWordUsage::EngAsia}};
  for (const TCountry& c : kCountries)
    if (c.Code == country) return c.Variety;
  return TWordUsage::EngInt;
}

// For the defaults (EngInt, FlagOtherLocales, vulgar hidden) this makes the vulgar and offensive
// bits hidden and every locale flagged.
TUsageFilter::TUsageFilter() { Recompute(); }

void TUsageFilter::SetEnglishLanguage(TWordUsage value) {
  FEnglishLanguage = static_cast<size_t>(value) < kVarietyCodes.size() ? value : TWordUsage::EngInt;
  Recompute();
}

void TUsageFilter::SetShowOpt(TLocaleShowOpt opt) {
  FShowOpt = opt;
  Recompute();
}

void TUsageFilter::SetHideVulgar(bool hide) {
  FHideVulgar = hide;
  Recompute();
}

void TUsageFilter::Recompute() {
  const TWordUsage value = FEnglishLanguage;
  FHideUsages = FHideVulgar ? kVulgarUsages : 0;
  FFlagUsages = DefaultFlagUsages;
  if (value != TWordUsage::EngInt) {
    TWordUsages* computed = nullptr;
    if (FShowOpt == TLocaleShowOpt::HideOtherLocales) {
      FHideUsages = (FHideUsages | LocaleUsages) & ~UsageBit(value);
      computed = &FHideUsages;
    } else if (FShowOpt == TLocaleShowOpt::FlagOtherLocales) {
      FFlagUsages = LocaleUsages & ~UsageBit(value);
      computed = &FFlagUsages;
    }
    // Australian, Irish, New Zealand and South African users read British words as
    // their own; UK users read words of England as their own.
    if (computed) {
      // Example: EngAU with HideOtherLocales hides every locale except AU and UK, so a word marked
      // UK alone still shows.
      switch (value) {
        case TWordUsage::EngAU:
        case TWordUsage::EngIE:
        case TWordUsage::EngNZ:
        case TWordUsage::EngZA:
          *computed &= ~UsageBit(TWordUsage::EngUK);
          break;
        case TWordUsage::EngUK:
          *computed &= ~UsageBit(TWordUsage::EngEng);
          break;
        default:
          break;
      }
    }
  } else if (FShowOpt == TLocaleShowOpt::HideOtherLocales) {
    // International users have no home locale, so Hide hides every locale-marked word and Flag
    // flags all of them.
    FHideUsages |= LocaleUsages;
  } else if (FShowOpt == TLocaleShowOpt::FlagOtherLocales) {
    FFlagUsages = LocaleUsages;
  }
}

void TUsageFilter::ApplyToMorpher(TWordMorpher& morpher) const {
  // SetDefEnglish runs after SetPreferBritish, so for EngInt the environment's locale overrides
  // the choice made here.
  morpher.SetPreferBritish(FEnglishLanguage != TWordUsage::EngUS);
  morpher.ClearTranslator();
  if (FEnglishLanguage == TWordUsage::EngInt) morpher.SetDefEnglish();
}

bool TUsageFilter::WordVisible(TWordUsages f) const {
  if (FHideVulgar && (f & kVulgarUsages)) return false;
  if ((f & ~BaseVocabUsage) == 0) return true;
  return (LocaleSet(f) & ~FHideUsages) != 0;
}

std::optional<std::u16string> TUsageFilter::ListItemText(std::u16string_view word, TWordUsages f) const {
  // These first three checks repeat WordVisible's, so an item is returned exactly when WordVisible
  // is true.
  if (FHideVulgar && (f & kVulgarUsages)) return std::nullopt;
  if ((f & ~BaseVocabUsage) == 0) return std::u16string(word);
  const TWordUsages l = LocaleSet(f);
  if ((l & ~FHideUsages) == 0) return std::nullopt;
  // The word is labelled when every one of its locales is flagged or when it has a strong
  // register. Example: EngUS with Flag and a UK word; the flags are all locales except US, no
  // locale is left unflagged, and the item becomes "w [Brit]". An empty label leaves the bare
  // word.
  if ((l & ~FFlagUsages) == 0 || (f & StrongUsages)) {
    const std::u16string label = UsageLabel(f, false);
    if (!label.empty()) return std::u16string(word) + u" [" + label + u"]";
  }
  return std::u16string(word);
}

}  // namespace lexivo
