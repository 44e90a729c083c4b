/*
 * Whole-file reads and line splitting for the builder's sources, plus errors in the form
 * path:line: message. SourceLines returns views into the caller's text, so that text must outlive
 * them.
 */
#include "builder/source_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lexical/errors.h"

namespace lexivo {

std::string ReadSourceFile(const std::string& path) {
  std::error_code ec;
  // The folder check comes before opening so a folder gets its own message. A status error in `ec`
  // just falls through to the open.
  if (std::filesystem::is_directory(path, ec)) throw ELxError(path + ": cannot read (it is a folder)");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ELxError(path + ": cannot read (" + std::strerror(errno) + ")");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ELxError(path + ": cannot read (read error)");
  return std::move(text).str();
}

std::vector<std::string_view> SourceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // `next` is taken before `end` is set to the text size, so the last line without a LF still
    // ends the loop.
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only a CR just before the LF, or at the very end, is dropped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = next;
  }
  return lines;
}

void ThrowSourceError(const std::string& path, int64_t line, const std::string& what) {
  throw ELxError(path + ":" + std::to_string(line) + ": " + what);
}

}  // namespace lexivo
