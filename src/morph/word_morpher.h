// TWordMorpher: English inflection. Produces forms of a root (plural, verb forms,
// comparative, superlative) and proposes candidate roots of an inflected word, from
// regular rules plus the irregular lists stored in the database. Also holds the US/UK
// spelling pairs and the sounds-alike groups, which travel in the same stream.
//
// One morpher belongs to each database; its lists are loaded once and not changed
// afterwards. Not safe for concurrent use (the spelling translator is built lazily).
#ifndef LEXIVO_MORPH_WORD_MORPHER_H_
#define LEXIVO_MORPH_WORD_MORPHER_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lexical/byte_stream.h"
#include "lexical/lexical_types.h"
#include "util/shared_text.h"

namespace lexivo {

class TListIndex;
class TSpellingTranslator;

class TWordMorpher {
 public:
  TWordMorpher();

  // The eight lists as LongBytes strings: irregular nouns, verbs, adjectives, AdjEnds,
  // DoubleLetterVerbs, DoubleLetterVerbsUK, EnglishTranslations, Homonyms. Loading throws
  // ELxError for a truncated or corrupt stream and then leaves every list as it was.
  // With `owner` the lists are read in place: the reader's bytes stay valid while it lives.
  void LoadFromStream(TByteReader& s, std::shared_ptr<const void> owner = nullptr);
  // Throws ELxError when a list is too long for its length field.
  void SaveToStream(TByteWriter& s) const;

  // PreferBritish := true unless the user's locale (LC_ALL / LC_MESSAGES / LANG) is US English.
  void SetDefEnglish();
  bool PreferBritish() const { return FPreferBritish; }
  void SetPreferBritish(bool b) { FPreferBritish = b; }
  // The plural of `s`, or empty when none should be formed. Multi-word terms and
  // capitalised words get a plural only with `compounds` (the last word inflected, "ice
  // creams"); `alt`, when given, then receives the plural with the first word inflected
  // ("ices cream"), else empty.
  std::u16string Pluralize(std::u16string_view s, std::u16string* alt = nullptr, bool compounds = false) const;
  // The ThirdPerson, Past, PastParticiple or Ing form of verb `s`; empty for words under two
  // characters and for any other ending.
  std::u16string ChangeVerb(std::u16string_view s, TDerivedForm ending) const;
  // The Comparitive or Superlative of adjective `s` ("happier", "more happy"); empty for words
  // under two characters and for any other ending.
  std::u16string ChangeAdj(std::u16string_view s, TDerivedForm ending) const;
  // Plural -> Pluralize (with `plural_compounds` as its `compounds`), verb endings ->
  // ChangeVerb, adjective endings -> ChangeAdj; `s` unchanged for Root and OtherDerived.
  std::u16string AlterRoot(std::u16string_view s, TDerivedForm derivation, bool plural_compounds = false) const;
  // Each word replaced by AlterRoot of it, or by itself + "*" when that is empty.
  void MapRoots(std::vector<std::u16string>& words, TDerivedForm ending) const;
  void MapRoots(std::vector<TTaggedWord>& words, TDerivedForm ending) const;
  // Appends the inflections of `s` read as part of speech `t`, each with its kind: a noun's
  // plural; an adjective's comparative and superlative; a verb's -ing, third person and past.
  // Forms that come out empty are left out; other parts of speech add nothing. With
  // `plural_compounds` multi-word terms and capitalised words get a plural too.
  void GetDerivedForms(std::u16string_view s, TWordType t, std::vector<std::pair<std::u16string, TDerivedForm>>& out,
                       bool plural_compounds = false) const;
  // Display text of the irregular or notable forms of `s` as a noun, verb or adjective
  // ("went, gone, going, goes"; "travelled, travelling, or [US] traveled, traveling"), at most 200
  // characters; empty when there is nothing notable.
  std::u16string GetIrregForms(std::u16string_view s, TWordType t) const;

  // Candidate roots of `in` read as an inflected noun, verb or adjective. Each appends its
  // candidates (never an empty one) to `roots`. GetNounRoot and GetAdjRoot return 1 when the
  // irregular list gave the roots, else the number appended; GetVerbRoot returns the number
  // appended. The verb and adjective finders set `form` to the inflection they read. With
  // `check_valid` candidates the lists contradict are dropped.
  int GetNounRoot(std::u16string_view in, std::vector<std::u16string>& roots, bool check_valid) const;
  int GetVerbRoot(std::u16string_view in, std::vector<std::u16string>& roots, TDerivedForm& form,
                  bool check_valid) const;
  int GetAdjRoot(std::u16string_view in, std::vector<std::u16string>& roots, TDerivedForm& form,
                 bool check_valid) const;

  // Respells US text for variety `lang` (see TSpellingTranslator); EngUS text, or any text
  // when there is no pair list, comes back unchanged. The translator is built on first use
  // and dropped when the pair list is replaced.
  std::u16string TranslateEnglish(std::u16string_view s, TWordUsage lang, bool tag = false);
  // Respells US text for `lang` letting `choose` pick, for every listed word, between its
  // US spelling and its spelling for `lang` (the British one for EngUS); see
  // TSpellingTranslator::Respell. Text comes back unchanged when there is no pair list.
  std::u16string RespellEnglish(std::u16string_view s, TWordUsage lang,
                                const std::function<std::u16string_view(std::u16string_view us,
                                                                        std::u16string_view other)>& choose);
  // Frees the spelling translator; the next translation builds it again.
  void ClearTranslator();

  // The raw lists (UTF-8), for the builder and the windows.
  TSharedText Irregulars[3];
  TSharedText AdjEnds;
  TSharedText DoubleLetterVerbs;
  TSharedText DoubleLetterVerbsUK;
  // The US/UK spelling pairs ("color=colour", one a line). Replacing them drops the
  // translator, so that a translation never uses an old list.
  const TSharedText& EnglishTranslations() const { return FEnglishTranslations; }
  void SetEnglishTranslations(TSharedText pairs);
  TSharedText Homonyms;

 private:
  // Offers a candidate root, applying the list checks when `check_valid` is on.
  void OfferNoun(std::u16string c, std::u16string_view s, std::u16string_view in,
                 std::vector<std::u16string>& roots, bool check_valid) const;
  void OfferVerb(std::u16string c, std::u16string_view s, TDerivedForm form, bool non_doubling,
                 std::vector<std::u16string>& roots, bool check_valid) const;
  void OfferAdj(std::u16string c, std::u16string_view s, std::vector<std::u16string>& roots,
                bool check_valid) const;
  // Pluralize without the clearing of `alt`.
  std::u16string PluralOf(std::u16string_view s, std::u16string* alt, bool compounds) const;
  // The verb form built by the regular rules (no list consulted except for a phrase's head).
  std::u16string RegularVerb(std::u16string_view s, TDerivedForm ending) const;
  // True when the letter key of `verb` is a line of either doubling list.
  bool IsDoublingVerb(std::u16string_view verb) const;
  // The index of `list`, one of the lists above, by the text before `separator`; built
  // on first use and kept while the list is.
  const TListIndex& Index(const TSharedText& list, char separator) const;

  // Shared with the translator, which reads it in place.
  TSharedText FEnglishTranslations;
  bool FPreferBritish = true;
  std::shared_ptr<const TSpellingTranslator> FTranslator;
  mutable std::vector<std::shared_ptr<const TListIndex>> FIndexes;
};

}  // namespace lexivo

#endif  // LEXIVO_MORPH_WORD_MORPHER_H_
