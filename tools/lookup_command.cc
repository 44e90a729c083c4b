#include "lookup_command.h"

#include "engine/errors.h"
#include "entry_json.h"
#include "entry_text.h"
#include "lookup_entry.h"
#include "lookup_lines.h"
#include "tool_status.h"

namespace lexivo {

namespace {

std::string JoinWords(const std::vector<std::string>& words) {
  std::string query;
  for (const std::string& w : words) query += (query.empty() ? "" : " ") + w;
  return query;
}

}  // namespace

void OpenDatabase(TLxDatabase& db, const std::string& path) {
  db.SetDatabaseFileName(path);
  TDataFileOpen open(db);  // its own error names the path
  try {
    db.InitDatabase();
  } catch (const ELxError& e) {
    throw ELxError(path + " is not a usable Lexivo database (" + e.what() + ")");
  }
}

int RunLookup(const TLookupOptions& options, std::istream& in, std::ostream& out) {
  const bool from_input = options.Words.size() == 1 && options.Words.front() == "-";
  std::u16string query;
  if (!from_input) query = NormaliseQuery(JoinWords(options.Words));
  TLxDatabase db;
  // Before the first lookup, so no lookup is repeated by the change.
  db.SetTryDerivedForms(!options.NoDerived);
  OpenDatabase(db, LocateDatabase(options.Database));
  if (from_input) {
    LookupLines(db, in, out, kNotFoundNearest);
    return kExitOk;
  }
  const TEntry entry = LookupEntry(db, query, kNotFoundNearest);
  out << (options.Json ? EntryJson(entry) + "\n" : EntryText(entry));
  return entry.Found ? kExitOk : kExitNotFound;
}

int RunNearest(const TDatabaseSearch& database, const std::vector<std::string>& words, int above_below,
               std::ostream& out) {
  const std::u16string query = NormaliseQuery(JoinWords(words));
  TLxDatabase db;
  OpenDatabase(db, LocateDatabase(database));
  const TNearestWords near = NearestWords(db, query, above_below);
  for (size_t i = 0; i < near.Words.size(); ++i)
    out << (static_cast<int>(i) == near.Position ? "> " : "  ") << PrintableText(near.Words[i]) << '\n';
  return near.Words.empty() ? kExitNotFound : kExitOk;
}

}  // namespace lexivo
