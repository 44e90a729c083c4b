/*
 * Serves one TLexivoSession to a DICT server under a single database name, "lexivo". Define and
 * Match first turn the client's word into a normalised query. A word that cannot be normalised, or
 * a database name other than kDatabase, gives an empty answer. Define returns one definition: the
 * entry's headword and the text EntryText makes of the entry. Match picks a source by strategy
 * name and passes each word through AddWord, which drops repeated spellings and keeps first-seen
 * order. Every lookup uses the session's database and filter.
 */
#include "tools/dict_lexivo_backend.h"

#include <algorithm>
#include <optional>

#include "lexical/errors.h"
#include "tools/tool_status.h"
#include "lexical/index_key.h"
#include "tools/entry_text.h"
#include "tools/lookup_command.h"
#include "tools/lookup_entry.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr char kDatabase[] = "lexivo";
// Words listed around a word for "nearest".
constexpr int kNearestCount = 10;
// Index words read after a prefix; the protocol's answer keeps at most kMaxDictMatches.
constexpr int kPrefixWindow = 1000;

// The query a client's word stands for; nullopt for one that cannot be a headword
// (empty, too long, control characters): it matches nothing.
std::optional<std::u16string> Query(const std::string& word) {
  try {
    // A word rejected as a usage error becomes nullopt, so Define and Match answer with nothing.
    return NormaliseQuery(word);
  } catch (const EUsageError&) {
    return std::nullopt;
  }
}

// Adds the UTF-8 of `word` to `out` unless a word with the same spelling is there.
void AddWord(std::vector<std::string>& out, std::u16string_view word) {
  std::string utf8 = Utf16ToUtf8(word);
  // Repeats are compared after conversion to UTF-8, and the first occurrence keeps its place.
  if (std::find(out.begin(), out.end(), utf8) == out.end()) out.push_back(std::move(utf8));
}

}  // namespace

TLexivoDictBackend::TLexivoDictBackend(TLexivoSession& session) : FSession(session) {}

std::vector<TDictName> TLexivoDictBackend::Databases() {
  return {{kDatabase, "Lexivo English dictionary and thesaurus"}};
}

std::vector<TDictName> TLexivoDictBackend::Strategies() {
  return {{"exact", "Match headwords exactly"},
          {"prefix", "Match prefixes"},
          {"lev", "Corrections of a misspelt word"},
          {"soundex", "Words that sound alike"},
          {"nearest", "The headwords around a word"},
          {"morph", "The root words of an inflected form"}};
}

std::vector<TDictDefinition> TLexivoDictBackend::Define(const std::string& database, const std::string& word) {
  // Any other database name gets no definitions.
  if (database != kDatabase) return {};
  const auto query = Query(word);
  if (!query) return {};
  const TEntry entry = LookupEntry(FSession.Db, *query, 0, FSession.Filter);
  if (!entry.Found) return {};
  // The first sense's headword is used because it can differ from what the client typed. The query
  // is used only when the entry has no senses.
  const std::u16string& headword = entry.Senses.empty() ? *query : entry.Senses.front().Headword;
  return {{Utf16ToUtf8(headword), EntryText(entry)}};
}

std::vector<std::string> TLexivoDictBackend::Match(const std::string& database, const std::string& strategy,
                                                   const std::string& word) {
  if (database != kDatabase) return {};
  const auto query = Query(word);
  if (!query) return {};
  std::vector<std::string> out;
  if (strategy == "exact" || strategy == "prefix") {
    const std::u16string key = MakeIndexKey(*query);
    const bool exact = strategy == "exact";
    // An exact match needs only a few words around the query. A prefix reads up to kPrefixWindow
    // words after it.
    const TNearestWords near = NearestWords(FSession.Db, *query, exact ? 4 : kPrefixWindow, FSession.Filter);
    // The scan starts at the query's position, or at the first word when Position is negative. It
    // stops at the first word whose key no longer matches, so only the run of matching keys is
    // taken. For example, with index words dog, dogma and dot, a prefix query for "dog" adds dog
    // and dogma, then stops at dot.
    for (size_t i = std::max(near.Position, 0); i < near.Words.size(); ++i) {
      const std::u16string k = MakeIndexKey(near.Words[i]);
      if (exact ? k != key : !k.starts_with(key)) break;
      AddWord(out, near.Words[i]);
    }
  } else if (strategy == "lev") {
    // A correction whose key equals the query's own is skipped, so the word is not offered as its
    // own correction. The soundex branch below applies the same rule.
    for (const std::u16string& w : FSession.Flow.NotFoundHelp(*query).Corrections)
      if (MakeIndexKey(w) != MakeIndexKey(*query)) AddWord(out, w);
  } else if (strategy == "soundex") {
    for (const std::u16string& w : HelpForWord(FSession, *query).SoundsLike)
      if (MakeIndexKey(w) != MakeIndexKey(*query)) AddWord(out, w);
  } else if (strategy == "nearest") {
    for (const std::u16string& w : NearestWords(FSession.Db, *query, kNearestCount, FSession.Filter).Words)
      AddWord(out, w);
  } else if (strategy == "morph") {
    // SetLookupWord must come before WordLookup, which reports the root words of that word.
    FSession.Db.SetLookupWord(*query);
    const TWordLookup& result = FSession.Db.WordLookup();
    for (int i = 0; i < result.RootCount(); ++i) AddWord(out, result.RootWord(i));
  }
  // An unknown strategy falls through and matches nothing.
  return out;
}

std::string TLexivoDictBackend::DatabaseInfo(const std::string&) {
  return "Lexivo, an English dictionary and thesaurus built from WordNet 3.0 and other\n"
         "freely licensed data: every sense of a word with its definition, examples,\n"
         "synonyms and related words by kind, pronunciations and usage labels. An\n"
         "inflected form (mice) is defined through its root word (mouse).\n"
         "Strategies: exact, prefix, lev (corrections of a misspelling), soundex (words\n"
         "that sound alike), nearest (the headwords around a word), morph (root words).";
}

std::string TLexivoDictBackend::ServerInfo() {
  // Uptime is counted in whole seconds since the backend was constructed, when FStarted was set.
  const auto up = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - FStarted);
  return "Lexivo DICT server, up " + std::to_string(up.count()) + " s.\nDatabase: lexivo (Lexivo English dictionary and thesaurus).";
}

}  // namespace lexivo
