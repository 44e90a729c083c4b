// The lookup driver: one assignment of LookupWord fills the result with every sense of
// the word, its possessive and inflections traced to their roots.
#include "lexical/errors.h"
#include "engine/lx_database.h"
#include "util/text.h"

namespace lexivo {

void TLxDatabase::SetLookupWord(std::u16string_view value) {
  FWordLookup->Reset();
  if (value.empty()) {
    FKeyWord.clear();
    FInKeyWord.clear();
    FLookedUp = false;
    InitDatabase();
    return;
  }
  FLookedUp = true;
  TDataFileOpen open(*this);
  InitDatabase();
  FInKeyWord = value;
  std::u16string word(value);
  auto add = [this](TIndexRec& p, TWordTypeSet allowed) { AddIndexPointers(p, allowed); };
  // A possessive: "dog's" (apostrophe, grave accent or right single quotation mark, then s)
  // or the plural "dogs'". Unless the form as typed is a headword as it stands, case aside
  // ("it's", "Parkinson's"),
  // the word without its ending is looked up, and then the whole form as well, since its
  // folded key may belong to another headword (people's: people, then peoples).
  const size_t n = word.size();
  auto apostrophe = [](char16_t c) { return c == u'\'' || c == u'`' || c == u'\u2019'; };
  auto letter_s = [](char16_t c) { return c == u's' || c == u'S'; };
  size_t ending = 0;
  if (n > 2 && apostrophe(word[n - 2]) && letter_s(word[n - 1])) {
    ending = 2;
  } else if (n > 2 && apostrophe(word[n - 1]) && letter_s(word[n - 2])) {
    ending = 1;
  }
  bool as_typed = false;
  if (ending > 0) {
    const std::u16string lower = LowerCase(value);
    FIndexLookup->Lookup(
        word, [&](TIndexRec& p, TWordTypeSet) { as_typed = as_typed || LowerCase(p.Word) == lower; }, false, false);
  }
  if (ending > 0 && !as_typed) {
    word.resize(n - ending);
    FKeyWord = word;
    FIndexLookup->Lookup(word, add, FTryDerivedForms, true);
    const bool possessive_found = FWordLookup->Count() > 0;
    FIndexLookup->Lookup(value, add, false, true);
    // Only the whole form's key found anything: that is the word looked up.
    if (!possessive_found) word = FKeyWord = value;
  } else {
    FKeyWord = word;
    FIndexLookup->Lookup(word, add, ending > 0 ? false : FTryDerivedForms, true);
  }
  // Ordering before filtering keeps the filtered senses a subsequence of the shown order.
  FWordLookup->SortMatches(word);
  FWordLookup->SetWordTypes(kAllWordTypes);
}

void TLxDatabase::AddIndexPointers(TIndexRec& p, TWordTypeSet allowed) {
  const std::shared_ptr<TWordRootInfo>& root = p.RootInfo();
  if (!root) return;
  const std::u16string root_word = root->RootWord;
  const bool inflected = p.DerivedForm != TDerivedForm::Root && p.DerivedForm != TDerivedForm::OtherDerived;
  for (int32_t ptr : root->Pointers) {
    if (!HasWordType(allowed, DatposToWordType(ptr))) continue;
    std::unique_ptr<TSynset> synset = ReadSynSet(ptr);
    if (!synset || FWordLookup->HasSynSetID(synset->ID)) continue;
    try {
      synset->SetKeyWord(root_word);
    } catch (const ELxKeyWordError&) {
      continue;  // the index points to a sense without the word: an inconsistency, not shown
    }
    if (inflected && FMatchPartOfSpeech) {
      FMorpher->MapRoots(synset->Words, p.DerivedForm);
      synset->DerivedForm = p.DerivedForm;
    }
    FWordLookup->AddSynSet(std::move(synset));
  }
  if (!FWordLookup->HasRootWord(root_word)) FWordLookup->AddRootWord(root_word, root);
}

void TLxDatabase::SetTryDerivedForms(bool b) {
  FTryDerivedForms = b;
  if (!DisableCurrentWordUpdates && FLookedUp) SetLookupWord(std::u16string(FKeyWord));
}

void TLxDatabase::SetMatchPartOfSpeech(bool b) {
  FMatchPartOfSpeech = b;
  if (!DisableCurrentWordUpdates && FLookedUp) SetLookupWord(std::u16string(FKeyWord));
}

bool TLxDatabase::HasMatch(std::u16string_view s) {
  TDataFileOpen open(*this);
  InitDatabase();
  bool has_entry = false;
  FIndexLookup->Lookup(s, [&has_entry](TIndexRec&, TWordTypeSet) { has_entry = true; }, true, false);
  return has_entry;
}

std::vector<int32_t> TLxDatabase::FilterPronSound(const std::vector<int32_t>& p, TWordUsage lang) const {
  using enum TWordUsage;
  const bool american = lang == EngUS || lang == EngCA;
  const bool british = lang == EngUK || lang == EngAU || lang == EngNZ;
  if (p.size() <= 1 || !(american || british)) return p;
  const int32_t e = DataFileData.PronSoundEnds[0];
  std::vector<int32_t> kept;
  for (int32_t n : p)
    if ((american && n < e) || (british && n >= e)) kept.push_back(n);
  if (kept.empty()) kept.push_back(p.front());
  return kept;
}

}  // namespace lexivo
