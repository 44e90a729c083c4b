// TLexivoSession: what one command of `lexivo` works with: the database, opened and
// checked; the usage filter of the reader's English variety; the suggestion flow, with
// the desktop's spell checker loaded on first need. Not thread-safe.
#ifndef LEXIVO_TOOLS_LEXIVO_SESSION_H_
#define LEXIVO_TOOLS_LEXIVO_SESSION_H_

#include <memory>
#include <string>

#include "engine/lx_database.h"
#include "morph/usage_filter.h"
#include "platform/spell_checker.h"
#include "suggest/suggestion_flow.h"

namespace lexivo {

class TLexivoSession {
 public:
  // Opens the database at `path` for a reader of `english`: other locales flagged for
  // international English, hidden for a national one; vulgar words hidden. Throws
  // ELxError naming the path when the file is missing or not a database.
  TLexivoSession(const std::string& path, TWordUsage english, bool try_derived_forms = true);

  TLxDatabase Db;
  TUsageFilter Filter;
  TSuggestionFlow Flow{Db, Filter};

 private:
  TSpellChecker* SpellChecker();

  std::unique_ptr<TSpellChecker> FSpellChecker;
  bool FSpellCheckerTried = false;
};

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_LEXIVO_SESSION_H_
