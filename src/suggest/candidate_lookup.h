// TCandidateLookup: asks the dictionary whether a guessed spelling is a word the user
// may see. The correction rules and the base-word guesses send every candidate through
// one of these; it opens the database file on the first lookup and keeps it open until
// it is destroyed, so a run of hundreds of candidates opens the file once.
//
// Belongs to one run on one thread; the database must outlive it.
#ifndef LEXIVO_SUGGEST_CANDIDATE_LOOKUP_H_
#define LEXIVO_SUGGEST_CANDIDATE_LOOKUP_H_

#include <string>
#include <string_view>
#include <vector>

#include "lexical/lexical_types.h"
#include "engine/lx_database.h"
#include "morph/usage_filter.h"

namespace lexivo {

class TCandidateLookup {
 public:
  TCandidateLookup(TLxDatabase& db, const TUsageFilter& filter);
  ~TCandidateLookup();
  TCandidateLookup(const TCandidateLookup&) = delete;
  TCandidateLookup& operator=(const TCandidateLookup&) = delete;

  // Looks `candidate` up (with the roots of inflected forms when `derived`) and returns
  // whether an entry of a part of speech in `want` passes the usage filter. Fills
  // HasEntry, LastTryWord (the first such entry's headword), LastTryWords (all of them,
  // upper-cased) and LastDerived. Throws ELxError for an unreadable database.
  bool Find(std::u16string_view candidate, TWordTypeSet want, bool derived);

  // The spelling to offer for a found candidate: the dictionary's own (its capitals,
  // accents, hyphens) when it has the same index key, else the candidate.
  std::u16string Spelling(std::u16string_view candidate) const;

  // Opens the database file (once) and loads the index and morphology lists.
  // Throws ELxError for a missing or unreadable database.
  void Open();

  TLxDatabase& Database() { return FDb; }
  const TUsageFilter& Filter() const { return FFilter; }

  bool HasEntry = false;
  std::u16string LastTryWord;
  std::vector<std::u16string> LastTryWords;
  TDerivedForm LastDerived = TDerivedForm::Root;
  TWordUsages LastUsage = 0;  // the usage set of the first such entry

 private:
  TLxDatabase& FDb;
  const TUsageFilter& FFilter;
  bool FFileOpened = false;
};

}  // namespace lexivo

#endif  // LEXIVO_SUGGEST_CANDIDATE_LOOKUP_H_
