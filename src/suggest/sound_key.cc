/*
 * Builds short sound keys and vowel-sound strings for English words. SoundKeyOfSpelling
 * lower-cases the word to a-z and walks it letter by letter. At each letter it picks a sound from
 * that letter and up to two letters after it, and sometimes consumes those letters.
 * SoundKeyOfPronunciation maps each pronunciation character to one sound. Both feed a TKeyBuilder,
 * which adds the leading "A" and drops a sound equal to the one before it, so both kinds of key
 * come out in one form. VowelSoundsOfSpelling gives each vowel spelling a class, and
 * VowelSoundsMatch compares two such strings with "*" as a wildcard.
 */
#include "suggest/sound_key.h"

#include <string_view>

namespace lexivo {

namespace {

// Y always counts as a vowel here; only VowelSoundsOfSpelling treats a y at the start differently.
bool IsVowelLetter(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }
bool IsSoftening(char c) { return c == 'e' || c == 'i' || c == 'y'; }

class TKeyBuilder {
 public:
  // The first sound decides the leading mark: a vowel first gives "A".
  void Vowel() {
    // Only a vowel heard before any consonant writes "A". The 'h' case calls nothing and leaves
    // started_ false, so "honest" still starts with "A".
    if (!started_) out_ = "A";
    started_ = true;
  }
  // Vowels write nothing, so a sound equal to the last one is dropped even across vowels: "bob"
  // gives "B", "wizzard" gives WSRD.
  void Sound(char c) {
    started_ = true;
    if (out_.empty() || out_.back() != c) out_ += c;
  }
  void Sounds(std::string_view s) {
    for (char c : s) Sound(c);
  }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  bool started_ = false;
};

}  // namespace

std::string SoundKeyOfSpelling(std::u16string_view word) {
  std::string w;
  w.reserve(word.size());
  for (char16_t c : word) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c >= u'a' && c <= u'z') w += static_cast<char>(c);
  }
  const size_t n = w.size();
  // Reads '\0' past the end, so n1 and n2 need no bounds checks and never match a letter.
  auto at = [&](size_t i) { return i < n ? w[i] : '\0'; };
  TKeyBuilder key;
  for (size_t i = 0; i < n; ++i) {
    const char c = w[i], n1 = at(i + 1), n2 = at(i + 2);
    switch (c) {
      case 'a': case 'e': case 'i': case 'o': case 'u': case 'y':
        key.Vowel();
        break;
      case 'b':
        if (!(i + 1 == n && i > 0 && w[i - 1] == 'm')) key.Sound('B');  // lamb, climb
        break;
      case 'c':
        if (n1 == 'h') {
          key.Sound(n2 == 'r' || n2 == 'l' ? 'K' : 'C');  // chrome, chlorine; church
          // Each ++i or i += 2 consumes letters already coded, so the loop does not code them
          // again.
          ++i;
        } else if (n1 == 'k' || n1 == 'q') {
          key.Sound('K');
          ++i;
        } else if (n1 == 'i' && i > 0 && (n2 == 'a' || n2 == 'o' || n2 == 'e' || n2 == 'u')) {
          // The i is not consumed here; it is coded next as a vowel, which writes nothing after
          // the first sound.
          key.Sound('X');  // special, social, ancient
        } else {
          key.Sound(IsSoftening(n1) ? 'S' : 'K');
        }
        break;
      case 'd':
        if (!(n1 == 'g' && IsSoftening(n2))) key.Sound('D');  // edge
        break;
      case 'g':
        if (n1 == 'h') {
          if (i == 0) {
            key.Sound('G');  // ghost
          } else if (i + 2 == n && i >= 2 && w[i - 1] == 'u' && (w[i - 2] == 'o' || w[i - 2] == 'a')) {
            // A final gh after "ou" or "au" is F: in "laugh" the g is at i = 3, and i + 2 equals n
            // = 5, with "au" before it.
            key.Sound('F');  // tough, laugh
          }
          // The h is consumed in every gh case, including the silent one.
          ++i;  // otherwise silent: night, high
        } else if (n1 == 'n' && (i == 0 || i + 2 == n)) {
          // gnome, sign: silent
        } else if (i > 0 && w[i - 1] == 'n' && !IsVowelLetter(n1)) {
          // sing, sings: the g is part of the n sound
        } else if (n1 == 'g') {
          key.Sound('G');
          ++i;
        } else {
          key.Sound(IsSoftening(n1) ? 'J' : 'G');
        }
        break;
      case 'h':
        break;
      case 'k':
        if (!(i == 0 && n1 == 'n')) key.Sound('K');  // knife
        break;
      case 'p':
        if (n1 == 'h') {
          key.Sound('F');
          ++i;
        } else if (!(i == 0 && (n1 == 's' || n1 == 'n' || n1 == 't'))) {  // psalm, pneumonia
          key.Sound('P');
        }
        break;
      case 'q':
        key.Sound('K');
        if (n1 == 'u') {
          // The u is consumed and coded W, so "quick" and "kwik" both give KWK.
          key.Sound('W');
          ++i;
        }
        break;
      case 's':
        if (n1 == 'h') {
          key.Sound('X');
          ++i;
        } else if (n1 == 'c' && n2 == 'h') {
          key.Sounds("SK");  // school
          i += 2;
        } else if (n1 == 'c' && IsSoftening(n2)) {
          key.Sound('S');  // science
          ++i;
        } else if (i > 0 && n1 == 'i' && (n2 == 'o' || n2 == 'a')) {
          key.Sound('X');  // mansion, vision
        } else {
          key.Sound('S');
        }
        break;
      case 't':
        if (n1 == 'h') {
          key.Sound('0');
          ++i;
        } else if (n1 == 'c' && n2 == 'h') {
          key.Sound('C');
          i += 2;
        } else if (i > 0 && n1 == 'i' && (n2 == 'o' || n2 == 'a')) {
          key.Sound('X');  // nation, partial
        } else {
          key.Sound('T');
        }
        break;
      case 'w':
        // wh gives W only before a vowel. A w before y, before a consonant or at the end codes
        // nothing.
        if (n1 == 'h' && IsVowelLetter(n2)) {
          key.Sound('W');
          ++i;
        } else if (IsVowelLetter(n1) && n1 != 'y') {
          key.Sound('W');
        }  // wr, ow, aw: no w sound
        break;
      case 'x':
        if (i == 0) {
          key.Sound('S');
        } else {
          // Sounds adds K and S one at a time, so a K just before is merged.
          key.Sounds("KS");
        }
        break;
      case 'z':
        key.Sound('S');
        break;
      default:  // f j l m n r v
        key.Sound(static_cast<char>(c - 'a' + 'A'));
        break;
    }
  }
  return key.Take();
}

