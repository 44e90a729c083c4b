// Text conversions and the small string helpers the engine and the builder share.
//
// Inside Lexivo text is UTF-16 (std::u16string); files and terminals speak UTF-8.
// Positions and lengths are counted in UTF-16 code units. Case mapping is one fixed
// simple (1:1) mapping so that string lengths and positions survive upper-casing;
// the reader and the builder both use it, so keys written and keys computed agree.
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_TEXT_H_
#define LEXIVO_UTIL_TEXT_H_

#include <string>
#include <string_view>
#include <vector>

namespace lexivo {

// Decodes UTF-8 leniently: every malformed sequence becomes U+FFFD, nothing is dropped.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Orders two UTF-8 texts as their UTF-16 forms order (code unit by code unit), without
// decoding them: byte order, except that characters U+E000..U+FFFF sort after those
// above U+FFFF, whose surrogates come first in UTF-16. Negative, 0 or positive.
int CompareUtf8AsUtf16(std::string_view a, std::string_view b);

// Windows-1252. Decoding maps the five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// to the C1 control of the same value. Encoding writes `replacement` for characters
// the code page cannot hold.
std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf16ToCp1252(std::u16string_view text, char replacement = '?');
// Latin-1 (ISO 8859-1, as X11's STRING properties and selections are) to UTF-8: every
// byte is the code point of the same value.
std::string Latin1ToUtf8(std::string_view bytes);
// True when every character of `text` has a Windows-1252 byte.
bool FitsCp1252(std::u16string_view text);

// Best-fit transliteration of one UTF-16 code unit to US-ASCII: the character is
// decomposed, combining marks are dropped, dashes become "-", curly quotes straight
// ones, "…" three full stops, and a few letters with no decomposition get their usual
// ASCII spelling (Ø -> O, Ł -> L, Æ -> AE). Returns true and replaces `out` with that
// spelling (one or more characters); returns false and leaves `out` untouched when there
// is no ASCII equivalent. Surrogate halves and lone combining marks never have one.
bool BestFitAscii(char16_t c, std::u16string& out);

// The fixed simple case mapping (ASCII, Latin-1 and the simple Unicode mappings of the
// BMP; no Turkish rules, ß and µ unchanged, surrogates unchanged). Length-preserving.
char16_t UpperChar(char16_t c);
char16_t LowerChar(char16_t c);
std::u16string UpperCase(std::u16string_view s);
std::u16string LowerCase(std::u16string_view s);
// Whether `list` holds `word` under the case mapping above.
bool ContainsIgnoringCase(const std::vector<std::u16string>& list, std::u16string_view word);

// Removes every character <= U+0020 at both ends.
std::u16string Trim(std::u16string_view s);
inline bool IsBlank(char16_t c) { return c <= u' '; }

// Splits text into lines: CR, LF and CR LF each end a line; a final line break adds no
// empty line; "" gives no lines; empty lines in the middle are kept.
std::vector<std::u16string> SplitLines(std::u16string_view text);
// Splits at every `sep`, keeping empty pieces ("" gives one empty piece).
std::vector<std::u16string> SplitAt(std::u16string_view text, char16_t sep);
std::vector<std::string> SplitAt(std::string_view text, char sep);

// Convenience for literals in tests and tools.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
inline std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

}  // namespace lexivo

#endif  // LEXIVO_UTIL_TEXT_H_
