// `lexivo lookup -` and `lexivo suggest -`: answer one word per input line with one
// JSON object per line (see entry_json.h, suggest_output.h), in input order, flushing after each so that another program
// can talk to it line by line. A line that cannot be looked up (blank, too long,
// control characters, a damaged database record) gives an object with "error" in its
// place and the run goes on. Not thread-safe (it drives one database).
#ifndef LEXIVO_TOOLS_LOOKUP_LINES_H_
#define LEXIVO_TOOLS_LOOKUP_LINES_H_

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "lexivo_session.h"

namespace lexivo {

// Bytes of one input line kept; the rest of a longer line is skipped, and the line is
// reported as too long. Bounds memory whatever the input.
constexpr size_t kMaxLineBytes = 4096;

// The JSON object (one line) answering a checked query.
using TLineAnswer = std::function<std::string(std::u16string_view query)>;

// Reads `in` to its end, checks each line as a typed word and writes `answer`'s object
// for it, or an error object; returns the number of lines that gave an error object.
int AnswerLines(std::istream& in, std::ostream& out, const TLineAnswer& answer);

// AnswerLines with the lookup entry of each word.
int LookupLines(TLexivoSession& session, std::istream& in, std::ostream& out, int nearest_count);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_LOOKUP_LINES_H_
