// TDictSession: one client's conversation with a DICT server (RFC 2229): the banner,
// then an answer for each command line: CLIENT, SHOW DB/STRAT/INFO/SERVER, DEFINE, MATCH,
// STATUS, OPTION MIME, HELP, QUIT, with the protocol's status codes, its text answers
// ended by a lone "." and dot-stuffed, lines in CR LF. Bad lines (not UTF-8 text, an
// unclosed quote, an unknown command or the wrong words) get a 500 or 501 answer and
// the session goes on. No I/O; not thread-safe (one a connection; the backend may be
// shared by sessions on the same thread).
#ifndef LEXIVO_DICT_DICT_SESSION_H_
#define LEXIVO_DICT_DICT_SESSION_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dict/dict_backend.h"

namespace lexivo {

// At most this many matches are listed for each database (a prefix of one letter would
// list tens of thousands).
constexpr size_t kMaxDictMatches = 1000;

// What the server has done, for STATUS.
struct TDictCounters {
  uint64_t Connections = 0;
  uint64_t Commands = 0;
};

class TDictSession {
 public:
  struct TAnswer {
    std::string Text;    // one or more CR LF lines
    bool Close = false;  // after sending it
  };

  // `message_id` is the banner's <...> id, unique for the connection.
  TDictSession(TDictBackend& backend, std::string message_id, const TDictCounters* counters = nullptr);

  std::string Banner() const;
  TAnswer Answer(std::string_view line);
  // The answer to a line longer than the protocol allows.
  static TAnswer LineTooLong();

 private:
  TAnswer Define(const std::string& database, const std::string& word);
  TAnswer Match(const std::string& database, const std::string& strategy, const std::string& word);
  TAnswer Show(const std::vector<std::string>& words);
  // A text answer's body: MIME header when asked for, dot-stuffed, ended by ".".
  std::string TextBody(std::string_view text) const;
  bool KnownDatabase(const std::string& name);

  TDictBackend& FBackend;
  std::string FMessageId;
  const TDictCounters* FCounters;
  bool FMime = false;
};

}  // namespace lexivo

#endif  // LEXIVO_DICT_DICT_SESSION_H_
