// TWordLookup: what the last lookup found, and answers about it.
//
// Holds the senses in display order, the senses that pass the part-of-speech filter or
// the one chosen sense, the synonyms of the current senses and the words related to
// them by a chosen relation, also at deeper levels (types of types). Related senses are
// read from the database on demand and cached until the question changes.
// Belongs to one TLxDatabase; not safe for concurrent use.
#ifndef LEXIVO_ENGINE_WORD_LOOKUP_H_
#define LEXIVO_ENGINE_WORD_LOOKUP_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lexical/lexical_types.h"
#include "engine/root_words.h"
#include "engine/synset.h"
#include "morph/usage_labels.h"

namespace lexivo {

class TLxDatabase;

class TWordLookup {
 public:
  explicit TWordLookup(TLxDatabase& database);
  TWordLookup(const TWordLookup&) = delete;
  TWordLookup& operator=(const TWordLookup&) = delete;

  // Frees every sense and related sense, releases the root records, clears the lists;
  // SenseNumber -1, filter all parts of speech.
  void Reset();
  // Adds a sense at its display position, or drops it when a sense with its ID is held.
  void AddSynSet(std::unique_ptr<TSynset> s);
  // Final display order: senses whose key word is `search_st` first (custom-labelled
  // ones ahead, grouped by label), then the others, each group in its order.
  void SortMatches(std::u16string_view search_st);
  // Keeps the senses whose part of speech is in `t` and (when `s` is not empty) whose
  // key word is `s`; rebuilds synonyms and relation kinds; SenseNumber := -1.
  void SetWordTypesAndRootWord(std::u16string_view s, TWordTypeSet t);
  void SetWordTypes(TWordTypeSet t) { SetWordTypesAndRootWord(u"", t); }
  TWordTypeSet WordTypes() const { return FWordTypes; }

  int SenseNumber() const { return FSenseNumber; }
  // -1: all filtered senses; otherwise an index of all senses. Throws ELxError
  // "Invalid sense number" (changing nothing) for any other value.
  void SetSenseNumber(int n);

  int Count() const { return static_cast<int>(FAllDefinitions.size()); }
  // REQUIRES: 0 <= i < Count().
  TSynset& SynSet(int i) { return *FAllDefinitions.at(static_cast<size_t>(i)); }
  bool HasSynSetID(int32_t id) const;
  // The senses that pass the filter, in display order.
  const std::vector<TSynset*>& Definitions() const { return FDefinitions; }
  const std::vector<TTaggedWord>& Synonyms() const { return FSynonyms.Words(); }
  TSynTypeSet RelatedTypes() const { return FRelatedTypes; }

  // Root words found, each with its record.
  int RootCount() const { return static_cast<int>(FRootWords.size()); }
  const std::u16string& RootWord(int i) const { return FRootWords.at(static_cast<size_t>(i)).first; }
  TWordRootInfo& RootInfo(int i) const { return *FRootWords.at(static_cast<size_t>(i)).second; }
  bool HasRootWord(std::u16string_view w) const;
  void AddRootWord(std::u16string_view w, std::shared_ptr<TWordRootInfo> info);

  // Senses related to the current senses by the kinds in `rel_types` (0..11).
  const std::vector<std::unique_ptr<TSynset>>& GetRelatedSynSets(TSynTypeSet rel_types);
  const std::vector<std::unique_ptr<TSynset>>& RelatedSynSets(TSynType t) { return GetRelatedSynSets(SynTypeBit(t)); }
  // Their words; for exactly {Synonym} the synonyms.
  const std::vector<TTaggedWord>& GetRelatedWords(TSynTypeSet rel_types);
  const std::vector<TTaggedWord>& RelatedWords(TSynType t) { return GetRelatedWords(SynTypeBit(t)); }
  // The same at depth `ord`; for Antonym deeper levels follow Similar links.
  const std::vector<std::unique_ptr<TSynset>>& GetRelatedSynSetsOrder(TSynType t, int ord, bool& has_higher_order);
  const std::vector<TTaggedWord>& GetRelatedWordsOrder(TSynType t, int ord, bool& has_higher_order);
  // Whether any related sense has a link of kind `s`.
  bool RelatedHasRelated(TSynType s) const;

  bool RelChanged = true;
  // Related senses are read with their words and links only (TSynset::WordsOnly), for a
  // caller that shows nothing else of them. Set it before asking for related senses.
  bool RelatedWordsOnly = false;

 private:
  std::vector<TSynset*> CurrentSenses() const;
  bool IsShown(int32_t id) const;
  // Appends the senses related to `e` by the kinds in `k`; returns how many.
  int CollectRelated(const TSynset& e, TSynTypeSet k);
  void ClearRelated();
  bool SortsBefore(const TSynset& s, std::u16string_view k) const;

  TLxDatabase& Database;
  std::vector<std::unique_ptr<TSynset>> FAllDefinitions;
  TSynTypeSet FCurRelTypes = 0;
  int FCurRelOrder = 0;
  std::vector<TSynset*> FDefinitions;
  std::vector<std::unique_ptr<TSynset>> FRelatedSynSets;
  TSynTypeSet FRelatedTypes = 0;
  TMergedWordList FRelatedWords;
  int FSenseNumber = -1;
  TMergedWordList FSynonyms;
  TWordTypeSet FWordTypes = kAllWordTypes;
  TSynTypeSet FRelatedWordsTypes = 0;  // the question FRelatedWords answers
  bool FRelatedWordsBuilt = false;
  bool FHasHigherOrder = false;
  std::vector<std::pair<std::u16string, std::shared_ptr<TWordRootInfo>>> FRootWords;
};

}  // namespace lexivo

#endif  // LEXIVO_ENGINE_WORD_LOOKUP_H_
