// What a DICT client sends: any bytes, cut into lines by the line reader and answered by
// a session over a small dictionary. No line kept is longer than the protocol allows;
// every answer is CR LF lines, each short enough, beginning with a status code; a text
// answer ends with a lone "." before its "250 ok".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dict/dict_line_reader.h"
#include "dict/dict_session.h"

namespace {

using namespace lexivo;

class TSmallDictionary : public TDictBackend {
 public:
  std::vector<TDictName> Databases() override { return {{"en", "English"}, {"fr", "French"}}; }
  std::vector<TDictName> Strategies() override { return {{"exact", "Exact"}, {"prefix", "Prefix"}}; }
  std::string DefaultStrategy() override { return "exact"; }
  std::vector<TDictDefinition> Define(const std::string& db, const std::string& word) override {
    if (word.empty() || word.size() > 300) return {};
    // The word echoed back, with lines that need stuffing and cutting.
    return {{word, db + "\n." + word + "\n" + std::string(word.size() * 4, word[0]) + "\n\n"}};
  }
  std::vector<std::string> Match(const std::string&, const std::string&, const std::string& word) override {
    if (word.size() % 3 == 0) return {};
    return {word, word + "s"};
  }
  std::string DatabaseInfo(const std::string& db) override { return "." + db; }
  std::string ServerInfo() override { return "server"; }
};

void Check(const std::string& answer) {
  if (answer.size() < 5 || answer.compare(answer.size() - 2, 2, "\r\n") != 0) std::abort();
  if (answer[0] < '1' || answer[0] > '5') std::abort();
  size_t start = 0;
  while (start < answer.size()) {
    const size_t end = answer.find("\r\n", start);
    if (end == std::string::npos || end - start + 2 > kMaxDictLine) std::abort();
    // A bare CR or LF inside a line would break the client's framing.
    if (answer.substr(start, end - start).find_first_of("\r\n") != std::string::npos) std::abort();
    start = end + 2;
  }
  if (answer.find("\r\n250 ok\r\n") != std::string::npos && answer.find("\r\n.\r\n250 ok\r\n") == std::string::npos &&
      answer[0] == '1')
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TSmallDictionary dictionary;
  TDictSession session(dictionary, "1.1@fuzz");
  TDictLineReader reader;
  // Fed in pieces of varying size, as a network delivers them.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t at = 0, piece = 1;
  while (at < bytes.size()) {
    reader.Feed(bytes.substr(at, piece));
    at += piece;
    piece = piece * 3 % 1031 + 1;
    while (true) {
      const auto item = reader.Next();
      if (item.Kind == TDictLineReader::TKind::None) break;
      if (reader.Pending() > kMaxDictLine + 1031) std::abort();
      if (item.Kind == TDictLineReader::TKind::TooLong) {
        Check(TDictSession::LineTooLong().Text);
        continue;
      }
      if (item.Line.size() >= kMaxDictLine || item.Line.find('\n') != std::string::npos) std::abort();
      const auto answer = session.Answer(item.Line);
      Check(answer.Text);
      if (answer.Close) return 0;
    }
  }
  return 0;
}
