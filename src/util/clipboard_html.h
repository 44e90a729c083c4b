// The data of one copy to the clipboard with HTML: the plain text and the HTML fragment
// as the desktop's "text/html" target carries it (UTF-8, with a charset declaration in
// front so that readers that do not assume UTF-8 still decode it right).
//
// The content is built completely before the clipboard is touched and handed to the
// clipboard in one call, so nothing that fails while building it can cost the user what
// the clipboard held.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_CLIPBOARD_HTML_H_
#define LEXIVO_UTIL_CLIPBOARD_HTML_H_

#include <string>
#include <string_view>

namespace lexivo {

inline constexpr std::string_view kTextMimeType = "text/plain;charset=utf-8";
inline constexpr std::string_view kHtmlMimeType = "text/html";

// What one copy puts on the clipboard.
struct TClipboardContent {
  std::u16string Text;  // for kTextMimeType (and plain "text/plain")
  std::string Html;     // for kHtmlMimeType, UTF-8; empty when there is no HTML
};

// The charset declaration that opens every HTML fragment on the clipboard.
inline constexpr std::string_view kClipboardHtmlPrefix =
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">";

// Returns the content for `text` and the UTF-8 fragment `html`: the text as it is and
// the fragment behind kClipboardHtmlPrefix, malformed UTF-8 in it replaced by U+FFFD.
// An empty `html` gives an empty Html (text only).
TClipboardContent MakeClipboardHTML(std::u16string_view text, std::string_view html);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_CLIPBOARD_HTML_H_
