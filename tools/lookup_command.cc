/*
 * Implements the lookup, suggest and nearest commands over a TLexivoSession. Each Run function
 * normalises the query before building the session, so a bad word fails before the database is
 * located. The session then opens and checks the database, and the result is written as text or
 * JSON. In line mode (Words {"-"}), AnswerLines calls back once per input line and returns an
 * error count; that count, added to the words not found, sets the exit status. Not-found help
 * comes from the session's suggestion flow, minus any word with the query's own index key.
 */
#include "lookup_command.h"

#include "lexical/errors.h"
#include "lexical/index_key.h"
#include "entry_json.h"
#include "entry_text.h"
#include "lookup_entry.h"
#include "lookup_lines.h"
#include "engine/root_words.h"
#include "suggest/sounds_like.h"
#include "suggest_output.h"
#include "tool_status.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Puts one blank between words: {"set", "in", "stone"} gives "set in stone", and an empty list
// gives "".
std::string JoinWords(const std::vector<std::string>& words) {
  std::string query;
  for (const std::string& w : words) query += (query.empty() ? "" : " ") + w;
  return query;
}

// `words` without those that look up exactly as `query` does (the same index key): a
// suggestion that leads back to the word not found helps nobody.
std::vector<std::u16string> OtherThan(std::u16string_view query, std::vector<std::u16string> words) {
  const std::u16string key = MakeIndexKey(query);
  // Comparing index keys rather than spellings also drops words spelt differently from the query
  // that share its key.
  std::erase_if(words, [&key](const std::u16string& w) { return MakeIndexKey(w) == key; });
  return words;
}

// Moves the not-found help for `query` into the printed form of the help.
void TakeNotFoundHelp(TWordHelp& help, std::u16string_view query, TNotFoundHelp not_found) {
  // DerivedFrom is kept whole; only the corrections and the sound-alikes are filtered against the
  // query.
  help.DerivedFrom = std::move(not_found.DerivedFrom);
  help.Corrections = OtherThan(query, std::move(not_found.Corrections));
  help.SoundsLike = OtherThan(query, std::move(not_found.SoundsLike));
}

}  // namespace

std::string DamagedDatabaseMessage(const std::string& path, const std::string& detail) {
  // A file that is not named as a database may be anything: no command that would
  // overwrite it is suggested.
  const bool named_so = path.size() > 4 && path.compare(path.size() - 4, 4, ".lx6") == 0;
  return path + " is damaged or truncated, or is no Lexivo database; " +
         (named_so ? "rebuild it with: lexivo build-db --out " + path : std::string("build one with: lexivo build-db")) +
         "\n(what is wrong: " + detail + ")";
}

void OpenDatabase(TLxDatabase& db, const std::string& path) {
  db.SetDatabaseFileName(path);
  // The guard is built outside the try block, so its error on opening the file passes through
  // unchanged rather than being reworded as damage.
  TDataFileOpen open(db);  // its own error names the path
  try {
    db.InitDatabase();
  } catch (const ELxError& e) {
    // Only an ELxError thrown while the tables are read is rewrapped, with its text kept as the
    // detail.
    throw ELxError(DamagedDatabaseMessage(path, e.what()));
  }
}

TEntry LookupWithHelp(TLexivoSession& session, std::u16string_view query, int nearest_count) {
  TEntry entry = LookupEntry(session.Db, query, nearest_count, session.Filter);
  // The help is computed only for a word not found, so a found lookup never calls the suggestion
  // flow.
  if (!entry.Found) TakeNotFoundHelp(entry.Help, query, session.Flow.NotFoundHelp(query));
  return entry;
}

