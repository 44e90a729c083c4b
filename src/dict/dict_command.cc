/*
 * Checks and splits DICT command text. IsDictText decodes each UTF-8 sequence by hand, checking
 * form, range and controls. SplitDictCommand splits a line into words, where quotes and
 * backslashes join parts into one word. Neither function keeps state.
 */
#include "dict/dict_command.h"

namespace lexivo {

bool IsDictText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // Of the C0 controls only the tab passes. NUL and DEL are rejected too.
      if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
      ++i;
      continue;
    }
    // The length of the sequence and the least value it may encode (no overlong forms).
    size_t length;
    char32_t value, least;
    // Example: "\xC3\xA9" gives 0x03, then (3<<6)|0x29 = 0xE9, which is at least 0x80 and passes.
    // "\xC0\xAF" decodes to 0x2F, below least, and is rejected as overlong.
    if ((c & 0xE0) == 0xC0) {
      length = 2, value = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, value = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, value = c & 0x07, least = 0x10000;
    } else {
      // A continuation byte in lead position, or 0xF8 and above such as "\xFF", starts no
      // sequence.
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      value = (value << 6) | (b & 0x3F);
    }
    // "\xED\xA0\x80" decodes to the surrogate 0xD800, and "\xF4\x90\x80\x80" decodes to 0x110000.
    // Both are rejected.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    // C1 controls.
    if (value >= 0x80 && value < 0xA0) return false;
    i += length;
  }
  return true;
}

std::optional<std::vector<std::string>> SplitDictCommand(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end here, and an empty line gives no words.
    if (i == line.size()) return words;
    std::string word;
    // A word may join quoted and bare parts ("ice"' cream'), as a shell's would.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      const char c = line[i++];
      // Inside quotes, blanks and the other quote character are kept as text.
      if (c == '"' || c == '\'') {
        while (true) {
          if (i == line.size()) return std::nullopt;
          char d = line[i++];
          if (d == c) break;
          if (d == '\\') {
            if (i == line.size()) return std::nullopt;
            d = line[i++];
          }
          word += d;
        }
      } else if (c == '\\') {
        if (i == line.size()) return std::nullopt;
        word += line[i++];
      } else {
        word += c;
      }
    }
    // A word made only of "" is still pushed, as an empty word.
    words.push_back(std::move(word));
  }
}

}  // namespace lexivo
