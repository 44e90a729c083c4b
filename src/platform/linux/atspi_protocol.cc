/*
 * Encodes and decodes the line-based JSON exchange with the capture helper, and builds checked
 * captures from raw application text. Outgoing messages go through Dump; incoming ones go through
 * Parse and the Int/Str/Bool field readers, and a missing or mistyped required field makes
 * decoding fail. DecodeReply rebuilds a TCapturedText and runs it through CheckCapturedText, so a
 * broken rule becomes a not-found reply carrying that rule as its reason. MakeCapturedText decodes
 * UTF-8 into code points so that indexes match application character offsets. It then trims and
 * caps the range and re-encodes text and context as UTF-16, recording where each one sits.
 */
#include "platform/linux/atspi_protocol.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "util/text.h"

namespace lexivo::atspi {

namespace {

using nlohmann::json;

// Compact output (indent -1), with invalid UTF-8 replaced instead of thrown on, and a trailing
// newline so that each message is exactly one line.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

json Parse(std::string_view line) {
  // Oversized lines are refused before parsing. The discarded value, like the one a failed
  // non-throwing parse returns, fails every caller's is_object check.
  if (line.size() > MaxLine) return json(json::value_t::discarded);
  return json::parse(line, nullptr, false);
}

// The integer member `name` of `j` within [lo, hi].
template <typename T>
std::optional<T> Int(const json& j, const char* name, int64_t lo, int64_t hi) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  // An unsigned value above hi could read back as a negative int64_t and slip past the range check
  // below, so it is rejected here first.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(hi)) return std::nullopt;
  const int64_t v = it->get<int64_t>();
  if (v < lo || v > hi) return std::nullopt;
  return static_cast<T>(v);
}

std::optional<std::string> Str(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<bool> Bool(const json& j, const char* name) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

// Upper bound for pids and for every offset on the wire, so that decoded values fit the int32_t
// fields.
constexpr int64_t kMaxOffset = std::numeric_limits<int32_t>::max();

// Decodes UTF-8 into code points; every byte of a malformed sequence (and an encoded
// surrogate) becomes U+FFFD, so that one application character is one code point.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Length from the lead byte: 110xxxxx gives two, 1110xxxx three, 11110xxx four. A stray
    // continuation byte or a byte from 0xF8 up gives 0, which fails below.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    // A sequence running past the end of the string is malformed.
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      // Every trailing byte must have the form 10xxxxxx.
      ok = (t >> 6) == 2;
      c = (c << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (ok) {
      ok = !(len == 2 && c < 0x80) && !(len == 3 && c < 0x800) && !(len == 4 && (c < 0x10000 || c > 0x10FFFF)) &&
           !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only one byte is consumed, so the bytes after it are decoded afresh; two invalid bytes
      // yield two U+FFFD, as two application characters.
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// UTF-16 units a code point needs. Context offsets and every size cap are counted in these units.
int Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

void Append(std::u16string& s, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    // Surrogate pair: the high ten bits go after D800 and the low ten after DC00. For example,
    // U+10437 minus 0x10000 is 0x437, which gives D801 DC37.
    s.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    s.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    s.push_back(static_cast<char16_t>(c));
  }
}

bool IsSpace(char32_t c) {
  // C0 controls and space, DEL, C1 controls and no-break space, then the Unicode space separators,
  // zero-width space, line and paragraph separators, and U+FEFF.
  return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// Punctuation and symbols a toolkit's word boundaries leave at the ends of a word
// ("quartz,", "(fox"); apostrophes and hyphens inside the word stay.
bool IsWordEdge(char32_t c) {
  // In ASCII every non-alphanumeric character is an edge, apostrophe and hyphen included. These
  // survive inside a word only because trimming stops at the first non-edge character from each
  // end.
  if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  // Latin-1 punctuation except the two ordinal indicators and the micro sign; the multiplication
  // and division signs; general punctuation; CJK punctuation and brackets; fullwidth ASCII
  // punctuation.
  return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7 ||
         (c >= 0x2010 && c <= 0x205E) || (c >= 0x3001 && c <= 0x3003) || (c >= 0x3008 && c <= 0x3011) ||
         (c >= 0xFF01 && c <= 0xFF0F);
}

bool ValidUtf16(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
      // A high surrogate must be followed at once by a low one, and the pair is then skipped as a
      // unit.
      if (i + 1 == s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
      // A low surrogate with no high surrogate before it.
      return false;
    }
  }
  return true;
}

// The only methods a reply may carry. CheckCapturedText also requires the selection method to
// agree with IsSelection.
bool KnownMethod(std::string_view m) { return m == "AT-SPI" || m == "AT-SPI caret" || m == "AT-SPI selection"; }

}  // namespace

std::string EncodeRequest(const TRequest& r) {
  // Coordinates are written only for a point request.
  json j = {{"id", r.Id}, {"op", r.Op == TRequest::TOp::kPoint ? "point" : "focused"}, {"pid", r.Pid}};
  if (r.Op == TRequest::TOp::kPoint) {
    j["x"] = r.X;
    j["y"] = r.Y;
  }
  return Dump(j);
}

std::optional<TRequest> DecodeRequest(std::string_view line) {
  const json j = Parse(line);
  if (!j.is_object()) return std::nullopt;
  TRequest r;
  auto id = Int<int64_t>(j, "id", 0, std::numeric_limits<int64_t>::max());
  auto op = Str(j, "op");
  // Pid 0 is accepted, as the focused request without a target uses it.
  auto pid = Int<int32_t>(j, "pid", 0, kMaxOffset);
  if (!id || !op || !pid) return std::nullopt;
  r.Id = *id;
  r.Pid = *pid;
  // A focused request needs no coordinates, and any that are present are ignored.
  if (*op == "focused") {
    r.Op = TRequest::TOp::kFocused;
    return r;
  }
  if (*op != "point") return std::nullopt;
  // Coordinates must be integers within ±1,000,000; a string coordinate fails here.
  auto x = Int<int>(j, "x", -1'000'000, 1'000'000);
  auto y = Int<int>(j, "y", -1'000'000, 1'000'000);
  if (!x || !y) return std::nullopt;
  r.Op = TRequest::TOp::kPoint;
  r.X = *x;
  r.Y = *y;
  return r;
}

std::string EncodeReply(int64_t id, const std::optional<TCapturedText>& text, std::string_view reason, bool final) {
  if (!text) {
    json j = {{"id", id}, {"found", false}, {"reason", std::string(reason)}};
    // The final flag is written only when set, and DecodeReply reads its absence as false.
    if (final) j["final"] = true;
    return Dump(j);
  }
  const TCapturedText& t = *text;
  return Dump({{"id", id},
               {"found", true},
               {"text", Utf16ToUtf8(t.Text)},
               {"context", Utf16ToUtf8(t.Context)},
               {"text_in_context", t.TextInContext},
               {"point_in_context", t.PointInContext},
               {"document_start", t.DocumentStart},
               {"document_end", t.DocumentEnd},
               {"context_start", t.ContextStart},
               {"selection", t.IsSelection},
               {"truncated", t.Truncated},
               {"editable", t.Editable},
               {"method", t.Method},
               {"bus_name", t.Object.BusName},
               {"path", t.Object.Path},
               {"app", t.AppName},
               {"pid", t.Pid}});
}

std::string CheckCapturedText(const TCapturedText& t) {
  // Both sizes are in UTF-16 units, as are all the in-context offsets checked below.
  const auto ctx = static_cast<int64_t>(t.Context.size());
  const auto len = static_cast<int64_t>(t.Text.size());
  if (len == 0) return "empty text";
  if (len > MaxSelection) return "text too long";
  // At most ContextRadius units on each side of the text, which is what MakeCapturedText produces.
  if (ctx > len + 2 * TTextCapture::ContextRadius) return "context too long";
  if (!ValidUtf16(t.Text) || !ValidUtf16(t.Context)) return "invalid UTF-16";
  // Bounds are checked before compare so that compare never reads past the context; a 3-unit text
  // at 16 needs a context of at least 19 units.
  if (t.TextInContext < 0 || t.TextInContext + len > ctx) return "text outside the context";
  if (t.Context.compare(static_cast<size_t>(t.TextInContext), static_cast<size_t>(len), t.Text) != 0)
    return "text not where the context has it";
  // The point must fall on a unit of the text, in the half-open range [TextInContext,
  // TextInContext + len).
  if (t.PointInContext < t.TextInContext || t.PointInContext >= t.TextInContext + len) return "point outside the text";
  // The document range can differ in length from len, because an astral character is one offset
  // there but two units in Text.
  if (t.ContextStart < 0 || t.DocumentStart < t.ContextStart || t.DocumentEnd <= t.DocumentStart ||
      t.DocumentEnd > kMaxOffset)
    return "document offsets out of order";
  if (!KnownMethod(t.Method)) return "unknown method";
  if (t.IsSelection != (t.Method == "AT-SPI selection")) return "selection flag and method differ";
  if (t.Pid < 0) return "negative pid";
  // An empty string means every rule holds.
  return "";
}

std::optional<TReply> DecodeReply(std::string_view line) {
  const json j = Parse(line);
  if (!j.is_object()) return std::nullopt;
  auto id = Int<int64_t>(j, "id", 0, std::numeric_limits<int64_t>::max());
  auto found = Bool(j, "found");
  // Without id and found there is no reply at all. Every other missing field still yields a reply
  // that can be matched by id.
  if (!id || !found) return std::nullopt;
  TReply reply;
  reply.Id = *id;
  reply.Final = Bool(j, "final").value_or(false);
  if (!*found) {
    // A missing reason decodes as empty.
    reply.Reason = Str(j, "reason").value_or("");
    return reply;
  }
  auto text = Str(j, "text");
  auto context = Str(j, "context");
  auto tic = Int<int32_t>(j, "text_in_context", 0, kMaxOffset);
  auto pic = Int<int32_t>(j, "point_in_context", 0, kMaxOffset);
  auto ds = Int<int64_t>(j, "document_start", 0, kMaxOffset);
  auto de = Int<int64_t>(j, "document_end", 0, kMaxOffset);
  auto cs = Int<int64_t>(j, "context_start", 0, kMaxOffset);
  auto sel = Bool(j, "selection");
  auto cut = Bool(j, "truncated");
  auto editable = Bool(j, "editable");
  auto method = Str(j, "method");
  auto bus = Str(j, "bus_name");
  auto path = Str(j, "path");
  auto app = Str(j, "app");
  auto pid = Int<int32_t>(j, "pid", 0, kMaxOffset);
  if (!text || !context || !tic || !pic || !ds || !de || !cs || !sel || !cut || !editable || !method || !bus ||
      !path || !app || !pid) {
    // A found reply with any field missing or mistyped becomes not found, not a decoding failure.
    reply.Reason = "malformed reply";
    return reply;
  }
  TCapturedText t;
  t.Text = Utf8ToUtf16(*text);
  t.Context = Utf8ToUtf16(*context);
  t.TextInContext = *tic;
  t.PointInContext = *pic;
  t.DocumentStart = *ds;
  t.DocumentEnd = *de;
  t.ContextStart = *cs;
  t.IsSelection = *sel;
  t.Truncated = *cut;
  t.Editable = *editable;
  t.Method = *method;
  t.Object = {*bus, *path};
  t.AppName = *app;
  t.Pid = *pid;
  if (std::string broken = CheckCapturedText(t); !broken.empty()) {
    reply.Reason = "reply rejected: " + broken;
    return reply;
  }
  reply.Text = std::move(t);
  return reply;
}

std::optional<TCapturedText> MakeCapturedText(const TRawText& raw) {
  // Decoding first makes indexes into cps equal the application's character offsets; each invalid
  // byte counts as one character.
  const std::vector<char32_t> cps = CodePoints(raw.Context);
  const int64_t n = static_cast<int64_t>(cps.size());
  if (raw.ContextStart < 0 || raw.ContextStart > kMaxOffset) return std::nullopt;
  // Indexes into cps.
  int64_t start = raw.Start - raw.ContextStart;
  int64_t end = raw.End - raw.ContextStart;
  // With ContextStart 10 and a range of 16..19, the text is cps[6..9). A range that starts before
  // the context, ends past it, or is empty or reversed is refused.
  if (start < 0 || end > n || start >= end) return std::nullopt;
  // A selection loses only white space at its ends; a word also punctuation.
  auto edge = [&](char32_t c) { return IsSpace(c) || (!raw.IsSelection && IsWordEdge(c)); };
  while (start < end && edge(cps[start])) ++start;
  while (end > start && edge(cps[end - 1])) --end;
  // The range held only edge characters.
  if (start == end) return std::nullopt;

  bool truncated = false;
  int64_t units = 0;
  for (int64_t i = start; i < end; ++i) {
    // The code point that would push the total past MaxSelection ends the text, so a surrogate
    // pair is never split.
    if (units + Units(cps[i]) > MaxSelection) {
      end = i;
      truncated = true;
      break;
    }
    units += Units(cps[i]);
  }
  // A word is never truncated: a word that hit the cap or exceeds MaxWord units is refused
  // outright.
  if (!raw.IsSelection && (truncated || units > MaxWord)) return std::nullopt;

  int64_t left = start;
  // The context grows one code point at a time while the remaining budget covers it, so a pair
  // that would overshoot stops the growth. With a radius of 256, 600 letters before a word keep
  // only the last 256.
  for (int budget = TTextCapture::ContextRadius; left > 0 && Units(cps[left - 1]) <= budget;)
    budget -= Units(cps[--left]);
  int64_t right = end;
  for (int budget = TTextCapture::ContextRadius; right < n && Units(cps[right]) <= budget;)
    budget -= Units(cps[right++]);

  TCapturedText t;
  // A selection's point is its start. A word's point is clamped into the trimmed word: range
  // 16..20 trimmed to 16..19 moves point 19 to 18.
  int64_t point = raw.IsSelection ? start : std::clamp(raw.Point - raw.ContextStart, start, end - 1);
  for (int64_t i = left; i < right; ++i) {
    // Positions are read before appending, so they are UTF-16 offsets. One astral character and a
    // space before the word put it at unit 3.
    if (i == start) t.TextInContext = static_cast<int32_t>(t.Context.size());
    if (i == point) t.PointInContext = static_cast<int32_t>(t.Context.size());
    Append(t.Context, cps[i]);
    if (i >= start && i < end) Append(t.Text, cps[i]);
  }
  // Document offsets count code points, not the UTF-16 units used inside Context.
  t.DocumentStart = raw.ContextStart + start;
  t.DocumentEnd = raw.ContextStart + end;
  t.ContextStart = raw.ContextStart + left;
  t.IsSelection = raw.IsSelection;
  t.Truncated = truncated;
  return t;
}

}  // namespace lexivo::atspi