std::string SoundKeyOfPronunciation(std::u16string_view code) {
  TKeyBuilder key;
  for (char16_t c : code) {
    // Everything from the first '|' or ':' is ignored: "siN:sing|x" gives SN.
    if (c == u'|' || c == u':') break;
    switch (c) {
      case u'b': key.Sound('B'); break;
      case u'C': key.Sound('C'); break;
      case u'd': key.Sound('D'); break;
      // Both D and T give '0', the mark the spelling side writes for th.
      case u'D': case u'T': key.Sound('0'); break;
      case u'f': key.Sound('F'); break;
      case u'g': key.Sound('G'); break;
      case u'j': key.Sound('J'); break;
      case u'k': case u'X': key.Sound('K'); break;
      case u'l': key.Sound('L'); break;
      case u'm': key.Sound('M'); break;
      case u'n': case u'N': key.Sound('N'); break;
      case u'p': key.Sound('P'); break;
      case u'r': key.Sound('R'); break;
      case u's': case u'z': key.Sound('S'); break;
      case u'S': case u'Z': key.Sound('X'); break;
      case u't': key.Sound('T'); break;
      case u'v': key.Sound('V'); break;
      case u'w': key.Sound('W'); break;
      // Vowels carrying an r.
      case u'5': case u'F': case u'H': case u'J': case u'K': case u'P': case u'R': case u'U':
        // The vowel goes first, so such a character at the start writes "A" before the R: "Uz"
        // gives ARS.
        key.Vowel();
        key.Sound('R');
        break;
      case u'1': case u'2': case u'3': case u'4': case u'6': case u'7': case u'A': case u'E': case u'I':
      case u'L': case u'M': case u'O': case u'W': case u'Y': case u'a': case u'e': case u'i': case u'o':
      case u'u': case u'y': case u'\u00E3': case u'\u00F3': case u'\u00FA': case u'\u00FB':
        key.Vowel();
        break;
      default:  // h, stress and syllable marks
        break;
    }
  }
  return key.Take();
}

