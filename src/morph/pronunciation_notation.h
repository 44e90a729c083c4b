// Pronunciation display: turns a stored pronunciation code (one character per sound,
// "sl2p" for sleep, ":" between alternatives, "|" between a North American and a British
// form) into a readable respelling for the user's English variety, plus a tooltip text
// that spells it out sound by sound with a key of example words. Pure and thread-safe.
#ifndef LEXIVO_MORPH_PRONUNCIATION_NOTATION_H_
#define LEXIVO_MORPH_PRONUNCIATION_NOTATION_H_

#include <string>
#include <string_view>

#include "lexical/lexical_types.h"

namespace lexivo {

// Returns the form of `code` for `variety`: for a code with "|", the British varieties
// (EngUK, EngAU, EngNZ) get the part after the first "|", the North American ones (EngUS,
// EngCA) the part before it; every other variety, and a code without "|", gets `code`
// unchanged.
std::u16string SelectPronunciationVariant(std::u16string_view code, TWordUsage variety);

struct TPronunciationText {
  std::u16string Pron;  // the respelling ("sleep"), alternatives joined by " or "
  std::u16string Hint;  // the sounds spaced out, a blank line, and "Key: " with example words
};

// What ends the North American form when both are shown: a semicolon, since a comma in a
// respelling is a stress mark.
inline constexpr std::u16string_view kNorthAmericanMark = u" [N. Amer]; ";

// Renders `code` for `variety`. Callers pass the code through SelectPronunciationVariant
// first; a code that still holds "|" is shown with both forms, the first followed by
// kNorthAmericanMark and the second by " [Brit]". With `key_only` the hint is only "Key: " and the example words. The key names
// each example word once, in order of first use, on lines of about 40 characters.
TPronunciationText FormatPronunciation(std::u16string_view code, TWordUsage variety, bool key_only);

}  // namespace lexivo

#endif  // LEXIVO_MORPH_PRONUNCIATION_NOTATION_H_
