/*
 * One template does the search and splice for both string kinds; only the case fold differs,
 * UpperChar for UTF-16 and an ASCII-only fold for UTF-8 bytes.
 */
#include "util/replace_text.h"

#include <algorithm>

#include "util/text.h"

namespace lexivo {

namespace {

// Only a to z change, so no byte of a multi-byte UTF-8 sequence is ever folded.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

template <typename Char, typename Upper>
std::basic_string<Char> ReplaceImpl(std::basic_string_view<Char> text,
                                    std::basic_string_view<Char> old_text,
                                    std::basic_string_view<Char> new_text, TReplaceFlags flags,
                                    Upper upper) {
  // Needed: std::search finds an empty needle at `from` every time, so `from` would never advance
  // and the loop would not end.
  if (old_text.empty()) return std::basic_string<Char>(text);
  std::basic_string<Char> out;
  const auto same = [&](Char a, Char b) { return flags.IgnoreCase ? upper(a) == upper(b) : a == b; };
  auto from = text.begin();
  while (true) {
    const auto hit = std::search(from, text.end(), old_text.begin(), old_text.end(), same);
    out.append(from, hit);
    if (hit == text.end()) break;
    out.append(new_text);
    // Searching resumes after the match, so matches never overlap and inserted text is not
    // rescanned: "aaa" with "aa" to "a" matches at 0, resumes at 2, and gives "aa".
    from = hit + static_cast<std::ptrdiff_t>(old_text.size());
    if (!flags.ReplaceAll) {
      // First-only mode copies the rest of the text unchanged.
      out.append(from, text.end());
      break;
    }
  }
  return out;
}

}  // namespace

std::u16string ReplaceText(std::u16string_view text, std::u16string_view old_text,
                           std::u16string_view new_text, TReplaceFlags flags) {
  return ReplaceImpl(text, old_text, new_text, flags, UpperChar);
}

std::string ReplaceText(std::string_view text, std::string_view old_text,
                        std::string_view new_text, TReplaceFlags flags) {
  return ReplaceImpl(text, old_text, new_text, flags, AsciiUpper);
}

}  // namespace lexivo
