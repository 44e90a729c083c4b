// Web addresses as text: percent-encoding of words for query strings, decoding of link
// addresses, recognising addresses and paths, and preparing an address for opening.
// Nothing here opens anything; that is the process launcher's job.
//
// All functions are pure and thread-safe.
#ifndef LEXIVO_UTIL_URL_TEXT_H_
#define LEXIVO_UTIL_URL_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace lexivo {

// Returns `bytes` (normally UTF-8) with every byte other than "-", "_", an ASCII digit
// or letter written as "%" and two lower-case hex digits: "café au lait" gives
// "caf%c3%a9%20au%20lait". The result is ASCII, so it is UTF-8 as it stands.
std::string URLEncode(std::string_view bytes);

// Returns `text` with "+" as a space and every "%" followed by two hex digits as the
// byte they give. A "%" without two hex digits after it is copied as it is, so a
// trailing "%" or "%zz" never injects a NUL or reads past the end.
std::string URLDecode(std::string_view text);

// Returns the value of hex digits (either case), one trailing "H" or "h" allowed;
// 0 for an empty text, any other character, or more than 16 digits.
std::int64_t HexValue(std::string_view text);

// True when `text` begins, in any letter case, with "www." or with "http:", "https:",
// "ftp:" or "file:".
bool LooksLikeURL(std::u16string_view text);

// True for LooksLikeURL and for text beginning with "./", ".\", "/", "\", "../" or
// "..\". This only classifies text; what may be opened is decided by IsOpenableAddress.
bool IsURLOrPath(std::u16string_view text);

// Returns `text` with "http://" in front, unless it contains "://" or begins with ".",
// "/" or "\".
std::u16string AddHTTP(std::u16string_view text);

// Returns the address that opening `address` should open: AddHTTP, then "/" appended
// when the address has no path or query after its host (so "example.com" opens
// "http://example.com/"). A "mailto:" address and a path (text beginning with ".", "/"
// or "\") are returned as they are.
std::u16string URLToOpen(std::u16string_view address);

// True when `address` is an http, https or mailto address (scheme in any letter case,
// something after it) with no control characters: the only addresses taken from data
// that may be handed to the desktop to open.
bool IsOpenableAddress(std::u16string_view address);

}  // namespace lexivo

#endif  // LEXIVO_UTIL_URL_TEXT_H_
