// Reading the builder's source files (word lists, dictionaries, our curated lists in
// data/): whole-file reads and the errors that name the file and the line at fault.
// Pure functions; thread-safe.
#ifndef LEXIVO_BUILDER_SOURCE_FILE_H_
#define LEXIVO_BUILDER_SOURCE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// Returns the bytes of the file at `path`. Throws ELxError "<path>: cannot read (<reason>)"
// when it is missing, unreadable or a folder.
std::string ReadSourceFile(const std::string& path);

// Splits file text into lines at LF, dropping a CR before it; a final LF adds no empty
// line. The views point into `text`.
std::vector<std::string_view> SourceLines(std::string_view text);

// Throws ELxError "<path>:<line>: <what>" (`line` counts from 1).
[[noreturn]] void ThrowSourceError(const std::string& path, int64_t line, const std::string& what);

}  // namespace lexivo

#endif  // LEXIVO_BUILDER_SOURCE_FILE_H_