TWordHelp HelpForWord(TLexivoSession& session, std::u16string_view query) {
  TWordHelp help;
  help.Query = query;
  session.Db.SetLookupWord(query);
  TWordLookup& result = session.Db.WordLookup();
  help.Found = result.Count() > 0;
  if (help.Found) {
    std::vector<std::u16string> confused;
    // Only the first root's confused words are passed on.
    if (result.RootCount() > 0) confused = result.RootInfo(0).Confused;
    const TSoundsLikeInfo info = SoundsLikeInfo(session.Db.Morpher().Homonyms, query, confused);
    // The sounds-like groups are flattened into one list, in group order.
    for (const auto& group : info.Groups) help.SoundsLike.insert(help.SoundsLike.end(), group.begin(), group.end());
    help.Confused = info.Confused;
    return help;
  }
  TakeNotFoundHelp(help, query, session.Flow.NotFoundHelp(query));
  return help;
}

int RunLookup(const TLookupOptions& options, std::istream& in, std::ostream& out) {
  // Only a lone "-" selects line mode; a "-" among other words is part of the query.
  const bool from_input = options.Words.size() == 1 && options.Words.front() == "-";
  std::u16string query;
  // Normalising before the session is built is what makes usage faults come before any database
  // error.
  if (!from_input) query = NormaliseQuery(JoinWords(options.Words));
  TLexivoSession session(LocateDatabase(options.Database), options.English, !options.NoDerived);
  if (from_input) {
    // As for one word: 0 when every line was found, 1 when any was not or had an error.
    int not_found = 0;
    // Each line is answered as JSON, whatever options.Json says.
    const int errors = AnswerLines(in, out, [&](std::u16string_view q) {
      const TEntry entry = LookupWithHelp(session, q, kNotFoundNearest);
      if (!entry.Found) ++not_found;
      return EntryJson(entry);
    });
    // Example: of three lines, one not found and one giving an error, the status is kExitNotFound;
    // no input lines at all gives kExitOk.
    return errors + not_found > 0 ? kExitNotFound : kExitOk;
  }
  const TEntry entry = LookupWithHelp(session, query, kNotFoundNearest);
  out << (options.Json ? EntryJson(entry) + "\n" : EntryText(entry));
  return entry.Found ? kExitOk : kExitNotFound;
}

int RunSuggest(const TLookupOptions& options, std::istream& in, std::ostream& out) {
  const bool from_input = options.Words.size() == 1 && options.Words.front() == "-";
  std::u16string query;
  if (!from_input) query = NormaliseQuery(JoinWords(options.Words));
  TLexivoSession session(LocateDatabase(options.Database), options.English, !options.NoDerived);
  if (from_input) {
    int not_found = 0;
    const int errors = AnswerLines(in, out, [&](std::u16string_view q) {
      const TWordHelp help = HelpForWord(session, q);
      if (!help.Found) ++not_found;
      return WordHelpJson(help);
    });
    return errors + not_found > 0 ? kExitNotFound : kExitOk;
  }
  const TWordHelp help = HelpForWord(session, query);
  if (options.Json) {
    out << WordHelpJson(help) << '\n';
  } else {
    const std::u16string text = WordHelpText(help);
    // The headline is printed even when the help text is empty; blank lines of the help text are
    // skipped, and each printed line goes through PrintableText.
    out << PrintableText(help.Query) << (help.Found ? " is in the dictionary.\n" : " is not in the dictionary.\n");
    for (const std::u16string& line : SplitAt(text, u'\n'))
      if (!line.empty()) out << PrintableText(line) << '\n';
  }
  return help.Found ? kExitOk : kExitNotFound;
}

int RunNearest(const TDatabaseSearch& database, const std::vector<std::string>& words, int above_below,
               std::ostream& out, TWordUsage english) {
  const std::u16string query = NormaliseQuery(JoinWords(words));
  TLexivoSession session(LocateDatabase(database), english);
  const TNearestWords near = NearestWords(session.Db, query, above_below, session.Filter);
  // Only the entry whose index equals Position gets "> "; every other line gets two blanks, so the
  // words stay aligned.
  for (size_t i = 0; i < near.Words.size(); ++i)
    out << (static_cast<int>(i) == near.Position ? "> " : "  ") << PrintableText(near.Words[i]) << '\n';
  // The status depends only on whether any word was listed, not on whether the query itself is in
  // the index.
  return near.Words.empty() ? kExitNotFound : kExitOk;
}

}  // namespace lexivo
