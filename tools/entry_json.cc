/*
 * Writes nlohmann ordered_json values as one-line JSON text with ", " and ": " separators, and
 * builds the lookup and error objects from TEntry. EntryJson fills an object through SenseJson and
 * TextArray, converting each UTF-16 field to UTF-8, then hands it to WriteJson. WriteJson's
 * recursive Append sends every string, keys included, to AppendString, which adds escapes beyond
 * the library's own, and lets the library write the remaining scalars.
 */
#include "entry_json.h"

#include <vector>

#include "morph/usage_labels.h"
#include "util/text.h"

namespace lexivo {

namespace {

// The text of a string value, UTF-8 already: quotes, backslashes and control characters
// escaped by the library, then DEL, U+2028 and U+2029 too, so that the text is also a
// valid JavaScript literal.
void AppendString(std::string& out, const std::string& utf8) {
  // With ensure_ascii false and the replace handler, the library quotes and escapes the text, and
  // substitutes U+FFFD for malformed UTF-8 instead of throwing. Non-ASCII stays as raw bytes,
  // which is why DEL and the separators are caught byte by byte below.
  const std::string quoted =
      TJson(utf8).dump(-1, ' ', false, TJson::error_handler_t::replace);
  for (size_t i = 0; i < quoted.size(); ++i) {
    const char c = quoted[i];
    // The library writes DEL raw, since JSON does not require escaping it.
    if (c == '\x7F') {
      out += "\\u007f";
    } else if (c == '\xE2' && i + 2 < quoted.size() && quoted[i + 1] == '\x80' &&
               (quoted[i + 2] == '\xA8' || quoted[i + 2] == '\xA9')) {
      out += quoted[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
}

// Containers are written by hand because the library's one-line dump puts no spaces after "," and
// ":".
void Append(std::string& out, const TJson& value) {
  switch (value.type()) {
    case TJson::value_t::object: {
      out += '{';
      const char* separator = "";
      for (const auto& [key, item] : value.items()) {
        out += separator;
        AppendString(out, key);
        out += ": ";
        Append(out, item);
        separator = ", ";
      }
      out += '}';
      break;
    }
    case TJson::value_t::array: {
      out += '[';
      const char* separator = "";
      for (const TJson& item : value) {
        out += separator;
        Append(out, item);
        separator = ", ";
      }
      out += ']';
      break;
    }
    case TJson::value_t::string: AppendString(out, value.get_ref<const std::string&>()); break;
    // Only numbers, booleans and null reach this branch.
    default: out += value.dump(); break;
  }
}

// A list of texts; lone surrogates become U+FFFD.
template <typename List, typename Text>
TJson TextArray(const List& list, Text text) {
  TJson array = TJson::array();
  for (const auto& e : list) array.push_back(Utf16ToUtf8(text(e)));
  return array;
}

std::u16string_view WordOf(const TTaggedWord& w) { return w.Word; }
std::u16string_view Itself(const std::u16string& s) { return s; }

// The short usage label split into its parts: {EngUS, Informal} -> ["US", "informal"].
std::vector<std::u16string> UsageList(TWordUsages usage) {
  const std::u16string label = UsageLabel(usage, false);
  std::vector<std::u16string> parts;
  // Returning early on an empty label makes "usage" [] rather than [""].
  if (label.empty()) return parts;
  // The label's parts are comma-separated; Trim drops the space after each comma.
  for (std::u16string& p : SplitAt(label, u',')) parts.push_back(Trim(p));
  return parts;
}

TJson SenseJson(const TEntrySense& sense) {
  TJson out;
  out["pos"] = Utf16ToUtf8(sense.Pos);
  out["words"] = TextArray(sense.Words, WordOf);
  out["definition"] = Utf16ToUtf8(sense.Definition);
  out["examples"] = TextArray(sense.Examples, Itself);
  out["usage"] = TextArray(UsageList(sense.Usage), Itself);
  // Starting from an empty object makes a sense without relations write {} rather than null. The
  // same holds for the senses array below.
  TJson relations = TJson::object();
  for (const TEntryRelation& relation : sense.Relations) {
    relations[Utf16ToUtf8(relation.Caption)] = TextArray(relation.Words, WordOf);
  }
  out["relations"] = std::move(relations);
  return out;
}

}  // namespace

std::string WriteJson(const TJson& value) {
  std::string out;
  Append(out, value);
  return out;
}

std::string JsonString(std::u16string_view text) {
  // Encoding first turns lone surrogates into U+FFFD.
  std::string out;
  AppendString(out, Utf16ToUtf8(text));
  return out;
}

// Decoding to UTF-16 first turns malformed bytes into U+FFFD before they reach the library.
std::string JsonString(std::string_view utf8) { return JsonString(Utf8ToUtf16(utf8)); }

std::string EntryJson(const TEntry& entry) {
  TJson out;
  out["query"] = Utf16ToUtf8(entry.Query);
  out["found"] = entry.Found;
  TJson senses = TJson::array();
  for (const TEntrySense& sense : entry.Senses) senses.push_back(SenseJson(sense));
  out["senses"] = std::move(senses);
  out["pronunciation"] = Utf16ToUtf8(entry.Pronunciation);
  out["nearest"] = TextArray(entry.Nearest, Itself);
  // The help fields come after "nearest" because ordered_json keeps insertion order.
  if (!entry.Found) AddWordHelpFields(out, entry.Help);
  return WriteJson(out);
}

std::string ErrorJson(std::u16string_view query, std::string_view message) {
  TJson out;
  out["query"] = Utf16ToUtf8(query);
  // The round trip through UTF-16 replaces malformed bytes in the message.
  out["error"] = Utf16ToUtf8(Utf8ToUtf16(message));
  return WriteJson(out);
}

}  // namespace lexivo
