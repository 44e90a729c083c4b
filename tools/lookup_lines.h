// `lexivo lookup -`: looks up one word per input line and writes one JSON object per
// line (see entry_json.h), in input order, flushing after each so that another program
// can talk to it line by line. A line that cannot be looked up (blank, too long,
// control characters, a damaged database record) gives an object with "error" in its
// place and the run goes on. Not thread-safe (it drives one database).
#ifndef LEXIVO_TOOLS_LOOKUP_LINES_H_
#define LEXIVO_TOOLS_LOOKUP_LINES_H_

#include <cstddef>
#include <istream>
#include <ostream>

#include "engine/lx_database.h"

namespace lexivo {

// Bytes of one input line kept; the rest of a longer line is skipped, and the line is
// reported as too long. Bounds memory whatever the input.
constexpr size_t kMaxLineBytes = 4096;

// Reads `in` to its end; returns the number of lines that gave an error object.
// REQUIRES: `db` names a database file that opens.
int LookupLines(TLxDatabase& db, std::istream& in, std::ostream& out, int nearest_count);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_LOOKUP_LINES_H_
