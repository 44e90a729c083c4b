#include "lookup_lines.h"

#include <string>

#include "lexical/errors.h"
#include "entry_json.h"
#include "lookup_command.h"
#include "lookup_entry.h"
#include "tool_status.h"
#include "util/text.h"

namespace lexivo {

namespace {

// Reads one line without its "\n", keeping at most kMaxLineBytes bytes of it.
// Returns false at the end of the input.
bool ReadLine(std::streambuf& in, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  bool any = false;
  for (int c = in.sbumpc(); c != std::char_traits<char>::eof(); c = in.sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxLineBytes)
      line.push_back(static_cast<char>(c));
    else
      too_long = true;
  }
  return any;
}

}  // namespace

int AnswerLines(std::istream& in, std::ostream& out, const TLineAnswer& answer) {
  int errors = 0;
  std::string line;
  bool too_long = false;
  std::streambuf* buf = in.rdbuf();
  while (buf && ReadLine(*buf, line, too_long)) {
    std::string json;
    try {
      if (too_long) throw EUsageError("word too long: more than " + std::to_string(kMaxLineBytes) + " bytes");
      json = answer(NormaliseQuery(line));
    } catch (const std::exception& e) {
      // A bad line or a damaged record spoils only its own line.
      ++errors;
      json = ErrorJson(Utf8ToUtf16(line), e.what());
    }
    out << json << '\n';
    out.flush();
  }
  return errors;
}

}  // namespace lexivo

namespace lexivo {

int LookupLines(TLexivoSession& session, std::istream& in, std::ostream& out, int nearest_count) {
  return AnswerLines(in, out, [&](std::u16string_view query) {
    return EntryJson(LookupWithHelp(session, query, nearest_count));
  });
}

}  // namespace lexivo
