// TSynset: one sense — the words that share it, a definition, usage examples, an
// optional custom part-of-speech label and typed links to other synsets.
//
// Stored record: the arithmetic code of the link kinds and word numbers, one 3-byte
// target offset per link, then the synset text substitution-compressed and ended by a
// 0 byte; at most 4096 bytes in all. The text (UTF-8 before compression) reads
//   words ":" ["{" label "}"] definition {"\n" example}
// where words are tagged words ("colour^B") separated by ";" and "^" in an example
// stands for the word looked up.
//
// The compressor is passed in, since each database has its own substitution table.
// A synset owns its lists; it is not safe for concurrent use.
#ifndef LEXIVO_ENGINE_SYNSET_H_
#define LEXIVO_ENGINE_SYNSET_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lexical/byte_stream.h"
#include "engine/data_compressor.h"
#include "lexical/lexical_types.h"

namespace lexivo {

class TWordMorpher;

// An example (stored in US spelling) as a reader of `language` sees it: respelled for
// that variety, except that a word that spells the headword or one of its forms in
// either spelling keeps the headword's own spelling ("color" in a British reader's
// example of "color", "colour" in an American reader's example of "colour"), so that
// the example still shows the word it illustrates. `upper_forms` holds the headword and
// its forms, upper-cased.
std::u16string RespellExample(std::u16string_view stored, TWordMorpher& morpher, TWordUsage language,
                              const std::vector<std::u16string>& upper_forms);

constexpr int32_t kMaxSynsetRecord = 4096;
constexpr uint8_t kMaxWordNumber = 27;

// One link. PointFrom / PointTo: 0 for the whole synset, k >= 1 for its k-th stored word.
struct TPointRec {
  TSynType PointerType = TSynType::Antonym;
  int32_t Point = 0;  // offset of the target synset
  uint8_t PointFrom = 0;
  uint8_t PointTo = 0;
  bool operator==(const TPointRec&) const = default;
};

class TSynset {
 public:
  TSynset() = default;
  virtual ~TSynset() = default;

  // Empties the definition, examples, custom label, both word lists, word ids, key word,
  // kept raw text and the examples cache, and resets WordLocale and DerivedForm. Links,
  // ID, WordType and the provider fields stay.
  virtual void Clear();

  // Loads one record from `buf` = the bytes from the record's offset up to
  // min(offset + 4096, end of the synset area), replacing the words, text, links, key
  // word and everything derived from them; ID, WordType, DontExpandTextData and the
  // provider fields are the caller's and stay. Returns the bytes the record occupies.
  // Throws ELxError (corrupt) for a record that would run past `buf`, a link code with
  // no end mark, or text without its 0 byte.
  virtual int32_t LoadFromStream(std::span<const uint8_t> buf, const TDataCompressor& comp);

  // Writes one record; returns its size. Nothing is written when it throws ELxError
  // naming the synset (its first word): a record over 4096 bytes, a link kind above 11,
  // a word number above 27, a target over 24 bits, or text that would read back
  // differently (a ";", ":" or "^" inside a word, a line break inside a word, label,
  // definition or example, a "}" in the label, an unlabelled definition opening with
  // "{", an empty example, a 0 character).
  virtual int32_t SaveToStream(TByteWriter& s, const TDataCompressor& comp) const;

  // Marks which word the synset was reached by: the first stored word equal to `value`,
  // else the first whose index key equals that of `value`. Removes it from Words, sets
  // WordLocale to its usage set and keeps only the links of the whole synset and of that
  // word. Throws ELxKeyWordError when no word matches.
  void SetKeyWord(std::u16string_view value);
  const std::u16string& KeyWord() const { return FKeyWord; }

  int NumPs() const { return static_cast<int>(Links.size()); }
  TSynTypeSet GetPointerTypes() const;
  bool HasLink(int32_t target, TSynType t) const;
  // Appends a zeroed link and returns it (valid until the next change of Links).
  TPointRec& AddLink();
  // Throws ELxError when `i` is out of range.
  void DeleteLink(int i);

  // The custom label when set, else the full (short) name of WordType.
  std::u16string GetWordTypeStr() const;
  std::u16string GetShortWordTypeStr() const;
  // Parses a part-of-speech name into WordType, or Other with the text as custom label.
  void SetTypeStr(std::u16string_view st);

  // Usage set and identifier of stored word `i` (of UnMappedWords). WordId is -1 when
  // none was set. Throw ELxError when `i` is not a stored word.
  TWordUsages WordUsages(int i) const;
  void SetWordUsages(int i, TWordUsages usages);
  int32_t WordId(int i) const;
  void SetWordId(int i, int32_t id);

  // Splits "^"-tagged entries of UnMappedWords into word and usage set and makes Words
  // a copy of the result (for synsets that providers build from tagged text).
  void UseTaggedWordsToWords();

  // The examples that illustrate `word` (see RespellExample), with "^" replaced by
  // `word` cut before its first "[". Kept until called with another word or language or
  // with `force_redo`; the list belongs to the synset.
  const std::vector<std::u16string>& WordExamples(std::u16string_view word, TWordMorpher& morpher,
                                                  TWordUsage language, bool force_redo);

  std::string ReadDictData;  // the compressed text, when DontExpandTextData
  bool DontExpandTextData = false;
  // Loading reads the words and links only: no definition, label or examples (for a
  // related sense of which only the words are shown).
  bool WordsOnly = false;
  std::u16string Definition;
  TDerivedForm DerivedForm = TDerivedForm::Root;
  int32_t ID = -1;  // file offset; -1 when not from the file
  std::vector<TTaggedWord> Words;          // the words other than the key word
  std::vector<TTaggedWord> UnMappedWords;  // all words as stored, in stored order
  std::vector<std::u16string> Examples;
  std::vector<TPointRec> Links;
  TWordType WordType = TWordType::Noun;
  std::u16string CustomTypeStr;
  int32_t Order = 0;
  TWordUsages WordLocale = 0;  // usage set of the key word
  // Set and read by sense providers only.
  bool NotEditable = false;
  int32_t CustomRowId = 0;
  bool IsGlossary = false;
  bool SharedCustom = false;

 private:
  void ParseText(std::u16string_view text);
  void ParseWords(std::u16string_view words);
  std::string BuildText(const TByteWriter& w) const;
  size_t StoredWord(int i) const;

  std::u16string FKeyWord;
  std::vector<int32_t> FWordIds;  // parallel to UnMappedWords when not empty
  std::vector<std::u16string> FKeyWordExamples;
  std::u16string FExamplesKeyWord;
  TWordUsage FExamplesLanguage = TWordUsage::EngInt;
  bool FExamplesValid = false;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_SYNSET_H_