std::string VowelSoundsOfSpelling(std::u16string_view word) {
  std::string w;
  for (char16_t c : word) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c >= u'a' && c <= u'z') w += static_cast<char>(c);
  }
  const size_t n = w.size();
  // A y at position 0 is read as a consonant, so "yes" yields only "e".
  auto vowel_at = [&](size_t i) { return i < n && IsVowelLetter(w[i]) && !(w[i] == 'y' && i == 0); };
  auto starts = [&](size_t i, std::string_view p) { return std::string_view(w).substr(i, p.size()) == p; };
  // Spellings of one vowel sound, longest first; "*" where English spells several.
  static constexpr struct {
    std::string_view Letters;
    char Sound;
  } kGroups[] = {
      {"ough", '*'}, {"augh", 'Q'}, {"eigh", 'A'}, {"igh", 'I'}, {"ee", 'E'}, {"ea", '*'}, {"ei", '*'},
      {"ie", '*'},   {"oo", 'U'},   {"ew", 'U'},   {"ue", 'U'},  {"ui", '*'}, {"ai", 'A'}, {"ay", 'A'},
      {"ey", '*'},   {"oa", 'O'},   {"oe", 'O'},   {"ow", '*'},  {"ou", '*'}, {"oi", 'Y'}, {"oy", 'Y'},
      {"au", 'Q'},   {"aw", 'Q'},
  };
  std::string out;
  size_t i = 0;
  while (i < n) {
    if (!vowel_at(i)) {
      ++i;
      continue;
    }
    bool done = false;
    // Groups are tried in table order and the first match wins, so "ough" comes before "ou" and
    // "eigh" before "ei". The whole group is consumed, consonants included: "weigh" gives A.
    for (const auto& g : kGroups) {
      if (starts(i, g.Letters)) {
        out += g.Sound;
        i += g.Letters.size();
        done = true;
        break;
      }
    }
    if (done) continue;
    const char v = w[i];
    const bool last = i + 1 == n;
    // A final e after other letters ends the scan with no sound; an e that is the whole word is
    // kept.
    if (v == 'e' && last && i > 0) break;  // a silent final e
    if (v == 'y') {
      // A final y is "I" in words of at most three letters ("my") and "E" in longer ones ("happy"
      // gives aE); a y inside the word is "i".
      out += last ? (n <= 3 ? 'I' : 'E') : 'i';
    } else if (last) {
      out += v == 'o' ? 'O' : v == 'u' ? 'U' : v == 'i' ? 'E' : v;
    } else {
      // One consonant, then a final e (or -es, -ed): the vowel says its name.
      const size_t c = i + 1;
      // For "cakes", the a at 1 is followed by k, then e, then a final s, so it is long: "A". An
      // x, two consonants, or no e after the consonant leaves the vowel short.
      const bool long_vowel = c + 1 < n && !vowel_at(c) && w[c] != 'x' && w[c + 1] == 'e' &&
                              (c + 2 == n || (c + 3 == n && (w[c + 2] == 's' || w[c + 2] == 'd')));
      if (long_vowel) {
        out += static_cast<char>(v - 'a' + 'A');
        i = c + 2;  // the e that lengthens it is silent
        continue;
      }
      out += v;
    }
    ++i;
  }
  return out;
}

bool VowelSoundsMatch(std::string_view a, std::string_view b) {
  // Strings of different lengths never match, even with "*": "a*" and "a" differ. Two empty
  // strings match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && a[i] != '*' && b[i] != '*') return false;
  return true;
}

}  // namespace lexivo
