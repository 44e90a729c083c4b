/*
 * Keeps the senses found for a lookup and answers questions about them and about the senses linked
 * to them. AddSynSet places each sense as it arrives, and SortMatches then moves the typed word's
 * senses to the front. SetWordTypesAndRootWord and SetSenseNumber choose the current senses and
 * rebuild their synonyms and relation kinds. The Get methods read linked senses through
 * CollectRelated into FRelatedSynSets, and reuse them while RelChanged is false and the kinds and
 * depth asked for match the last query. Each filter or sense change sets RelChanged, so the next
 * related query reads afresh.
 */
#include "engine/word_lookup.h"

#include <algorithm>

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "engine/lx_database.h"

namespace lexivo {

namespace {
// Keeps only the low kStoredLinkKinds bits of a relation set, so kinds at or above that bit never
// reach CollectRelated; with 4 stored kinds the mask would be 0b1111.
constexpr TSynTypeSet kStoredKindsMask = (1u << kStoredLinkKinds) - 1;

// Relations whose target words are shown inflected like the query (the types of "dogs"
// are plurals too).
bool InflectsTargets(TSynType t) {
  using enum TSynType;
  return t == Antonym || t == TypeOf || t == Types || t == PartOf || t == Similar;
}
}  // namespace

TWordLookup::TWordLookup(TLxDatabase& database) : Database(database) {}

void TWordLookup::Reset() {
  ClearRelated();
  FDefinitions.clear();
  FAllDefinitions.clear();
  FRootWords.clear();
  FSynonyms.Clear();
  FSenseNumber = -1;
  FWordTypes = kAllWordTypes;
  FRelatedTypes = 0;
  RelChanged = true;
}

// FCurRelTypes and FCurRelOrder are left alone: the empty list and RelChanged are what stop an old
// cache being reused. Clearing FRelatedWordsBuilt makes the merged word list rebuild from whatever
// is read next.
void TWordLookup::ClearRelated() {
  FRelatedSynSets.clear();
  FRelatedWords.Clear();
  FRelatedWordsTypes = 0;
  FRelatedWordsBuilt = false;
  FHasHigherOrder = false;
}

bool TWordLookup::HasSynSetID(int32_t id) const {
  return std::any_of(FAllDefinitions.begin(), FAllDefinitions.end(),
                     [id](const auto& s) { return s->ID == id; });
}

bool TWordLookup::HasRootWord(std::u16string_view w) const {
  return std::any_of(FRootWords.begin(), FRootWords.end(), [w](const auto& r) { return r.first == w; });
}

void TWordLookup::AddRootWord(std::u16string_view w, std::shared_ptr<TWordRootInfo> info) {
  FRootWords.emplace_back(std::u16string(w), std::move(info));
}

// With a bracket in the sense's key word, only numbered variants of one headword are ordered.
// "bank[1]" sorts before "bank[2]", since both share "bank[" and it compares less, but never
// before "banks". Other key words compare by index key, and equal key words never sort before each
// other.
bool TWordLookup::SortsBefore(const TSynset& s, std::u16string_view k) const {
  const std::u16string& sk = s.KeyWord();
  size_t p = sk.find(u'[');
  if (p != std::u16string::npos) {
    // Numbered variants of one headword ("bank[1]", "bank[2]") keep their numeric order.
    return sk < k && k.size() > p && std::u16string_view(sk).substr(0, p + 1) == k.substr(0, p + 1);
  }
  return sk != k && MakeIndexKey(sk) < MakeIndexKey(k);
}

void TWordLookup::AddSynSet(std::unique_ptr<TSynset> s) {
  // Senses with ID -1 skip this check and the grouping below, so any number of them can be added.
  if (s->ID != -1 && HasSynSetID(s->ID)) return;  // a duplicate is dropped, never inserted
  if (FAllDefinitions.empty()) {
    FAllDefinitions.push_back(std::move(s));
    return;
  }
  auto at = [this](size_t k) { return FAllDefinitions.begin() + static_cast<std::ptrdiff_t>(k); };
  const int last = Count() - 1;
  // A sense with an ID goes straight after the last held sense with the same part of speech and
  // key word, so one headword's senses of one kind stay together in arrival order.
  if (s->ID != -1) {
    for (int k = last; k >= 0; --k) {
      const TSynset& e = *FAllDefinitions[k];
      if (e.WordType == s->WordType && e.KeyWord() == s->KeyWord()) {
        FAllDefinitions.insert(at(k + 1), std::move(s));
        return;
      }
    }
  }
  const std::u16string typed =
      Database.Initialised() ? Database.IndexLookup().LastLookupString() : std::u16string();
  int place = -1;
  bool fixed = false;
  // Scanning back from the end, the sense lands just after the nearest sense that has its key
  // word, or has another part of speech without SortsBefore putting the new one ahead. If no such
  // sense is met and the new key word is the typed string, it goes to the front. Otherwise the
  // end, chosen on the first step, stands.
  for (int k = last; k >= 0 && !fixed; --k) {
    const TSynset& e = *FAllDefinitions[k];
    if ((e.WordType != s->WordType && !SortsBefore(*s, e.KeyWord())) || e.KeyWord() == s->KeyWord()) {
      place = k + 1;
      fixed = true;
    } else if (k == 0 && s->KeyWord() == typed) {
      place = 0;
      fixed = true;
    } else if (place < 0) {
      place = k + 1;
    }
  }
  if (place < 0)
    FAllDefinitions.push_back(std::move(s));
  else
    FAllDefinitions.insert(at(static_cast<size_t>(place)), std::move(s));
}

void TWordLookup::SortMatches(std::u16string_view search_st) {
  if (Count() < 2) return;
  std::vector<std::unique_ptr<TSynset>> others_block;  // custom-labelled senses of the typed word
  std::vector<std::unique_ptr<TSynset>> typed, rest;
  for (auto& s : FAllDefinitions) {
    if (s->KeyWord() != search_st) {
      rest.push_back(std::move(s));
    } else if (s->WordType == TWordType::Other) {
      // Right after the last sense with the same label, else at the end of the block.
      auto same_label = std::find_if(others_block.rbegin(), others_block.rend(), [&](const auto& o) {
        return o->CustomTypeStr == s->CustomTypeStr;
      });
      // Labels arriving as Idiom, Proverb, Idiom give [Idiom], then [Idiom, Proverb]. For the
      // third, the reverse search finds the first Idiom, whose base() points one past it, giving
      // [Idiom, Idiom, Proverb].
      others_block.insert(same_label == others_block.rend() ? others_block.end() : same_label.base(), std::move(s));
    } else {
      typed.push_back(std::move(s));
    }
  }
  // The moves left null pointers behind; the TSynset objects keep their addresses, so pointers in
  // FDefinitions still name the same senses.
  FAllDefinitions.clear();
  for (auto* part : {&others_block, &typed, &rest})
    for (auto& s : *part) FAllDefinitions.push_back(std::move(s));
}

void TWordLookup::SetWordTypesAndRootWord(std::u16string_view s, TWordTypeSet t) {
  // These resets happen even with no senses held; the early return then leaves FDefinitions and
  // the synonyms as they were.
  FRelatedTypes = 0;
  FWordTypes = 0;
  RelChanged = true;
  if (FAllDefinitions.empty()) return;
  FDefinitions.clear();
  FSynonyms.Clear();
  for (const auto& sense : FAllDefinitions) {
    // FWordTypes ends up as the kinds actually found, not t: filtering to {Verb, Adj} when only
    // verb senses pass gives {Verb}.
    if (!HasWordType(t, sense->WordType) || (!s.empty() && sense->KeyWord() != s)) continue;
    FDefinitions.push_back(sense.get());
    FSynonyms.AddAll(sense->Words);
    FRelatedTypes |= sense->GetPointerTypes();
    FWordTypes |= WordTypeBit(sense->WordType);
  }
  FSenseNumber = -1;
}

void TWordLookup::SetSenseNumber(int n) {
  if (FDefinitions.empty()) return;
  // n indexes all senses, not the filtered list. It is checked before any state changes, so a
  // refused n leaves the choice as it was.
  if (n != -1 && (n < 0 || n >= Count())) throw ELxError("Invalid sense number");
  RelChanged = true;
  FSenseNumber = n;
  if (n == -1) {
    const TWordTypeSet types = FWordTypes;  // a copy: re-filtering clears FWordTypes first
    SetWordTypesAndRootWord(u"", types);
    return;
  }
  const TSynset& sense = *FAllDefinitions[static_cast<size_t>(n)];
  FSynonyms.Clear();
  FSynonyms.AddAll(sense.Words);
  FRelatedTypes = sense.GetPointerTypes();
}

std::vector<TSynset*> TWordLookup::CurrentSenses() const {
  if (FSenseNumber < 0) return FDefinitions;
  return {FAllDefinitions[static_cast<size_t>(FSenseNumber)].get()};
}

// Checking collected related senses too keeps a target from being read twice and stops deeper
// levels from walking back into senses already shown.
bool TWordLookup::IsShown(int32_t id) const {
  for (const TSynset* s : CurrentSenses())
    if (s->ID == id) return true;
  return std::any_of(FRelatedSynSets.begin(), FRelatedSynSets.end(), [id](const auto& s) { return s->ID == id; });
}

int TWordLookup::CollectRelated(const TSynset& e, TSynTypeSet k) {
  int added = 0;
  for (const TPointRec& link : e.Links) {
    if (!HasSynType(k, link.PointerType) || IsShown(link.Point)) continue;
    std::unique_ptr<TSynset> target = Database.ReadSynSet(link.Point, RelatedWordsOnly);
    if (!target) continue;
    if (Database.MatchPartOfSpeech() && InflectsTargets(link.PointerType) && e.DerivedForm != TDerivedForm::Root)
      Database.Morpher().MapRoots(target->Words, e.DerivedForm);
    // PointTo is a 1-based word index: with PointTo 2 and words [a, b, c] only b is kept. Zero, or
    // a value past the word count, keeps every word.
    if (link.PointTo >= 1 && target->Words.size() >= link.PointTo) {
      TTaggedWord only = target->Words[link.PointTo - 1];
      target->Words.assign(1, std::move(only));
    }
    // Every collected sense carries the linking sense's derived form, so its own links inflect the
    // same way at the next level.
    target->DerivedForm = e.DerivedForm;
    FRelatedSynSets.push_back(std::move(target));
    ++added;
  }
  return added;
}

const std::vector<std::unique_ptr<TSynset>>& TWordLookup::GetRelatedSynSets(TSynTypeSet rel_types) {
  const TSynTypeSet kinds = rel_types & kStoredKindsMask;
  // Only a depth-1 query of the same masked kinds, with nothing changed, reuses the cache; an
  // empty result is always read again.
  if (!RelChanged && FCurRelTypes == kinds && FCurRelOrder == 1 && !FRelatedSynSets.empty()) return FRelatedSynSets;
  TDataFileOpen open(Database);
  ClearRelated();
  FCurRelTypes = kinds;
  for (TSynset* e : CurrentSenses()) CollectRelated(*e, kinds);
  FCurRelOrder = 1;
  RelChanged = false;
  return FRelatedSynSets;
}

const std::vector<TTaggedWord>& TWordLookup::GetRelatedWords(TSynTypeSet rel_types) {
  if (rel_types == SynTypeBit(TSynType::Synonym)) return FSynonyms.Words();
  GetRelatedSynSets(rel_types);
  // Senses re-read by the call above clear FRelatedWordsBuilt, so the merged list is rebuilt then,
  // or when the kinds asked differ. The Synonym bit also merges the synonyms in.
  if (!FRelatedWordsBuilt || FRelatedWordsTypes != rel_types) {
    FRelatedWords.Clear();
    for (const auto& s : FRelatedSynSets) FRelatedWords.AddAll(s->Words);
    if (HasSynType(rel_types, TSynType::Synonym)) FRelatedWords.AddAll(FSynonyms.Words());
    FRelatedWordsTypes = rel_types;
    FRelatedWordsBuilt = true;
  }
  return FRelatedWords.Words();
}

const std::vector<std::unique_ptr<TSynset>>& TWordLookup::GetRelatedSynSetsOrder(TSynType t, int ord,
                                                                                  bool& has_higher_order) {
  const TSynTypeSet kind = SynTypeBit(t) & kStoredKindsMask;
  if (!RelChanged && FCurRelTypes == kind && FCurRelOrder == ord && !FRelatedSynSets.empty()) {
    has_higher_order = FHasHigherOrder;
    return FRelatedSynSets;
  }
  TDataFileOpen open(Database);
  ClearRelated();
  FCurRelTypes = kind;
  for (TSynset* e : CurrentSenses()) CollectRelated(*e, kind);
  // The antonyms of antonyms are not wanted: deeper levels follow the similar senses.
  const TSynType deeper = t == TSynType::Antonym ? TSynType::Similar : t;
  const TSynTypeSet deeper_kind = SynTypeBit(deeper) & kStoredKindsMask;
  // Each level reads only from what the previous level added, the index range [level_begin,
  // level_end). Indices and the TSynset objects stay valid while CollectRelated appends to the
  // vector.
  size_t level_begin = 0, level_end = FRelatedSynSets.size();
  for (int level = 2; level <= ord; ++level) {
    int added = 0;
    for (size_t i = level_begin; i < level_end; ++i) added += CollectRelated(*FRelatedSynSets[i], deeper_kind);
    if (added == 0) break;
    level_begin = level_end;
    level_end = FRelatedSynSets.size();
  }
  FHasHigherOrder = false;
  // More levels exist when a sense of the last level that grew links by the deeper kind to a sense
  // not yet shown. For "good" by Antonym to depth 2, level 1 is bad and level 2 adds awful; awful
  // links back only to bad, so the flag stays false.
  for (size_t i = level_begin; i < level_end && !FHasHigherOrder; ++i)
    for (const TPointRec& link : FRelatedSynSets[i]->Links)
      if (HasSynType(deeper_kind, link.PointerType) && !IsShown(link.Point)) {
        FHasHigherOrder = true;
        break;
      }
  has_higher_order = FHasHigherOrder;
  FCurRelOrder = ord;
  RelChanged = false;
  return FRelatedSynSets;
}

const std::vector<TTaggedWord>& TWordLookup::GetRelatedWordsOrder(TSynType t, int ord, bool& has_higher_order) {
  // Synonyms return at once, leaving has_higher_order as the caller set it.
  if (t == TSynType::Synonym) return FSynonyms.Words();
  GetRelatedSynSetsOrder(t, ord, has_higher_order);
  // The key is the kind alone; a new depth re-reads the senses, which clears FRelatedWordsBuilt,
  // so words from another depth are not returned.
  if (!FRelatedWordsBuilt || FRelatedWordsTypes != SynTypeBit(t)) {
    FRelatedWords.Clear();
    for (const auto& s : FRelatedSynSets) FRelatedWords.AddAll(s->Words);
    FRelatedWordsTypes = SynTypeBit(t);
    FRelatedWordsBuilt = true;
  }
  return FRelatedWords.Words();
}

bool TWordLookup::RelatedHasRelated(TSynType s) const {
  // Looks only at the senses cached by the last related query and reads nothing; right after Reset
  // it returns false.
  for (const auto& r : FRelatedSynSets)
    for (const TPointRec& link : r->Links)
      if (link.PointerType == s) return true;
  return false;
}

}  // namespace lexivo
