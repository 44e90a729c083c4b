// Substring replacement in UTF-16 text and in UTF-8 bytes.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_REPLACE_TEXT_H_
#define LEXIVO_UTIL_REPLACE_TEXT_H_

#include <string>
#include <string_view>

namespace lexivo {

struct TReplaceFlags {
  bool ReplaceAll = false;  // every occurrence, not only the first
  bool IgnoreCase = false;  // UTF-16: the fixed simple case mapping; UTF-8: ASCII letters only
};

// Returns `text` with the first (or every) occurrence of `old_text` replaced by
// `new_text`, scanning left to right; replaced text is never searched again. An empty
// `old_text` matches nothing.
std::u16string ReplaceText(std::u16string_view text, std::u16string_view old_text,
                           std::u16string_view new_text, TReplaceFlags flags = {});
std::string ReplaceText(std::string_view text, std::string_view old_text,
                        std::string_view new_text, TReplaceFlags flags = {});

}  // namespace lexivo

#endif  // LEXIVO_UTIL_REPLACE_TEXT_H_
