// Whole text files: reading with the encoding told by a byte-order mark, and writing
// that replaces a file atomically (through util/file_io.h).
//
// All functions are thread-safe. Two writers of the same file race only on which
// complete version survives.
#ifndef LEXIVO_UTIL_TEXT_FILE_H_
#define LEXIVO_UTIL_TEXT_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "util/file_io.h"

namespace lexivo {

// How WriteTextFile encodes. UTF-16 always carries its mark, since a reader could not
// tell it from UTF-8 otherwise.
enum class TTextEncoding {
  kUtf8,     // no byte-order mark
  kUtf8Bom,  // EF BB BF first
  kUtf16LE,  // FF FE first
  kUtf16BE,  // FE FF first
};

// The largest file the readers accept; anything longer is not one of our text files.
inline constexpr std::uintmax_t kMaxTextFileSize = kMaxReadFileSize;

// Decodes file bytes: a UTF-8 (EF BB BF), UTF-16LE (FF FE) or UTF-16BE (FE FF) mark
// selects the encoding and is dropped; without one the bytes are UTF-8. Malformed
// UTF-8 and a lone last byte of UTF-16 become U+FFFD; nothing is dropped.
std::u16string DecodeText(std::string_view bytes);

// Encodes `text` as `encoding`, byte-order mark first where the encoding has one.
std::string EncodeText(std::u16string_view text, TTextEncoding encoding);

// Returns the decoded text of the file (DecodeText). When `strip_cr`, every carriage
// return is removed and then every line feed at the end.
// Throws as ReadFileBytes.
std::u16string ReadTextFile(const std::filesystem::path& path, bool strip_cr);

// As ReadTextFile, the bytes read as Windows-1252 with no mark detection.
std::u16string ReadTextFile1252(const std::filesystem::path& path, bool strip_cr);

// EncodeText, then WriteFileAtomically. Throws as WriteFileAtomically.
void WriteTextFile(const std::filesystem::path& path, std::u16string_view text,
                   TTextEncoding encoding = TTextEncoding::kUtf8);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_TEXT_FILE_H_
