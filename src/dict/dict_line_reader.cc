/*
 * Buffers fed bytes, hands out whole lines, and skips an over-long line to its newline while
 * reporting it once.
 */
#include "dict/dict_line_reader.h"

namespace lexivo {

void TDictLineReader::Feed(std::string_view bytes) {
  if (FDiscarding) {
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return;
    FDiscarding = false;
    bytes.remove_prefix(end + 1);
  }
  FBuffer.append(bytes);
}

TDictLineReader::TItem TDictLineReader::Next() {
  const size_t end = FBuffer.find('\n');
  if (end == std::string::npos) {
    // Without its newline the line is already at the limit: it cannot fit.
    if (FBuffer.size() < kMaxDictLine) return {};
    FBuffer.clear();
    FDiscarding = true;
    return {TKind::TooLong, {}};
  }
  if (end + 1 > kMaxDictLine) {
    FBuffer.erase(0, end + 1);
    return {TKind::TooLong, {}};
  }
  TItem item{TKind::Line, FBuffer.substr(0, end)};
  FBuffer.erase(0, end + 1);
  // Only a final CR is stripped, so a bare LF also ends a line.
  if (!item.Line.empty() && item.Line.back() == '\r') item.Line.pop_back();
  return item;
}

}  // namespace lexivo
