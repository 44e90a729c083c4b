/*
 * Byte-level, ASCII-only case folding and tag scanning for StripElements, which copies the input
 * byte by byte and skips the opening and closing tags of one element name. HTMLUnescape hands each
 * of its four entities to ReplaceText with replace-all and ignore-case, one pass after another.
 */
#include "util/html_text.h"

#include "util/replace_text.h"

namespace lexivo {

namespace {

// Only A to Z change; bytes of multi-byte UTF-8 sequences are compared exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// True when `html` has `word` at `pos`, without regard to ASCII letter case.
bool HasAt(std::string_view html, std::size_t pos, std::string_view word) {
  // Written as a subtraction so pos + word.size() cannot overflow.
  if (pos > html.size() || html.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(html[pos + i]) != AsciiLower(word[i])) return false;
  }
  return true;
}

// The position of the next `word` at or after `pos` (ASCII case ignored), or npos.
std::size_t FindNoCase(std::string_view html, std::size_t pos, std::string_view word) {
  for (; pos < html.size(); ++pos) {
    if (HasAt(html, pos, word)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

std::u16string HTMLUnescape(std::u16string_view text) {
  // Case-insensitive so "&LT;" and "&Gt;" are replaced too.
  constexpr TReplaceFlags kAllNoCase{.ReplaceAll = true, .IgnoreCase = true};
  std::u16string out = ReplaceText(text, u"&gt;", u">", kAllNoCase);
  out = ReplaceText(out, u"&lt;", u"<", kAllNoCase);
  out = ReplaceText(out, u"&amp;", u"&", kAllNoCase);
  return ReplaceText(out, u"&quot;", u"\"", kAllNoCase);
}

std::string StripElements(std::string_view html, std::string_view name, bool drop_content) {
  const std::string closing = "</" + std::string(name) + ">";
  std::string out;
  out.reserve(html.size());
  std::size_t i = 0;
  while (i < html.size()) {
    // With an empty name no tag is ever matched, so the input comes back unchanged.
    if (html[i] == '<' && !name.empty()) {
      const std::size_t after_name = i + 1 + name.size();
      // after_name must lie inside the text: "a<b" with name "b" has nothing after the name and is
      // kept.
      if (HasAt(html, i + 1, name) && after_name < html.size() &&
          (html[after_name] == '>' || IsHtmlSpace(html[after_name]))) {
        // No ">" later: nothing is skipped, and the "<" is copied below like any other byte.
        const std::size_t tag_end = html.find('>', after_name);
        if (tag_end != std::string_view::npos) {
          i = tag_end + 1;
          if (drop_content) {
            // Not aware of nesting: in "<b><b>x</b>y</b>" the first tag drops up to the first
            // "</b>", the later "</b>" is removed as a closing tag, and "y" is returned.
            const std::size_t close = FindNoCase(html, i, closing);
            if (close != std::string_view::npos) i = close + closing.size();
          }
          continue;
        }
      } else if (HasAt(html, i, closing)) {
        i += closing.size();
        continue;
      }
    }
    out.push_back(html[i]);
    ++i;
  }
  return out;
}

}  // namespace lexivo
