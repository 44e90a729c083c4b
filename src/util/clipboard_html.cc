/*
 * Builds one clipboard copy: the text unchanged, and any HTML re-encoded through UTF-16 behind the
 * charset prefix.
 */
#include "util/clipboard_html.h"

#include "util/text.h"

namespace lexivo {

TClipboardContent MakeClipboardHTML(std::u16string_view text, std::string_view html) {
  TClipboardContent content{.Text = std::u16string(text), .Html = {}};
  if (!html.empty()) content.Html = std::string(kClipboardHtmlPrefix) + U8(U16(html));
  return content;
}

}  // namespace lexivo
