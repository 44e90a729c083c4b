// The reading commands of `lexivo`: lookup and nearest. Each checks the word it was
// given, finds the database (see database_locator.h), checks that it opens, runs, writes its result to `out` and
// returns the exit status; failures are thrown for main to report. Not thread-safe.
#ifndef LEXIVO_TOOLS_LOOKUP_COMMAND_H_
#define LEXIVO_TOOLS_LOOKUP_COMMAND_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/lx_database.h"
#include "database_locator.h"
#include "lexivo_session.h"
#include "lookup_entry.h"

namespace lexivo {

// Words shown around a word that is not found.
constexpr int kNotFoundNearest = 10;

struct TLookupOptions {
  TDatabaseSearch Database;        // where to find the file
  std::vector<std::string> Words;  // joined by blanks into the query; {"-"} reads `in`
  bool Json = false;
  bool NoDerived = false;          // look up the word only, not the roots of its inflections
  TWordUsage English = TWordUsage::EngInt;  // the reader's variety of English
};

// The message for a database file at `path` that cannot be read (`detail` says why): a
// plain sentence with the command that builds it again, then the detail on a line of its
// own.
std::string DamagedDatabaseMessage(const std::string& path, const std::string& detail);

// Points `db` at `path` and reads its tables, so that a file that is not a database is
// reported before anything else happens. Throws ELxError with DamagedDatabaseMessage.
void OpenDatabase(TLxDatabase& db, const std::string& path);

// The entry of `query` for the session's reader; when nothing is found, also the help
// for it (base words, corrections, words that sound alike). Throws ELxError.
TEntry LookupWithHelp(TLexivoSession& session, std::u16string_view query, int nearest_count);

// The help for `query` as `lexivo suggest` gives it: for a word that is not found, the
// base words, corrections and words that sound alike; for a found word, its homophones
// and the words often confused with it. Throws ELxError.
TWordHelp HelpForWord(TLexivoSession& session, std::u16string_view query);

// `lookup`: checks the word, then finds and opens the database, and writes the entry as
// text or JSON. kExitOk when found, kExitNotFound when not (after printing the nearest
// words). With Words {"-"}: one JSON object per line of `in`; kExitOk when every line
// was found, kExitNotFound when any line was not found or gave an error object. Throws
// EUsageError for a word that cannot be looked up, ELxError for a database that cannot
// be read.
int RunLookup(const TLookupOptions& options, std::istream& in, std::ostream& out);

// `nearest`: the headwords around `word`, one per line, at most `above_below` on each
// side, the line where the word stands or would stand marked "> ". kExitOk, or
// kExitNotFound when the index is empty. Throws as RunLookup.
int RunNearest(const TDatabaseSearch& database, const std::vector<std::string>& words, int above_below,
               std::ostream& out, TWordUsage english = TWordUsage::EngInt);

// `suggest`: the help for a word (see HelpForWord) as text or JSON; kExitOk when the word
// is found, kExitNotFound when not. With Words {"-"}: one JSON object per line of `in`,
// and the status of `lookup -`.
int RunSuggest(const TLookupOptions& options, std::istream& in, std::ostream& out);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_LOOKUP_COMMAND_H_
