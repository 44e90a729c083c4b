// HTML as text: unescaping the few entities our pages and add-on entries use, and
// removing elements of one name (e.g. the links of a fragment copied to the clipboard).
// This is not an HTML parser: comments, scripts and attribute values that contain ">"
// are not understood.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_HTML_TEXT_H_
#define LEXIVO_UTIL_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace lexivo {

// Returns `text` with, in this order and in any letter case, every "&gt;" replaced by
// ">", "&lt;" by "<", "&amp;" by "&" and "&quot;" by a double quote. Each step runs over
// the result of the one before, so "&AMP;lt;" gives "&lt;".
std::u16string HTMLUnescape(std::u16string_view text);

// Returns the UTF-8 `html` without the tags of the element `name` (an ASCII name, any
// letter case): an opening tag is "<" + name followed by white space or ">", up to the
// next ">"; a closing tag is exactly "</" + name + ">". Tags of other elements whose
// names merely begin with `name` ("<abbr>" for "a") stay. When `drop_content`, the text
// between an opening tag and the next closing tag of the same name goes too; an opening
// tag with no closing tag after it is removed alone and the rest is kept. An opening
// tag with no ">" after it is kept as it is.
std::string StripElements(std::string_view html, std::string_view name, bool drop_content);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_HTML_TEXT_H_
