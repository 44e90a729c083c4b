// Root-word records: what belongs to a headword rather than to one of its senses.
//
// A TWordRootInfo holds the synset pointers of a headword, its pronunciation and
// recorded-pronunciation numbers, usage labels, spelling in other locales, the words
// it is confused with and its see-also list (line 0 the root word, then related words,
// each with a TSeeAlsoInfo). Where part of this differs between parts of speech, the
// record carries one TWordRootTypeInfo override per part of speech in WordTypes.
//
// Records are shared between the index entry that loaded one and the lookup results
// that show it through std::shared_ptr<TWordRootInfo>; the last holder frees it with its
// overrides (this takes the place of an explicit use count). A record and its overrides
// point at each other, so a record is neither copied nor moved. Not thread-safe.
#ifndef LEXIVO_ENGINE_ROOT_WORDS_H_
#define LEXIVO_ENGINE_ROOT_WORDS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexical/byte_stream.h"
#include "lexical/lexical_types.h"

namespace lexivo {

class TWordRootInfo;

// Bits of the stored Flags word: which optional fields follow.
constexpr uint16_t kRootHasUsage = 0x01;
constexpr uint16_t kRootHasPron = 0x02;
constexpr uint16_t kRootHasEquiv = 0x04;
constexpr uint16_t kRootHasPronSound = 0x08;
constexpr uint16_t kRootIsDerived = 0x10;  // informational; the index decides
constexpr uint16_t kRootHasConfused = 0x20;
constexpr uint16_t kRootHasSeeAlso = 0x40;
constexpr uint16_t kRootHasTypes = 0x80;

// The data that may differ by part of speech: the record's own values, or one override.
class TWordRootTypeInfo {
 public:
  TWordRootTypeInfo() = default;
  TWordRootTypeInfo(const TWordRootTypeInfo&) = delete;
  TWordRootTypeInfo& operator=(const TWordRootTypeInfo&) = delete;
  virtual ~TWordRootTypeInfo() = default;

  // Appends a recorded-pronunciation number.
  void AddPronSound(int32_t p) { FPronSound.push_back(p); }

  uint16_t Flags = 0;         // the flags read from the file (not kept up to date by edits)
  TWordUsages FWordUsage = 0;
  TWordRootInfo* Parent = nullptr;  // the record an override belongs to; null for the record
  std::u16string FPron;       // respelling notation, possibly several lines
  std::u16string FEquiv;      // the spelling used in other locales
  TWordType FWordType = TWordType::Noun;  // the part of speech of an override
  std::vector<int32_t> FPronSound;        // recorded-pronunciation numbers
};

// One see-also line's attributes (line 0, the root word, has none).
struct TSeeAlsoInfo {
  TSeeAlsoWordKind Kind = TSeeAlsoWordKind::SeeAlsoRoot;
  TDerivedKind DerivedKind = TDerivedKind::DerivedOther;  // not stored
  TWordUsages Usage = 0;
  bool operator==(const TSeeAlsoInfo&) const = default;
};

class TWordRootInfo : public TWordRootTypeInfo {
 public:
  TWordRootInfo() = default;

  // Reads one record at the reader's position, replacing everything this object held
  // (overrides handed out by InfoOfType before are freed). Fields the record does not
  // announce come out empty; RootWord is the see-also list's line 0, or empty when the
  // record has no see-also lines (the index then makes it the headword).
  // Usage sets are masked to the known labels. Throws ELxError (corrupt) for data
  // running past the reader's end or a see-also kind or override part-of-speech byte
  // out of range; the object is then left empty.
  void LoadFromStream(TByteReader& s);

  // Writes the record. A see-also list whose line 0 is not RootWord gets RootWord as
  // line 0; a derived form (IsDerivedForm with a RootWord) keeps its root even without
  // other see-also lines. Nothing is written when it throws ELxError, naming the root
  // word, for a value the format cannot hold: more than 255 pointers, overrides or
  // recorded sounds, a text over its length limit, a pointer over 24 bits, or text that
  // would read back differently (a line break inside a confused word or see-also line,
  // a "^" inside a see-also word, an empty last see-also line).
  void SaveToStream(TByteWriter& s) const;

  // The override for part of speech `t`. When there is none: the record itself
  // (`create_new` false), or a new override appended to WordTypes with the record's
  // pronunciation, equivalent and recorded pronunciations and an empty usage set.
  TWordRootTypeInfo* InfoOfType(TWordType t, bool create_new);
  // The usage set of InfoOfType(t, false).
  TWordUsages UsageOfType(TWordType t);

  int NumPs() const { return static_cast<int>(Pointers.size()); }
  void AddPointer(int32_t p) { Pointers.push_back(p); }
  // Removes pointer `i`; later pointers move down. Throws ELxError when out of range.
  void DeletePointer(int i);
  bool HasPointerTo(int32_t p) const;

  // The info of see-also line `i`; null for line 0 and out of range.
  const TSeeAlsoInfo* GetSeeAlsoInfo(int i) const;

  std::vector<std::unique_ptr<TWordRootTypeInfo>> WordTypes;  // at most one per part of speech
  std::u16string RootWord;
  bool IsDerivedForm = false;
  std::vector<int32_t> Pointers;  // synset offsets
  std::vector<std::u16string> Confused;
  std::vector<std::u16string> SeeAlso;       // line 0: the root word; then "word:letters"
  std::vector<TSeeAlsoInfo> SeeAlsoInfos;    // parallel to SeeAlso; entry 0 unused

 private:
  void ClearContent();
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_ROOT_WORDS_H_
