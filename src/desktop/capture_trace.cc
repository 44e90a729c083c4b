/*
 * Builds the one-line JSON trace of a capture. AppendMember writes each field as an escaped JSON
 * string, with a comma before all but the first, and the time goes last as a bare number.
 */
#include "desktop/capture_trace.h"

#include <cstdio>

#include "util/text.h"

namespace lexivo {
namespace {

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendMember(std::string& out, std::string_view name, std::string_view utf8) {
  // Anything in out beyond the opening "{" means a member came before.
  if (out.size() > 1) out += ',';
  AppendJsonString(out, name);
  out += ':';
  AppendJsonString(out, utf8);
}

}  // namespace

std::string CaptureTraceLine(std::string_view trigger, const TStartLookupData& data, long long ms,
                             std::string_view method) {
  std::string out = "{";
  AppendMember(out, "trigger", trigger);
  AppendMember(out, "method", method.empty() ? std::string_view(data.Method) : method);
  AppendMember(out, "word", Utf16ToUtf8(data.LexivoShowWord));
  AppendMember(out, "left", Utf16ToUtf8(data.WordLeft));
  AppendMember(out, "right", Utf16ToUtf8(data.WordRight));
  AppendMember(out, "class", data.Source.WmClass);
  out += ",\"ms\":" + std::to_string(ms) + "}";
  return out;
}

}  // namespace lexivo
