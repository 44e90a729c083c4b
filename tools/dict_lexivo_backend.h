// TLexivoDictBackend: the dictionary a DICT client sees from `lexivo serve`. One
// database, "lexivo", whose definition of a word is its entry as `lexivo lookup` prints
// it; strategies exact and prefix (index words), lev (the corrections of a misspelling),
// soundex (words that sound alike), nearest (the index words around a word) and morph
// (the root words of an inflected form). Not thread-safe: one thread serves every
// connection.
#ifndef LEXIVO_TOOLS_DICT_LEXIVO_BACKEND_H_
#define LEXIVO_TOOLS_DICT_LEXIVO_BACKEND_H_

#include <chrono>
#include <string>
#include <vector>

#include "dict/dict_backend.h"
#include "lexivo_session.h"

namespace lexivo {

class TLexivoDictBackend : public TDictBackend {
 public:
  explicit TLexivoDictBackend(TLexivoSession& session);

  std::vector<TDictName> Databases() override;
  std::vector<TDictName> Strategies() override;
  std::string DefaultStrategy() override { return "lev"; }
  std::vector<TDictDefinition> Define(const std::string& database, const std::string& word) override;
  std::vector<std::string> Match(const std::string& database, const std::string& strategy,
                                 const std::string& word) override;
  std::string DatabaseInfo(const std::string& database) override;
  std::string ServerInfo() override;

 private:
  TLexivoSession& FSession;
  std::chrono::steady_clock::time_point FStarted = std::chrono::steady_clock::now();
};

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_DICT_LEXIVO_BACKEND_H_
