// TSpellingTranslator: respells running US English text for another English variety,
// word by word, from the stored US-to-British pair list ("color=colour", one pair a line).
// A British part that begins with ";" marks a pair whose US spelling Canadian English
// shares. The morpher builds one lazily from its pair list and keeps it.
//
// Immutable after construction; Translate may be called from several threads at once.
#ifndef LEXIVO_MORPH_SPELLING_TRANSLATOR_H_
#define LEXIVO_MORPH_SPELLING_TRANSLATOR_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "util/shared_text.h"

namespace lexivo {

class TSpellingTranslator {
 public:
  // Builds the translator from the UTF-8 pair list. Lines end with CR, LF or CR LF and are
  // split at their first "="; a line without "=" or with an empty side is skipped, so a
  // stray line can never delete a word from the text. The pairs are kept sorted by US word
  // (ordinal), whatever order the list has; of duplicate US words the first line wins.
  // The list is shared, not copied: the translator reads it in place.
  explicit TSpellingTranslator(TSharedText pairs_utf8);
  TSpellingTranslator(const TSpellingTranslator&) = delete;
  TSpellingTranslator& operator=(const TSpellingTranslator&) = delete;

  // True when the list held no usable pair.
  bool Empty() const { return FLines.empty(); }

  // Returns `s` respelled for variety `lang`: every word (a maximal run of Latin-1 letters
  // and digits of the index fold table) that is a US word of the list, compared exactly,
  // becomes its British part; for EngCA a US spelling marked Canadian stays. With `tag`
  // each changed word is written "{{British|US}}". EngUS text is returned unchanged. A
  // final one-character word that follows a separator is left as it is.
  std::u16string Translate(std::u16string_view s, TWordUsage lang, bool tag) const;

  // Picks what a listed word becomes: given the word as it stands (US) and its spelling
  // for the variety, returns one of the two.
  using TChoice = std::function<std::u16string_view(std::u16string_view us, std::u16string_view other)>;
  // As Translate without tags, but every listed word is written as `choose` decides; for
  // EngUS the other spelling offered is the British one.
  std::u16string Respell(std::u16string_view s, TWordUsage lang, const TChoice& choose) const;

 private:
  // The British part for `word` (UTF-8), empty when it is not a listed US word.
  std::string_view Find(std::string_view word) const;
  std::string_view US(uint32_t line) const;

  // Walks the words of `s`, copying the text between them and calling
  // emit(out, word, its spelling for `lang`) for each word.
  template <typename Emit>
  std::u16string Walk(std::u16string_view s, TWordUsage lang, const Emit& emit) const;

  // The list as stored: the translator reads its lines in place, knowing only where each
  // usable one starts, so building one costs a pass over the text and no copy of it.
  TSharedText FText;
  std::vector<uint32_t> FLines;  // starts of the usable lines, sorted by US word (bytes)
};

}  // namespace lexivo

#endif  // LEXIVO_MORPH_SPELLING_TRANSLATOR_H_
