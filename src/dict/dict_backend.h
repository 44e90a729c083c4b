// TDictBackend: what a DICT server serves: its databases, its match strategies, the
// definitions and matches of a word. The protocol (dict_session.h) only calls it with a
// database and a strategy it listed.
#ifndef LEXIVO_DICT_DICT_BACKEND_H_
#define LEXIVO_DICT_DICT_BACKEND_H_

#include <string>
#include <vector>

namespace lexivo {

struct TDictName {
  std::string Name;         // one word, as clients type it
  std::string Description;  // a short line
};

struct TDictDefinition {
  std::string Word;  // the headword defined, as the "151" line names it
  std::string Text;  // UTF-8 lines apart by LF
};

class TDictBackend {
 public:
  virtual ~TDictBackend() = default;
  virtual std::vector<TDictName> Databases() = 0;
  virtual std::vector<TDictName> Strategies() = 0;
  // The strategy "." stands for.
  virtual std::string DefaultStrategy() = 0;
  // The definitions of `word` in `database`; none when it has none. May throw.
  virtual std::vector<TDictDefinition> Define(const std::string& database, const std::string& word) = 0;
  // The words of `database` that match `word` by `strategy`, no word twice. May throw.
  virtual std::vector<std::string> Match(const std::string& database, const std::string& strategy,
                                         const std::string& word) = 0;
  // What SHOW INFO says of a database; what SHOW SERVER says of the server.
  virtual std::string DatabaseInfo(const std::string& database) = 0;
  virtual std::string ServerInfo() = 0;
};

}  // namespace lexivo

#endif  // LEXIVO_DICT_DICT_BACKEND_H_
