// JSON text of a lookup for scripts: one object on one line per lookup,
//   {"query": "...", "found": true|false, "senses": [{"pos": "Noun", "words": [...],
//    "definition": "...", "examples": [...], "usage": ["US"], "relations":
//    {"Type of": [...], ...}}], "pronunciation": "...", "nearest": [...]}
// or, for a line that could not be looked up, {"query": "...", "error": "..."}.
//
// The objects are built as nlohmann::ordered_json values (keys keep the order they were
// added in) and written on one line with ", " between items and ": " after keys. The
// output is always valid UTF-8 whatever the input: malformed UTF-8 and lone surrogates
// become U+FFFD, and quotes, backslashes and control characters are escaped.
// Pure functions; thread-safe.
#ifndef LEXIVO_TOOLS_ENTRY_JSON_H_
#define LEXIVO_TOOLS_ENTRY_JSON_H_

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lookup_entry.h"

namespace lexivo {

using TJson = nlohmann::ordered_json;

// `value` on one line, as described above.
std::string WriteJson(const TJson& value);

// A JSON string literal, quotes included. U+2028 and U+2029 are escaped too, so the
// text is also a valid JavaScript literal.
std::string JsonString(std::u16string_view text);
// The same for UTF-8 bytes, decoded leniently first.
std::string JsonString(std::string_view utf8);

// The object for `entry` (no line break).
std::string EntryJson(const TEntry& entry);
// The object for a query that failed with `message` (no line break).
std::string ErrorJson(std::u16string_view query, std::string_view message);

}  // namespace lexivo

#endif  // LEXIVO_TOOLS_ENTRY_JSON_H_
