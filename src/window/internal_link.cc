/*
 * Reads the addresses pages follow into TInternalLink requests. The address is %-decoded, then
 * matched by prefix: a pronunciation, a link number, a sound offset, or else a word with an
 * optional bracketed id. Numbers are kept only when the whole text is an unsigned decimal that
 * fits int64_t.
 */
#include "window/internal_link.h"

#include <charconv>

#include "util/text.h"
#include "util/url_text.h"

namespace lexivo {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A whole decimal number that fits; nothing for anything else (signs, blanks, overflow).
std::optional<int64_t> WholeNumber(std::string_view s) {
  int64_t value = 0;
  // from_chars would read a leading '-' as a negative number, so any sign is refused first.
  if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "12abc" stops before 'a' and fails the end check. Too many digits gives result_out_of_range.
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

TInternalLink NumberLink(TLinkKind kind, std::string_view rest) {
  const std::optional<int64_t> n = WholeNumber(rest);
  // The default link is Refused, with no text and no number.
  if (!n) return {};
  return {kind, u"", n};
}

bool CaseInsensitiveStartsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

TInternalLink ParseInternalLink(std::string_view address) {
  std::string text = URLDecode(address);
  // This is checked before the prefixes, so "about:blank" is looked up as the word "about".
  if (text == "about:blank") text = "about";
  std::string_view rest = text;

  if (StartsWith(rest, "pron:")) return {TLinkKind::Pronunciation, Utf8ToUtf16(rest.substr(5)), std::nullopt};
  if (StartsWith(rest, "lnk:")) {
    rest.remove_prefix(4);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return NumberLink(TLinkKind::LinkNumber, rest);
  }
  if (StartsWith(rest, "soundfile:")) {
    rest.remove_prefix(10);
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    return NumberLink(TLinkKind::SoundFile, rest);
  }
  // The "lx:" prefix is optional. Any other text is a word.
  if (StartsWith(rest, "lx:")) rest.remove_prefix(3);
  TInternalLink link{TLinkKind::Word, u"", std::nullopt};
  const size_t open = rest.find('[');
  // For "take[2]", open is 4 and the size is 7, so the id is substr(5, 1), which is "2".
  if (!rest.empty() && rest.back() == ']' && open != std::string_view::npos) {
    // A link id that is no number is dropped; the word is still looked up.
    link.Number = WholeNumber(rest.substr(open + 1, rest.size() - open - 2));
    rest = rest.substr(0, open);
  }
  link.Text = Utf8ToUtf16(rest);
  return link;
}

bool IsWebPageAddress(std::string_view address) {
  for (const std::string_view scheme : {"http://", "https://"})
    if (CaseInsensitiveStartsWith(address, scheme) && address.size() > scheme.size()) {
      // A control character anywhere, such as a newline, refuses the whole address.
      for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
      return true;
    }
  return false;
}

}  // namespace lexivo
