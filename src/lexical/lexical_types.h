// The shared vocabulary of the dictionary: parts of speech, relation kinds, usage and
// locale labels, inflection kinds and see-also kinds, with their stored ordinals (never
// reorder them: they are bytes in the database file), their set masks, display names
// and one-letter codes. Constant data; thread-safe.
#ifndef LEXIVO_LEXICAL_LEXICAL_TYPES_H_
#define LEXIVO_LEXICAL_LEXICAL_TYPES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lexivo {

enum class TWordType : uint8_t {
  Noun, Verb, Adj, Adv, Preposition, Conjunction, Pronoun, Interjection,
  Abbreviation, Prefix, CombiningForm, Phrase, Other
};
constexpr int kWordTypeCount = 13;

enum class TSynType : uint8_t {
  Antonym, Attribute, Derived, Parts, TypeOf, Types, PartOf, Participle,
  SeeAlso, Topic, OnTopic, Similar, Synonym, Nearest
};
constexpr int kSynTypeCount = 14;
constexpr int kStoredLinkKinds = 12;  // kinds 0..11 appear in synset links

enum class TWordUsage : uint8_t {
  EngInt, EngUK, EngUS, EngCA, EngEng, EngAU, EngIE, EngNZ, EngZA, EngAsia,
  Vulgar, Offensive, Archaic, NonStandard, Dialect, BaseVocab, Informal, Formal,
  Rare, Technical, Literary
};
constexpr int kWordUsageCount = 21;

enum class TDerivedForm : uint8_t {
  Root, Plural, ThirdPerson, Past, PastParticiple, Ing, Comparitive, Superlative,
  OtherDerived
};
constexpr int kDerivedFormCount = 9;

enum class TSeeAlsoWordKind : uint8_t {
  SeeAlsoRoot, SeeAlsoForm, SeeAlsoLink, SeeAlsoNoLink, SeeAlsoFragment
};
constexpr int kSeeAlsoWordKindCount = 5;

enum class TDerivedKind : uint8_t {
  DerivedOther, DerivedAntonym, DerivedDiminutive, DerivedSim, DerivedTooMuch,
  DerivedToolittle, DerivedAgain
};

// Sets are bit masks: bit i stands for the value with ordinal i.
using TWordTypeSet = uint16_t;
using TSynTypeSet = uint16_t;
using TWordUsages = uint32_t;

constexpr TWordTypeSet kAllWordTypes = 0x1FFF;
constexpr TWordUsages kAllUsagesMask = 0x1FFFFF;  // bits 0..20

constexpr TWordUsages LocaleUsages = 0x3FF;
constexpr TWordUsages RegisterUsages = 0x1FFC00;
constexpr TWordUsages StrongUsages = 0x7C00;
constexpr TWordUsages DefaultFlagUsages = 0xF000;
constexpr TWordUsages BaseVocabUsage = 0x8000;

constexpr TWordTypeSet WordTypeBit(TWordType t) { return static_cast<TWordTypeSet>(1u << static_cast<int>(t)); }
constexpr TSynTypeSet SynTypeBit(TSynType t) { return static_cast<TSynTypeSet>(1u << static_cast<int>(t)); }
constexpr TWordUsages UsageBit(TWordUsage u) { return 1u << static_cast<int>(u); }
constexpr bool HasWordType(TWordTypeSet s, TWordType t) { return (s & WordTypeBit(t)) != 0; }
constexpr bool HasSynType(TSynTypeSet s, TSynType t) { return (s & SynTypeBit(t)) != 0; }
constexpr bool HasUsage(TWordUsages s, TWordUsage u) { return (s & UsageBit(u)) != 0; }

// A word with its usage labels: a synset member, a synonym, a nearest word.
struct TTaggedWord {
  std::u16string Word;
  TWordUsages Usage = 0;
  bool operator==(const TTaggedWord&) const = default;
};

// Display tables, indexed by ordinal (UTF-16 literals).
extern const char16_t* const WordTypeNames[kWordTypeCount];
extern const char16_t* const ShortWordTypeNames[kWordTypeCount];
extern const char16_t* const WordTypeMenuCaptions[kWordTypeCount];
extern const std::u16string_view WordTypeLetters;  // "nvarpcoibfCPx"
extern const char16_t* const SynTypeNames[13];     // ordinals 0..12 only
extern const std::u16string_view UsageLetters;     // "0BACEUINZSVOHXDFifRTL"

// Usage set to letters, members in ascending ordinal order ({EngUS, Informal} -> "Ai").
std::u16string UsagesToLetters(TWordUsages usages);
// Letters to usage set: every known letter sets its member; others are ignored.
TWordUsages LettersToUsages(std::u16string_view letters);

// Parses a part-of-speech text: trimmed, compared case-insensitively with the full and
// then the short name of ordinals 0..11. A match clears `custom`; otherwise the result
// is Other and `custom` receives the trimmed text.
TWordType ParseWordType(std::u16string_view text, std::u16string& custom);

// A byte read from a file as an enumeration; false when out of range.
bool ValidWordType(uint8_t b);
bool ValidSeeAlsoKind(uint8_t b);

}  // namespace lexivo

#endif  // LEXIVO_LEXICAL_LEXICAL_TYPES_H_
