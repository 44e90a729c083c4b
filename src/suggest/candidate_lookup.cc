/*
 * Sends guessed candidates through the dictionary. Open opens the data file once and loads the
 * database. Find resets the Last* fields and collects the entries that pass the usage filter and
 * the wanted parts of speech. Spelling prefers the first such entry's headword when its index key
 * matches the candidate. The destructor closes the file only when Open opened it.
 */
#include "suggest/candidate_lookup.h"

#include "lexical/index_key.h"
#include "engine/index_lookup.h"
#include "util/text.h"

namespace lexivo {

TCandidateLookup::TCandidateLookup(TLxDatabase& db, const TUsageFilter& filter) : FDb(db), FFilter(filter) {}

TCandidateLookup::~TCandidateLookup() {
  if (FFileOpened) FDb.CloseDataFile();
}

void TCandidateLookup::Open() {
  // Repeated calls do nothing, so every Find can call this cheaply.
  if (FFileOpened) return;
  FDb.OpenDataFile();
  FFileOpened = true;
  FDb.InitDatabase();
}

bool TCandidateLookup::Find(std::u16string_view candidate, TWordTypeSet want, bool derived) {
  HasEntry = false;
  LastTryWord.clear();
  LastTryWords.clear();
  LastDerived = TDerivedForm::Root;
  LastUsage = 0;
  Open();
  FDb.IndexLookup().Lookup(
      candidate,
      [&](TIndexRec& p, TWordTypeSet allowed) {
        // An entry counts only when it is visible and its types meet both the index's allowed set
        // and `want`.
        if (!FFilter.WordVisible(p.WordUsage) || (p.WordTypes & allowed & want) == 0) return;
        if (!HasEntry) {
          LastDerived = p.DerivedForm;
          LastTryWord = p.Word;
          LastUsage = p.WordUsage;
        }
        HasEntry = true;
        LastTryWords.push_back(UpperCase(p.Word));
      },
      derived, false);
  return HasEntry;
}

std::u16string TCandidateLookup::Spelling(std::u16string_view candidate) const {
  // For example, "walk" found from "WALK" shares its index key, so "walk" is offered.
  if (!LastTryWord.empty() && MakeIndexKey(LastTryWord) == MakeIndexKey(candidate)) return LastTryWord;
  return std::u16string(candidate);
}

}  // namespace lexivo
