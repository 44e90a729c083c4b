/*
 * Turns each client command line into the complete reply text of the DICT protocol and owns no I/O
 * of its own. Answer checks that the line is text, splits it into words, lowercases only the
 * command word and sends it to Define, Match or Show, or answers it inline. Text answers go
 * through TextLines, which converts to CR LF, dot-stuffs and cuts long lines, and TextBody, which
 * puts a MIME header in front once OPTION MIME has set FMime. FMime then stays set for every later
 * call. An exception thrown by the backend becomes a 420 reply, and the session goes on.
 */
#include "dict/dict_session.h"

#include <algorithm>
#include <exception>

#include "dict/dict_command.h"
#include "dict/dict_line_reader.h"

namespace lexivo {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kOk[] = "250 ok\r\n";

// Lowercases ASCII A–Z only, so UTF-8 bytes above 0x7F pass through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// `s` in double quotes, with quotes and backslashes escaped.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // For example, Pets "and" more becomes "Pets \"and\" more".
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// Where to cut a line of more than `limit` bytes: after the last blank within it, else
// at the last UTF-8 character start within it.
size_t CutPoint(std::string_view line, size_t limit) {
  // Only blanks at positions up to limit-1 are found. The blank stays at the end of the first part
  // because the cut goes after it. A blank at position 0 is ignored, since cutting there would
  // leave a one-byte part.
  const size_t blank = line.rfind(' ', limit - 1);
  if (blank != std::string_view::npos && blank > 0) return blank + 1;
  // line[cut] is the first byte of the next part. Stepping back over 10xxxxxx continuation bytes
  // keeps a multibyte character whole. If only continuation bytes are found back to 0, the cut
  // falls back to `limit`.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return cut > 0 ? cut : limit;
}

// `text`'s lines in CR LF, dot-stuffed, each short enough for the protocol (a longer one
// goes on over further lines).
std::string TextLines(std::string_view text) {
  constexpr size_t kLimit = kMaxDictLine - 3;  // room for the stuffed dot and CR LF
  std::string out;
  size_t start = 0;
  // The test is <= rather than <, so text ending in "\n" yields one more, empty line, and empty
  // text yields one empty line. This is why callers trim trailing breaks first.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Input with CR LF breaks would otherwise keep its CR and end up sending CR CR LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // This is a do-while so that an empty line still produces its CR LF.
    do {
      const std::string_view part = line.size() > kLimit ? line.substr(0, CutPoint(line, kLimit)) : line;
      // Every part, including continuation parts, gets an extra leading dot if it starts with ".".
      // Without it a client could read a lone "." as the end of the text. For example, ".a line"
      // is sent as "..a line".
      if (!part.empty() && part.front() == '.') out += '.';
      out.append(part);
      out += kCrLf;
      line.remove_prefix(part.size());
    } while (!line.empty());
    // The last line has been sent once `end` reached the end of the text.
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

// Strips trailing CR and LF so that TextLines emits no empty line right before the closing ".".
// For example, "another pet\n" becomes "another pet".
std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

TDictSession::TDictSession(TDictBackend& backend, std::string message_id, const TDictCounters* counters)
    : FBackend(backend), FMessageId(std::move(message_id)), FCounters(counters) {}

std::string TDictSession::Banner() const {
  return "220 lexivo Lexivo DICT server <mime> <" + FMessageId + ">\r\n";
}

TDictSession::TAnswer TDictSession::LineTooLong() {
  return {"500 syntax error, command not recognized (a line may hold at most 1024 bytes)\r\n"};
}

// The header block ends in an empty line, then the dot-stuffed text, then the "." terminator.
std::string TDictSession::TextBody(std::string_view text) const {
  std::string out;
  if (FMime) out = "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n";
  return out + TextLines(Trimmed(text)) + ".\r\n";
}

// Asks the backend for the database list on every call and compares names case-sensitively.
bool TDictSession::KnownDatabase(const std::string& name) {
  for (const TDictName& d : FBackend.Databases())
    if (d.Name == name) return true;
  return false;
}

TDictSession::TAnswer TDictSession::Answer(std::string_view line) {
  // Lines that IsDictText rejects are answered before any splitting, so the splitter only ever
  // sees accepted text.
  if (!IsDictText(line)) return {"500 syntax error, command not recognized (not UTF-8 text)\r\n"};
  const auto split = SplitDictCommand(line);
  // SplitDictCommand returns no value when a quote is left open.
  if (!split) return {"501 syntax error, illegal parameters (a quote is not closed)\r\n"};
  const std::vector<std::string>& words = *split;
  // A blank line or a line of only spaces gives no words.
  if (words.empty()) return {"500 syntax error, command not recognized\r\n"};
  // Only the command word is lowercased. Database names keep their case and are matched exactly,
  // and Match lowercases the strategy itself.
  const std::string command = Lower(words[0]);
  const size_t n = words.size();
  // Any std::exception from the backend inside these branches turns into 420 instead of leaving
  // Answer.
  try {
    if (command == "define") {
      if (n != 3) return {"501 syntax error, illegal parameters (DEFINE database word)\r\n"};
      return Define(words[1], words[2]);
    }
    if (command == "match") {
      if (n != 4) return {"501 syntax error, illegal parameters (MATCH database strategy word)\r\n"};
      return Match(words[1], words[2], words[3]);
    }
    if (command == "show") return Show(words);
    // The CLIENT text is not stored. It only has to be present.
    if (command == "client") return {n >= 2 ? kOk : "501 syntax error, illegal parameters (CLIENT text)\r\n"};
    if (command == "status") {
      std::string status = "210 status";
      // Without counters the reply is just "210 status".
      if (FCounters)
        status += " [" + std::to_string(FCounters->Connections) + " connections, " +
                  std::to_string(FCounters->Commands) + " commands]";
      return {status + kCrLf};
    }
    if (command == "option") {
      // The option name is case-insensitive. Nothing turns FMime off again for this session.
      if (n == 2 && Lower(words[1]) == "mime") {
        FMime = true;
        return {kOk};
      }
      return {"501 syntax error, illegal parameters (the option is MIME)\r\n"};
    }
    if (command == "help") {
      return {"113 help text follows\r\n" +
              TextBody("DEFINE database word         -- look a word up\n"
                       "MATCH database strategy word -- list the words that match\n"
                       "SHOW DB                      -- list the databases\n"
                       "SHOW STRAT                   -- list the strategies\n"
                       "SHOW INFO database           -- about a database\n"
                       "SHOW SERVER                  -- about the server\n"
                       "CLIENT info                  -- say who you are\n"
                       "STATUS                       -- the server's counts\n"
                       "OPTION MIME                  -- MIME headers before text answers\n"
                       "HELP                         -- this text\n"
                       "QUIT                         -- end the connection\n"
                       "A database may be * (all) or ! (the first that has the word); the strategy . is\n"
                       "the default one.") +
              kOk};
    }
    // Close asks the caller to end the connection after sending the reply.
    if (command == "quit") return {"221 bye\r\n", true};
    // These commands are recognized but refused with 502, not answered with 500.
    if (command == "auth" || command == "saslauth" || command == "saslresp")
      return {"502 command not implemented\r\n"};
  } catch (const std::exception&) {
    // A database that cannot be read must not end the server or other connections.
    return {"420 server temporarily unavailable (the dictionary cannot be read)\r\n"};
  }
  // Every command that matched no branch above ends here.
  return {"500 syntax error, command not recognized\r\n"};
}

TDictSession::TAnswer TDictSession::Show(const std::vector<std::string>& words) {
  // A bare SHOW leaves `what` empty and falls through to 501.
  const std::string what = words.size() >= 2 ? Lower(words[1]) : "";
  if ((what == "db" || what == "databases") && words.size() == 2) {
    const auto databases = FBackend.Databases();
    // An empty list gets its own error code rather than an empty text.
    if (databases.empty()) return {"554 no databases present\r\n"};
    std::string text;
    // Each entry is name plus quoted description. Trimmed removes the final "\n". These lists
    // bypass TextBody, so they never get a MIME header.
    for (const TDictName& d : databases) text += d.Name + " " + Quoted(d.Description) + "\n";
    return {"110 " + std::to_string(databases.size()) + " databases present\r\n" + TextLines(Trimmed(text)) +
            ".\r\n" + kOk};
  }
  if ((what == "strat" || what == "strategies") && words.size() == 2) {
    const auto strategies = FBackend.Strategies();
    if (strategies.empty()) return {"555 no strategies available\r\n"};
    std::string text;
    for (const TDictName& s : strategies) text += s.Name + " " + Quoted(s.Description) + "\n";
    return {"111 " + std::to_string(strategies.size()) + " strategies available\r\n" + TextLines(Trimmed(text)) +
            ".\r\n" + kOk};
  }
  // SHOW INFO checks the name first, so the backend is only asked about databases it listed.
  if (what == "info" && words.size() == 3) {
    if (!KnownDatabase(words[2])) return {"550 invalid database, use \"SHOW DB\" for list of databases\r\n"};
    return {"112 database information follows\r\n" + TextBody(FBackend.DatabaseInfo(words[2])) + kOk};
  }
  if (what == "server" && words.size() == 2)
    return {"114 server information follows\r\n" + TextBody(FBackend.ServerInfo()) + kOk};
  return {"501 syntax error, illegal parameters (SHOW DB, STRAT, INFO database or SERVER)\r\n"};
}

TDictSession::TAnswer TDictSession::Define(const std::string& database, const std::string& word) {
  std::vector<std::string> databases;
  // For both "*" and "!", databases are tried in the backend's listed order.
  if (database == "*" || database == "!") {
    for (const TDictName& d : FBackend.Databases()) databases.push_back(d.Name);
  } else if (KnownDatabase(database)) {
    databases.push_back(database);
  } else {
    return {"550 invalid database, use \"SHOW DB\" for list of databases\r\n"};
  }
  std::string body;
  size_t count = 0;
  // The description for each 151 header is taken from this list. A name not found in it leaves the
  // description empty.
  const auto all = FBackend.Databases();
  for (const std::string& name : databases) {
    const auto definitions = FBackend.Define(name, word);
    std::string description;
    for (const TDictName& d : all)
      if (d.Name == name) description = d.Description;
    for (const TDictDefinition& d : definitions)
      body += "151 " + Quoted(d.Word) + " " + name + " " + Quoted(description) + kCrLf + TextBody(d.Text);
    // `count` adds up every definition across all databases tried.
    count += definitions.size();
    // "!" stops at the first database with any definition, so later databases are never asked and
    // cannot throw. With "*", one throwing database spoils the whole answer even after earlier
    // matches.
    if (database == "!" && !definitions.empty()) break;
  }
  // No definition in any database gives 552 without the 150 header.
  if (count == 0) return {"552 no match\r\n"};
  return {"150 " + std::to_string(count) + " definitions retrieved\r\n" + body + kOk};
}

TDictSession::TAnswer TDictSession::Match(const std::string& database, const std::string& strategy,
                                          const std::string& word) {
  std::vector<std::string> databases;
  // The database is checked before the strategy, so a command with both wrong gets 550.
  if (database == "*" || database == "!") {
    for (const TDictName& d : FBackend.Databases()) databases.push_back(d.Name);
  } else if (KnownDatabase(database)) {
    databases.push_back(database);
  } else {
    return {"550 invalid database, use \"SHOW DB\" for list of databases\r\n"};
  }
  // The default strategy is taken as the backend gives it. A named strategy is lowercased, so
  // PREFIX matches "prefix".
  std::string chosen = strategy == "." ? FBackend.DefaultStrategy() : Lower(strategy);
  const auto strategies = FBackend.Strategies();
  if (std::none_of(strategies.begin(), strategies.end(), [&](const TDictName& s) { return s.Name == chosen; }))
    return {"551 invalid strategy, use \"SHOW STRAT\" for a list of strategies\r\n"};
  std::string lines;
  size_t count = 0;
  for (const std::string& name : databases) {
    auto words = FBackend.Match(name, chosen, word);
    // The limit applies to each database, so "*" can still list more than kMaxDictMatches in
    // total.
    if (words.size() > kMaxDictMatches) words.resize(kMaxDictMatches);
    for (const std::string& w : words) lines += name + " " + Quoted(w) + "\n";
    count += words.size();
    // "!" stops at the first database that returns any word.
    if (database == "!" && !words.empty()) break;
  }
  if (count == 0) return {"552 no match\r\n"};
  return {"152 " + std::to_string(count) + " matches found\r\n" + TextLines(Trimmed(lines)) + ".\r\n" + kOk};
}

}  // namespace lexivo
