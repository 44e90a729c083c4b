// Pronunciation codes for the root-word records: the stored notation of one character per
// sound ("sl2p" for sleep, "k35" for car), made from the CMU pronouncing dictionary (a
// festival lexicon: ARPAbet phones in syllables with stress) and from espeak-ng's ASCII
// phoneme mnemonics, with the British form where it differs from the North American one.
//
// The code alphabet: vowels 2 (sleep) 3 (arm) 4 (food) 6 (cold) 7 (air, British) A (day)
// E (coiffeur) F (air) H (power) I (eye) J (tour) K (fire) L, M (nasal, croissant,
// melange) O (own) P (for) R (turn) U (here) W (now) Y (boy) a (fat) e (egg) i (sit)
// o (law) u (agree) ã (past) ó (on) ú (up) û (put); 5 an r that only rhotic accents sound
// (car = k35); 1 a "yoo" that North America says "oo" (new = n1); consonants b d f g h j k
// l m n p r s t v w y z as in English, C (ch) D (that) N (sing) S (sh) T (thin) X (loch)
// Z (measure). A word of two or more vowels marks its first stressed syllable with "'" and
// further stressed syllables with "`". ":" separates alternatives and "|" a North American
// form from a British one.
//
// Pure functions; thread-safe.
#ifndef LEXIVO_BUILDER_PRON_CODES_H_
#define LEXIVO_BUILDER_PRON_CODES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lexivo {

// One entry of a festival lexicon.
struct TCmuEntry {
  std::string Word;    // as written in the file
  std::string Pos;     // festival's part-of-speech tag: "nil", "n", "v", "j", "dt", ...
  std::u16string Code;  // the North American code
};

// Parses one line of a festival lexicon, ("word" pos (((phones) stress) ...)). Returns
// false for a line that holds no entry (blank, a ";" comment, the "MNCL" header). Throws
// ELxError "<path>:<line_no>: ..." for a malformed entry or an unknown phone.
bool ParseCmuLine(std::string_view line, TCmuEntry& entry, const std::string& path, int64_t line_no);

// The code of espeak-ng's ASCII phoneme mnemonics for one word, the phonemes separated by
// "_" and stress written "'" (primary) or "," (secondary) before a vowel. Returns empty
// when a mnemonic has no code.
std::u16string EspeakToCode(std::string_view phonemes);

// The stored pronunciation of a word from its North American code `na` (CMU's or
// espeak's) and espeak's US and British codes (both empty when espeak is not used).
// When `na` marks several stressed syllables and espeak's US code has its main stress on
// another of them (same number of vowels), that syllable becomes the main stress.
// When `na` matches espeak's US code (same consonants and main stress, like vowels), the
// vowels CMU merges are taken from espeak (the "ó" of hot, the "o" of law, the "3" of
// father, the "ã" of path). When espeak's British code differs from its US code only by
// the "y" of new and tune, those "4"s become "1"; when it differs otherwise, `Brit` holds
// the British code.
struct TVarietyPron {
  std::u16string NAmer;
  std::u16string Brit;  // empty: the North American code serves every variety
};
TVarietyPron MergeVarieties(const std::u16string& na, const std::u16string& us_espeak,
                            const std::u16string& gb_espeak);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_PRON_CODES_H_
