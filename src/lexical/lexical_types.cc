/*
 * Holds the display names, menu captions and single-letter codes for word types, relation kinds
 * and usages. It converts between usage bitmasks and letter strings and parses a typed word-type
 * name.
 */
#include "lexical/lexical_types.h"

#include "util/text.h"

namespace lexivo {

const char16_t* const WordTypeNames[kWordTypeCount] = {
    u"Noun", u"Verb", u"Adjective", u"Adverb", u"Preposition", u"Conjunction", u"Pronoun",
    u"Interjection", u"Abbreviation", u"Prefix", u"Combining form", u"Phrase", u"Other"};
const char16_t* const ShortWordTypeNames[kWordTypeCount] = {
    u"Noun", u"Verb", u"Adj.", u"Adv.", u"Prep.", u"Conj.", u"Pron.",
    u"Int.", u"Abbreviation", u"Prefix", u"Comb.", u"Phrase", u"Other"};
const char16_t* const WordTypeMenuCaptions[kWordTypeCount] = {
    u"&Noun", u"Ver&b", u"&Adj.", u"A&dverb", u"Prep.", u"Con&j.", u"Pron.",
    u"&Int.", u"Abbreviation", u"Prefix", u"Comb.", u"Phrase", u"Other"};
// One letter per word type, in the same order as the name tables above: 13 letters for 13 names.
const std::u16string_view WordTypeLetters = u"nvarpcoibfCPx";
const char16_t* const SynTypeNames[13] = {
    u"Antonyms", u"Attribs", u"Derived", u"Parts", u"Type of", u"Types", u"Part of",
    u"Participle", u"See also", u"Topic", u"OnTopic", u"Similar", u"Synonyms"};
// The letter at index i stands for bit i of a usage mask. Upper and lower case are distinct codes,
// so 'I' and 'i' are different bits.
const std::u16string_view UsageLetters = u"0BACEUINZSVOHXDFifRTL";

// Letters come out in bit order, so bits 0 and 2 give "0A" whatever order they were set in.
std::u16string UsagesToLetters(TWordUsages usages) {
  std::u16string out;
  for (int i = 0; i < kWordUsageCount; ++i)
    if (usages & (1u << i)) out.push_back(UsageLetters[i]);
  return out;
}

// Letters not in UsageLetters are ignored and a repeated letter sets the same bit again. The
// result keeps only the low 24 bits.
TWordUsages LettersToUsages(std::u16string_view letters) {
  TWordUsages u = 0;
  for (char16_t c : letters) {
    size_t p = UsageLetters.find(c);
    if (p != std::u16string_view::npos) u |= 1u << p;
  }
  return u & 0xFFFFFF;
}

// Input is trimmed and matched case-insensitively against both the full and short names, so " adj.
// " gives Adjective and clears custom. The loop skips the last type, so any unmatched text,
// "other" included, is kept in custom and gives Other.
TWordType ParseWordType(std::u16string_view text, std::u16string& custom) {
  std::u16string t = Trim(text);
  std::u16string up = UpperCase(t);
  for (int i = 0; i < kWordTypeCount - 1; ++i) {
    if (up == UpperCase(WordTypeNames[i]) || up == UpperCase(ShortWordTypeNames[i])) {
      custom.clear();
      return static_cast<TWordType>(i);
    }
  }
  custom = t;
  return TWordType::Other;
}

// A stored byte is valid only when it is below the count, that is 0 to count-1.
bool ValidWordType(uint8_t b) { return b < kWordTypeCount; }
bool ValidSeeAlsoKind(uint8_t b) { return b < kSeeAlsoWordKindCount; }

}  // namespace lexivo
