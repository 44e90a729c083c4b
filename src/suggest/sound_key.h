// Sound keys: the consonant sounds of a word as a short ASCII string, so that a
// spelling made by ear ("kwik", "sikology", "nolege") meets the word it stands for
// ("quick", "psychology", "knowledge") although the two lie far apart in the index.
//
// Vowels leave no trace except at the start of the word (a leading "A"), so slips
// between vowels never change a key. Letters: B D F G J K L M N P R S T V W, "0" for
// th, "X" for sh/zh, "C" for ch. S and Z are one sound here, as are the two th sounds;
// h and y leave no trace; a run of one sound counts once.
//
// Two ways to a key: from a spelling, by English spelling rules (for the typed word
// and for every dictionary word), and from a stored pronunciation code (for dictionary
// words, whose real sounds then meet the typed word's guessed ones). The database
// builder files words under both; the suggestions look the typed word's key up.
//
// Pure functions; thread-safe.
#ifndef LEXIVO_SUGGEST_SOUND_KEY_H_
#define LEXIVO_SUGGEST_SOUND_KEY_H_

#include <string>
#include <string_view>

namespace lexivo {

// The key of a spelling; letters other than a-z (case ignored) are skipped. Empty for
// a word without letters.
std::string SoundKeyOfSpelling(std::u16string_view word);

// The key of a stored pronunciation code (one character a sound): its first
// North American alternative ("|" and ":" end it). Empty for an empty code.
std::string SoundKeyOfPronunciation(std::u16string_view code);

// The vowel sounds a spelling suggests, one class a syllable, guessed by English
// spelling rules: "nite" and "night" give "I" (the vowel of "eye"), "note" "O". A
// spelling that may stand for several sounds ("ough") gives "*". Letters other than
// a-z are skipped.
std::string VowelSoundsOfSpelling(std::u16string_view word);

// Whether two vowel-sound strings agree, "*" matching any one class.
bool VowelSoundsMatch(std::string_view a, std::string_view b);

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_SOUND_KEY_H_
