#include "entry_json.h"

#include <vector>

#include "morph/usage_labels.h"
#include "util/text.h"

namespace lexivo {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

template <typename List, typename Item>
std::string JsonArray(const List& list, Item item) {
  std::string out = "[";
  bool first = true;
  for (const auto& e : list) {
    if (!first) out += ", ";
    first = false;
    out += JsonString(item(e));
  }
  return out + "]";
}

// The short usage label split into its parts: {EngUS, Informal} -> ["US", "informal"].
std::vector<std::u16string> UsageList(TWordUsages usage) {
  const std::u16string label = UsageLabel(usage, false);
  std::vector<std::u16string> parts;
  if (label.empty()) return parts;
  for (std::u16string& p : SplitAt(label, u',')) parts.push_back(Trim(p));
  return parts;
}

std::string SenseJson(const TEntrySense& sense) {
  auto word = [](const TTaggedWord& w) -> std::u16string_view { return w.Word; };
  auto text = [](const std::u16string& s) -> std::u16string_view { return s; };
  std::string out = "{\"pos\": " + JsonString(sense.Pos);
  out += ", \"words\": " + JsonArray(sense.Words, word);
  out += ", \"definition\": " + JsonString(sense.Definition);
  out += ", \"examples\": " + JsonArray(sense.Examples, text);
  out += ", \"usage\": " + JsonArray(UsageList(sense.Usage), text);
  out += ", \"relations\": {";
  for (size_t i = 0; i < sense.Relations.size(); ++i) {
    if (i > 0) out += ", ";
    out += JsonString(sense.Relations[i].Caption) + ": " + JsonArray(sense.Relations[i].Words, word);
  }
  return out + "}}";
}

}  // namespace

std::string JsonString(std::u16string_view text) {
  // Encoding first turns lone surrogates into U+FFFD; every byte below is then part of
  // well-formed UTF-8.
  const std::string utf8 = Utf16ToUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          AppendUnicodeEscape(out, c);
        } else if (c == 0xE2 && i + 2 < utf8.size() && utf8[i + 1] == '\x80' &&
                   (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
          // U+2028 LINE SEPARATOR, U+2029 PARAGRAPH SEPARATOR
          AppendUnicodeEscape(out, utf8[i + 2] == '\xA8' ? 0x2028 : 0x2029);
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string JsonString(std::string_view utf8) { return JsonString(Utf8ToUtf16(utf8)); }

std::string EntryJson(const TEntry& entry) {
  std::string out = "{\"query\": " + JsonString(entry.Query);
  out += entry.Found ? ", \"found\": true" : ", \"found\": false";
  out += ", \"senses\": [";
  for (size_t i = 0; i < entry.Senses.size(); ++i) {
    if (i > 0) out += ", ";
    out += SenseJson(entry.Senses[i]);
  }
  out += "], \"pronunciation\": " + JsonString(entry.Pronunciation);
  out += ", \"nearest\": " + JsonArray(entry.Nearest, [](const std::u16string& s) -> std::u16string_view { return s; });
  if (!entry.Found) out += ", " + WordHelpJsonFields(entry.Help);
  return out + "}";
}

std::string ErrorJson(std::u16string_view query, std::string_view message) {
  return "{\"query\": " + JsonString(query) + ", \"error\": " + JsonString(message) + "}";
}

}  // namespace lexivo
